// A module in a feedback loop runs a sample a call; OSC and FILTER work their set-up out once a
// step (their loop start) and then run each sample from it. For every mode, wave and filter
// type, with inputs that move every sample (one of them a sum of two links) and knobs that
// switch on each optional path, the loop's samples and states are the kernel's, bit for bit.
// FILTER also works out a whole call's coefficients before its samples run: one call over the
// step gives the samples and state of a call a sample, a blown-up state included.

#include "ModulePatchRig.h"

#include "rack/ModuleKernels.h"
#include "rack/RackVoiceRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace vyra::tessarin
{
namespace
{
using testing::ModulePatchRig;
using T = ModuleType;

/** Everything a state holds, compared as bytes (the kernels never leave padding unset). */
bool sameState (const ModuleState& a, const ModuleState& b)
{
    return std::memcmp (&a, &b, sizeof (ModuleState)) == 0;
}

/** How expectTheKernelsSamples runs the other 16 samples. */
enum class Against
{
    loopStart, // the loop start and its tick, a sample a call
    wholeCall  // one kernel call over all 16
};

/** Module `id` of the rig's running voice: 16 samples through the kernel a sample a call, and
    16 the other way, from the same state and inputs. Returns whether the module moved (its
    state or a sample), so a case cannot pass by doing nothing; `outcome` gets the state after. */
bool expectTheKernelsSamples (ModulePatchRig& rig, int32_t id, const std::string& what,
                              Against against = Against::loopStart, ModuleState* outcome = nullptr)
{
    SCOPED_TRACE (what);
    auto& engine = rig.winds();
    const auto& layer = engine.liveProgram()->layers[0];
    const int k = rig.position (id);
    const auto& step = layer.steps[(size_t) std::max (k, 0)];
    const auto start = loopStartFor (step.type);

    if (k < 0 || start == nullptr)
    {
        ADD_FAILURE() << "no loop start for module " << id;
        return false;
    }

    auto& voice = rig.voice();
    ModuleContext context (engine, voice, layer, engine.winds[0]);
    ModuleContext::ResolvedPorts ports;
    std::array<ModuleContext::ResolvedLink, 16> pool;
    int used = 0;
    context.resolvePorts (k, ports, pool.data(), used, (int) pool.size());

    std::array<float, 16> keyPitch;

    for (int i = 0; i < 16; ++i)
        keyPitch[(size_t) i] = 0.25f + 0.01f * (float) i;

    // The step's context for a run of `count` samples from sample 0, reading its ports `through`.
    const auto begin = [&] (int count, const ModuleContext::ResolvedPort* through) {
        context.count = count;
        context.firstSample = 0;
        context.keyPitch = keyPitch.data();
        context.position = k;
        context.step = &step;
        context.knobs = voice.liveValues[(size_t) k].data();
        context.resolved = through;
        context.outputs = context.row (k, 0);
    };

    const auto runWhole = [&] (ModuleState& state) {
        begin (16, ModuleContext::unresolved.data());
        step.kernel (context, state);
        return std::vector<float> (context.outputs, context.outputs + 16);
    };

    const auto run = [&] (ModuleState& state, bool loop) {
        begin (1, ports.data());
        LoopRun loopRun;

        if (loop)
            start (context, state, loopRun);

        std::vector<float> samples;

        for (int i = 0; i < 16; ++i)
        {
            context.firstSample = i;
            context.keyPitch = keyPitch.data() + i;
            context.outputs = context.row (k, 0) + i;

            if (loop)
                loopRun.tick (context, state, loopRun);
            else
                step.kernel (context, state);

            samples.push_back (context.outputs[0]);
        }

        return samples;
    };

    const auto before = voice.moduleStates[(size_t) k];
    auto kernelState = before, loopState = before;
    const auto kernelSamples = run (kernelState, false);
    const auto loopSamples = against == Against::loopStart ? run (loopState, true) : runWhole (loopState);

    EXPECT_TRUE (std::memcmp (kernelSamples.data(), loopSamples.data(), 16 * sizeof (float)) == 0);
    if (against == Against::wholeCall)
    {
        // A blow-up clears the CUTOFF knob's octave, which each call takes again from the knob:
        // calls a sample long have taken it back by the end, one whole call has not.
        for (auto* state : { &kernelState, &loopState })
            state->extra[2] = state->extra[3] = 0.0f;
    }

    EXPECT_TRUE (sameState (kernelState, loopState));

    if (outcome != nullptr)
        *outcome = loopState;

    return ! sameState (kernelState, before) || kernelSamples != std::vector<float> (16, 0.0f);
}

/** Signals that move every sample: a saw, a low pulse (for SYNC) and a fast LFO. */
struct Sources
{
    int32_t saw, pulse, lfo;
};

Sources addSources (ModulePatchRig& rig)
{
    const auto keys = rig.add (T::keyboard);
    Sources s;
    s.saw = rig.add (T::osc, { { 7, 1.0f } });
    s.pulse = rig.add (T::osc, { { 1, 1.0f }, { 2, -24.0f }, { 7, 1.0f } });
    s.lfo = rig.add (T::lfo, { { 1, 40.0f }, { 3, 1.0f } });
    rig.connect (keys, 0, s.saw, 0);
    return s;
}

TEST (LoopStart, OscRunsTheKernelsSamples)
{
    struct Case
    {
        float mode, wave, modKnob, detune;
        bool modPatched, syncPatched, pitchMoves;
    };

    std::vector<Case> cases;

    for (int wave = 0; wave < 8; ++wave)
    {
        cases.push_back ({ 0.0f, (float) wave, 0.0f, 0.0f, false, false, false }); // the held pitch
        cases.push_back ({ 0.0f, (float) wave, 0.0f, 0.4f, true, false, true });
        cases.push_back ({ 0.0f, (float) wave, 0.3f, 0.4f, true, true, true }); // hard sync, SYNC
    }

    for (const float mode : { 1.0f, 2.0f, 3.0f, 7.0f, -1.0f }) // TABLE, SAMPLE, FM, two silent
    {
        cases.push_back ({ mode, 0.0f, 0.0f, 0.0f, false, false, false });
        cases.push_back ({ mode, 2.0f, 0.3f, 0.4f, true, true, true });
    }

    for (const auto& c : cases)
    {
        ModulePatchRig rig;
        const auto s = addSources (rig);
        const auto osc = rig.add (T::osc, { { 0, c.mode }, { 1, c.wave }, { 4, 0.3f }, { 5, c.detune }, { 6, c.modKnob }, { 7, 1.0f } });
        const auto out = rig.add (T::out);
        rig.connect (osc, 0, out, 0);
        rig.connect (s.lfo, 0, osc, 3); // SHAPE

        if (c.pitchMoves)
            rig.connect (s.lfo, 0, osc, 0, 0.1f);

        if (c.modPatched)
        {
            // Two links: a sum the loop must take again at each sample.
            rig.connect (s.saw, 0, osc, 1);
            rig.connect (s.lfo, 0, osc, 1, 0.5f);
        }

        if (c.syncPatched)
            rig.connect (s.pulse, 0, osc, 2);

        rig.compile();
        rig.play (64);
        rig.run (48);

        const bool silent = c.mode < 0.0f || c.mode > 3.0f;
        EXPECT_NE (expectTheKernelsSamples (rig, osc, "mode " + std::to_string (c.mode) + " wave " + std::to_string (c.wave) + " mod " + std::to_string (c.modKnob)),
                   silent);
    }
}

TEST (LoopStart, FilterRunsTheKernelsSamples)
{
    for (const float type : { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 9.0f, -1.0f })
    {
        for (const float drive : { 0.0f, 0.6f })
        {
            ModulePatchRig rig;
            const auto s = addSources (rig);
            const auto filter = rig.add (T::filter, { { 0, type }, { 1, 900.0f }, { 2, 0.7f }, { 3, drive }, { 4, 0.5f }, { 5, 0.5f }, { 6, 0.5f } });
            const auto out = rig.add (T::out);
            rig.connect (filter, 0, out, 0);
            rig.connect (s.saw, 0, filter, 0);
            rig.connect (s.pulse, 0, filter, 0, 0.5f);
            rig.connect (s.lfo, 0, filter, 1);
            rig.connect (s.lfo, 0, filter, 2, 0.25f);

            rig.compile();
            rig.play (64, 0.6f);
            rig.run (48);

            EXPECT_TRUE (expectTheKernelsSamples (rig, filter, "type " + std::to_string (type) + " drive " + std::to_string (drive)));
        }
    }
}

TEST (LoopStart, FilterRunsAWholeCallAsItsSamples)
{
    // The cutoff moves every sample, so each fourth sample takes new coefficients; the state
    // starts wherever the voice left it, or blown up (a memory no sum can hold), which restarts
    // the filter from rest with no coefficients until the next update.
    int blownUp = 0;

    for (const float type : { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f })
    {
        for (const bool blowUp : { false, true })
        {
            for (const int32_t countdown : { 0, 1, 2, 3 })
            {
                ModulePatchRig rig;
                const auto s = addSources (rig);
                const auto filter = rig.add (T::filter, { { 0, type }, { 1, 900.0f }, { 2, 0.7f }, { 3, 0.6f }, { 4, 0.5f }, { 5, 0.5f }, { 6, 0.5f } });
                const auto out = rig.add (T::out);
                rig.connect (filter, 0, out, 0);
                rig.connect (s.saw, 0, filter, 0);
                rig.connect (s.lfo, 0, filter, 1);
                rig.connect (s.lfo, 0, filter, 2, 0.25f);

                rig.compile();
                rig.play (64, 0.6f);
                rig.run (48);

                auto& state = rig.voice().moduleStates[(size_t) rig.position (filter)];
                state.countdown = countdown;

                if (blowUp)
                {
                    state.memory.fill (3.0e38f);
                    state.memory[(size_t) countdown + 4] = -3.0e38f;
                }

                const auto what = "type " + std::to_string (type) + " countdown " + std::to_string (countdown) + (blowUp ? " blown up" : "");
                ModuleState after;
                EXPECT_TRUE (expectTheKernelsSamples (rig, filter, what, Against::wholeCall, &after));

                // A state that blew up went on from rest.
                if (blowUp && std::abs (after.memory[1]) < 1.0e30f)
                    ++blownUp;
            }
        }
    }

    EXPECT_GT (blownUp, 0);
}

} // namespace
} // namespace vyra::tessarin
