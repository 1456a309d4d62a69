// A module in a feedback loop runs a sample a call; OSC and FILTER work their set-up out once a
// step (their loop start) and then run each sample from it. For every mode, wave and filter
// type, with inputs that move every sample (one of them a sum of two links) and knobs that
// switch on each optional path, the loop's samples and states are the kernel's, bit for bit.
// FILTER also works out a whole call's coefficients before its samples run: one call over the
// step gives the samples and state of a call a sample, a blown-up state included. A whole OSC
// call does too, and ANALOG's, which works its waves out two samples at once while pitch and
// SHAPE hold, gives the one-sample loop's samples for every wave and call length.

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

/** Module `id` of the rig's running voice, run from a given state over up to 16 samples in one
    of three ways: through its kernel a sample a call, through its loop start and tick, or as one
    kernel call over all of them. The inputs are the rig's rows as the voice left them. */
class StepRuns
{
public:
    StepRuns (ModulePatchRig& rig, int32_t id)
        : engine (rig.winds()), voice (rig.voice()), layer (engine.liveProgram()->layers[0]), k (rig.position (id)),
          step (layer.steps[(size_t) std::max (k, 0)]), start (loopStartFor (step.type)),
          context (engine, voice, layer, engine.winds[0])
    {
        context.resolvePorts (std::max (k, 0), ports, pool.data(), used, (int) pool.size());

        for (int i = 0; i < 16; ++i)
            keyPitch[(size_t) i] = 0.25f + 0.01f * (float) i;
    }

    /** Whether the module is in the program and has a loop start. */
    bool valid() const noexcept { return k >= 0 && start != nullptr; }

    int type() const noexcept { return step.type; }

    /** The voice's state of the module (where a run takes its state from). */
    ModuleState& voiceState() noexcept { return voice.moduleStates[(size_t) k]; }

    enum class Way
    {
        kernel,    // the kernel, a sample a call
        loopStart, // the loop start and its tick, a sample a call
        wholeCall  // one kernel call over all the samples
    };

    std::vector<float> run (Way way, ModuleState& state, int count = 16) noexcept
    {
        if (way == Way::wholeCall)
        {
            begin (count, ModuleContext::unresolved.data());
            step.kernel (context, state);
            return std::vector<float> (context.outputs, context.outputs + count);
        }

        begin (1, ports.data());
        LoopRun loopRun;

        if (way == Way::loopStart)
            start (context, state, loopRun);

        std::vector<float> samples;

        for (int i = 0; i < count; ++i)
        {
            context.firstSample = i;
            context.keyPitch = keyPitch.data() + i;
            context.outputs = context.row (k, 0) + i;

            if (way == Way::loopStart)
                loopRun.tick (context, state, loopRun);
            else
                step.kernel (context, state);

            samples.push_back (context.outputs[0]);
        }

        return samples;
    }

private:
    // The step's context for a run of `count` samples from sample 0, reading its ports `through`.
    void begin (int count, const ModuleContext::ResolvedPort* through) noexcept
    {
        context.count = count;
        context.firstSample = 0;
        context.keyPitch = keyPitch.data();
        context.position = k;
        context.step = &step;
        context.knobs = voice.liveValues[(size_t) k].data();
        context.resolved = through;
        context.outputs = context.row (k, 0);
    }

    WindsEngine& engine;
    WindVoice& voice;
    const LayerProgram& layer;
    const int k;
    const ProgramStep& step;
    const LoopStart start;
    ModuleContext context;
    ModuleContext::ResolvedPorts ports;
    std::array<ModuleContext::ResolvedLink, 16> pool;
    int used = 0;
    std::array<float, 16> keyPitch;
};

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
    StepRuns runs (rig, id);

    if (! runs.valid())
    {
        ADD_FAILURE() << "no loop start for module " << id;
        return false;
    }

    const auto before = runs.voiceState();
    auto kernelState = before, loopState = before;
    const auto kernelSamples = runs.run (StepRuns::Way::kernel, kernelState);
    const auto loopSamples = runs.run (against == Against::loopStart ? StepRuns::Way::loopStart : StepRuns::Way::wholeCall, loopState);

    EXPECT_TRUE (std::memcmp (kernelSamples.data(), loopSamples.data(), 16 * sizeof (float)) == 0);
    if (against == Against::wholeCall && runs.type() == T::filter)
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
        const auto what = "mode " + std::to_string (c.mode) + " wave " + std::to_string (c.wave) + " mod " + std::to_string (c.modKnob);
        EXPECT_NE (expectTheKernelsSamples (rig, osc, what), silent);

        // A whole call as well: ANALOG takes its quicker way only while pitch and SHAPE hold.
        EXPECT_NE (expectTheKernelsSamples (rig, osc, what + ", whole call", Against::wholeCall), silent);
    }
}

TEST (LoopStart, AnalogWholeCallsAreTheOneSampleLoopsSamples)
{
    // With pitch and SHAPE holding, a whole ANALOG call works its waves out two samples at once,
    // while a loop's tick runs the one-sample code. Every wave, with and without DETUNE, SHAPE
    // below, at and above the middle, increments near 0, in the middle, at the 0.45 limit and
    // from a pitch far beyond it (its frequency still finite); from several phases (below);
    // calls of 1 to 16 samples.
    ModulePatchRig rig;
    const auto osc = rig.add (T::osc, { { 7, 0.8f } });
    const auto out = rig.add (T::out);
    rig.connect (osc, 0, out, 0);
    rig.compile();
    rig.play (64);
    rig.run (32);

    StepRuns runs (rig, osc);
    ASSERT_TRUE (runs.valid());
    auto& knobs = rig.voice().liveValues[(size_t) rig.position (osc)];

    struct Pitch
    {
        const char* label;
        float knob;
    };

    const Pitch pitches[] = { { "near 0", -300.0f }, { "middle", 7.0f }, { "at 0.45", 100.0f }, { "far beyond", 1400.0f } };

    for (int wave = 0; wave < 8; ++wave)
    {
        for (const float detune : { 0.0f, 0.4f })
        {
            for (const float shape : { 0.3f, 0.5f, 0.7f })
            {
                for (const auto& pitch : pitches)
                {
                    knobs[1] = (float) wave;
                    knobs[2] = pitch.knob;
                    knobs[4] = shape;
                    knobs[5] = detune;

                    auto probe = runs.voiceState();
                    runs.run (StepRuns::Way::wholeCall, probe, 1);
                    const double inc = probe.outputs[2] / rig.rate();

                    // A start from which the first sample lands on 1 - dt, where it can be reached.
                    const double upperEdge = 1.0 - std::min (inc, 0.45);
                    double onUpperEdge = upperEdge - inc;

                    for (int n = 0; n < 8 && onUpperEdge + inc != upperEdge; ++n)
                        onUpperEdge = std::nextafter (onUpperEdge, onUpperEdge + inc < upperEdge ? 1.0 : 0.0);

                    // Starts where the first sample lands on dt or 1 - dt, where the call crosses
                    // the wrap, a pulse's drop (at SHAPE, at 0.5) and none of them, and phases
                    // outside 0..1 (SAMPLE keeps its play position there).
                    for (const double start : { 0.0, onUpperEdge, 1.0 - 1.5 * inc, shape - 1.5 * inc, 0.5 - 1.5 * inc, 0.37, -0.3, 3.7 })
                    {
                        for (int count = 1; count <= 16; ++count)
                        {
                            SCOPED_TRACE ("wave " + std::to_string (wave) + " detune " + std::to_string (detune) + " shape "
                                          + std::to_string (shape) + " pitch " + pitch.label + " start " + std::to_string (start)
                                          + " count " + std::to_string (count));
                            auto whole = runs.voiceState();
                            whole.phase[0] = whole.phase[1] = start;
                            auto loop = whole;
                            const auto wholeSamples = runs.run (StepRuns::Way::wholeCall, whole, count);
                            const auto loopSamples = runs.run (StepRuns::Way::loopStart, loop, count);

                            ASSERT_EQ (std::memcmp (wholeSamples.data(), loopSamples.data(), (size_t) count * sizeof (float)), 0);
                            ASSERT_TRUE (sameState (whole, loop));
                            ASSERT_NE (whole.phase[0], start);
                        }
                    }
                }
            }
        }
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
