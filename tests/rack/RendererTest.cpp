// The rack voice renderer's frame (gain, pan, links, dashed cables, clean-up, feedback, voice end),
// ENV, FILTER and VCA, the step preparation, and the starting patch played through the engine.

#include "WindsTestRig.h"

#include "dsp/Shapers.h"
#include "rack/RackVoiceRenderer.h"

#include <gtest/gtest.h>

#include <random>

namespace windstest
{
namespace
{

constexpr double rate = 48000.0;

/** CONSTANT (VALUE v) -> OUT L on NORTE. */
Patch constantPatch (float value, float amount = 1.0f, int32_t front = -1)
{
    Patch patch;
    const auto constant = addModule (patch, ModuleType::constant, { { 0, value } });
    const auto out = addModule (patch, ModuleType::out);
    connect (patch, constant, 0, out, 0, amount, front);
    return patch;
}

void playNote (Rig& rig, const Patch& patch, int samples, int note = 60)
{
    rig.publish (rackWith (patch));
    rig.render (samples, notes ({ { 0, note, 127 } }));
}

TEST (RackRenderer, VoiceGainPanAndUnison)
{
    {
        Rig rig (rate);
        rig.set (0, wind::level, 0.8f);
        playNote (rig, constantPatch (0.5f), 32);
        EXPECT_FLOAT_EQ (rig.left[20], 0.8f * 0.5f * 0.5f);
        EXPECT_FLOAT_EQ (rig.right[20], rig.left[20]); // nothing in R: L is both
    }
    {
        // Two unison voices at DETUNE 0: each at LEVEL x 0.5 / sqrt 2.
        Rig rig (rate);
        rig.set (0, wind::level, 0.8f);
        rig.set (0, wind::unison, 2);
        rig.set (0, wind::uniDetune, 0.0f);
        playNote (rig, constantPatch (0.5f), 32);
        EXPECT_FLOAT_EQ (rig.left[20], 2.0f * 0.8f * 0.5f / std::sqrt (2.0f) * 0.5f);
    }
    {
        // Hard right: nothing on the left, sqrt 2 on the right.
        Rig rig (rate);
        rig.set (0, wind::level, 1.0f);
        rig.set (0, wind::pan, 1.0f);
        playNote (rig, constantPatch (0.5f), 32);
        EXPECT_FLOAT_EQ (rig.left[20], 0.0f);
        EXPECT_FLOAT_EQ (rig.right[20], std::sqrt (2.0f) * 0.5f * 0.5f);
        EXPECT_FLOAT_EQ (rig.engine->winds[0].peak, 0.25f);
    }
}

TEST (RackRenderer, OutPanIsHeldToItsRangeAndFollowedSampleBySample)
{
    // OUT's PAN (its input plus its knob, held to -1..1) and then the wind's PAN set the gains.
    struct PanCase
    {
        const char* label;
        float input, knob, windPan, expected; // expected: the voice's pan after both
    };

    const PanCase cases[] = {
        { "inside", 0.3f, 0.2f, 0.0f, 0.5f },
        { "beyond the right", 0.9f, 0.5f, 0.0f, 1.0f },
        { "beyond the left", -0.9f, -0.5f, 0.0f, -1.0f },
        { "far beyond, brought back by the wind", 3.0f, 0.0f, -0.5f, 0.5f },
        { "exactly the right edge", 0.5f, 0.5f, 0.0f, 1.0f },
        { "negative zero", -0.0f, -0.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Rig rig (rate);
        rig.set (0, wind::level, 1.0f);
        rig.set (0, wind::pan, c.windPan);
        Patch patch;
        const auto signal = addModule (patch, ModuleType::constant, { { 0, 0.5f } });
        const auto pan = addModule (patch, ModuleType::constant, { { 0, c.input } });
        const auto out = addModule (patch, ModuleType::out, { { 1, c.knob } });
        connect (patch, signal, 0, out, 0);
        connect (patch, pan, 0, out, 2);
        playNote (rig, patch, 32);
        EXPECT_FLOAT_EQ (rig.left[20], std::sqrt (1.0f - c.expected) * 0.5f * 0.5f);
        EXPECT_FLOAT_EQ (rig.right[20], std::sqrt (1.0f + c.expected) * 0.5f * 0.5f);
    }

    // A pan that moves within the step (an LFO past the knob's reach on one side) is taken at
    // every sample: each sample's gains from the OUT step's pan row of the last step.
    Rig rig (rate);
    rig.set (0, wind::level, 1.0f);
    Patch patch;
    const auto signal = addModule (patch, ModuleType::constant, { { 0, 0.5f } });
    const auto lfo = addModule (patch, ModuleType::lfo, { { 1, 3000.0f }, { 3, 1.0f } });
    const auto out = addModule (patch, ModuleType::out, { { 1, 0.6f } });
    connect (patch, signal, 0, out, 0);
    connect (patch, lfo, 0, out, 2);
    playNote (rig, patch, 64);

    const auto& layer = rig.engine->liveProgram()->layers[0];
    const float* pans = rig.engine->stepOutputs.data() + OutputRows::indexOf (layer.outStep, 2);
    int moved = 0, held = 0;

    for (int i = 0; i < OutputRows::samples; ++i)
    {
        moved += pans[i] != pans[0] ? 1 : 0;
        held += pans[i] == 1.0f ? 1 : 0;
        const float gain = 0.5f * 0.5f;
        EXPECT_FLOAT_EQ (rig.left[(size_t) (48 + i)], std::sqrt (1.0f - pans[i]) * gain) << "sample " << i;
        EXPECT_FLOAT_EQ (rig.right[(size_t) (48 + i)], std::sqrt (1.0f + pans[i]) * gain) << "sample " << i;
    }

    EXPECT_GT (moved, 8);
    EXPECT_GT (held, 0);
    EXPECT_LT (held, OutputRows::samples);
}

TEST (RackRenderer, DashedCablesCarryOnlyForTheirLfoDest)
{
    for (auto [dest, expected] : { std::pair { 2, 4.0f }, std::pair { 1, 0.0f }, std::pair { 0, 0.0f } })
    {
        Rig rig (rate);
        rig.set (0, wind::level, 1.0f);
        rig.set (0, wind::lfoDest, (float) dest);
        playNote (rig, constantPatch (0.25f, 1.0f, 2), 32);
        EXPECT_FLOAT_EQ (rig.left[20], 0.5f * 0.25f * expected) << "LFO DEST " << dest;
    }

    // A dashed cable into R does not count as patched: L still stands in for R.
    Rig rig (rate);
    rig.set (0, wind::level, 1.0f);
    rig.set (0, wind::lfoDest, 4.0f);
    auto patch = constantPatch (0.5f);
    connect (patch, 1, 0, 2, 1, 1.0f, 4);
    playNote (rig, patch, 32);
    EXPECT_FLOAT_EQ (rig.right[20], rig.left[20]);
}

TEST (RackRenderer, OutputsAreCleanedAndFeedbackReadsThePreviousSample)
{
    // Twenty cables of 1 x 4 into OUT L would make 80: the step delivers 64.
    Rig rig (rate);
    rig.set (0, wind::level, 1.0f);
    Patch patch;
    const auto constant = addModule (patch, ModuleType::constant, { { 0, 1.0f } });
    const auto out = addModule (patch, ModuleType::out);

    for (int i = 0; i < 20; ++i)
        connect (patch, constant, 0, out, 0, 4.0f);

    playNote (rig, patch, 32);
    EXPECT_EQ (rig.engine->voices[0].moduleStates[1].outputs[0], 64.0f);
    EXPECT_FLOAT_EQ (rig.left[20], 32.0f);

    // A VCA feeding its own input: y = 0.5 + 0.5 y (previous sample). The same through a cycle
    // of two VCAs (A reads B one sample late, B reads A), with a SCALE that only listens to A
    // playing between them.
    for (const bool cycle : { false, true })
    {
        SCOPED_TRACE (cycle ? "cycle" : "self");
        Rig loop (rate);
        loop.set (0, wind::level, 1.0f);
        Patch fb;
        const auto c = addModule (fb, ModuleType::constant, { { 0, 0.5f } });
        const auto vca = addModule (fb, ModuleType::vca);
        const auto listener = addModule (fb, ModuleType::scale);
        const auto second = addModule (fb, ModuleType::vca);
        const auto o = addModule (fb, ModuleType::out);
        connect (fb, c, 0, vca, 0);
        connect (fb, vca, 0, listener, 0);

        if (cycle)
        {
            connect (fb, vca, 0, second, 0);
            connect (fb, second, 0, vca, 0, 0.5f);
            connect (fb, second, 0, o, 0);
        }
        else
        {
            connect (fb, vca, 0, vca, 0, 0.5f);
            connect (fb, vca, 0, o, 0);
        }

        connect (fb, listener, 0, o, 2, 0.0f);
        playNote (loop, fb, 64);
        EXPECT_FLOAT_EQ (loop.left[0], 0.5f * 0.5f);
        EXPECT_FLOAT_EQ (loop.left[1], 0.5f * 0.75f);
        EXPECT_FLOAT_EQ (loop.left[2], 0.5f * 0.875f);
        EXPECT_FLOAT_EQ (loop.left[40], 0.5f);
    }
}

TEST (RackRenderer, AStepOfAnUnknownTypeHoldsItsOutputs)
{
    // NORTE plays CONSTANT 0.5 into OUT; SUR has, at the same play position, a step of a type no
    // catalogue knows, patched into OUT R. It computes nothing and holds 0 (a cleared state),
    // whatever NORTE's voice left in the renderer's scratch just before.
    Rig rig (rate);

    for (int w = 0; w < 2; ++w)
    {
        rig.set (w, wind::on, 1.0f);
        rig.set (w, wind::level, 1.0f);
    }

    Rack rack;
    rack.patches[0] = constantPatch (0.5f);
    auto odd = newModule (rack.patches[1], ModuleType::constant, 0, 0, ModuleRole::none);
    odd.type = -1; // its ports count as the first type's (OSC: one output)
    rack.patches[1].modules.push_back (odd);
    const auto out = addModule (rack.patches[1], ModuleType::out);
    connect (rack.patches[1], odd.id, 0, out, 1);

    rig.publish (rack);
    rig.render (64, notes ({ { 0, 60, 127 } }));
    ASSERT_EQ (rig.engine->activeVoices (1), 1);
    EXPECT_FLOAT_EQ (rig.left[40], 0.25f);
    EXPECT_FLOAT_EQ (rig.right[40], 0.25f); // NORTE's R copies its L; SUR adds nothing
}

TEST (RackRenderer, ReleasedVoicesEnd)
{
    // Without envelopes: set to fade at the end of the first call after release, idle 20 ms later.
    {
        Rig rig (rate);
        playNote (rig, constantPatch (0.5f), 64);
        auto& v = rig.engine->voices[0];
        rig.render (16, notes ({ { 0, 60, 0 } }));
        EXPECT_TRUE (v.killed);
        EXPECT_TRUE (v.active);
        rig.render (960 - 16);
        EXPECT_TRUE (v.active);
        rig.render (32);
        EXPECT_FALSE (v.active);
        EXPECT_LT (std::abs (rig.left[0]), 0.02f); // faded, not cut
    }

    // A patch without OUT is silent, and its voices still end.
    {
        Rig rig (rate);
        Patch patch;
        addModule (patch, ModuleType::env);
        playNote (rig, patch, 64);
        EXPECT_EQ (peakOf (rig.left), 0.0f);
        rig.render (64, notes ({ { 0, 60, 0 } }));
        rig.render (48000 / 10 + 64);
        EXPECT_FALSE (rig.engine->voices[0].active);
    }

    // With the starting patch: the voice lives on through its release, then ends.
    {
        Rig rig (rate);
        playNote (rig, makeDefaultPatch(), 4800);
        auto& v = rig.engine->voices[0];
        rig.render (48000 / 5, notes ({ { 0, 60, 0 } }));
        EXPECT_TRUE (v.active);
        EXPECT_FALSE (v.killed);
        rig.render (48000 * 2);
        EXPECT_FALSE (v.active);
    }
}

TEST (RackRenderer, EnvelopeTimesAndRelease)
{
    Rig rig (rate);
    rig.set (0, wind::level, 1.0f);
    Patch patch;
    const auto env = addModule (patch, ModuleType::env, { { 0, 10.0f }, { 1, 100.0f }, { 2, 0.7f }, { 3, 50.0f }, { 4, 0.0f } });
    const auto out = addModule (patch, ModuleType::out);
    connect (patch, env, 0, out, 0);
    playNote (rig, patch, 48000);

    int reached = -1;

    for (size_t i = 0; i < rig.left.size() && reached < 0; ++i)
        if (rig.left[i] >= 0.5f)
            reached = (int) i;

    EXPECT_NEAR (reached, 480, 1); // ATTACK 10 ms at 48 kHz
    EXPECT_NEAR (rig.left.back(), 0.5f * 0.7f, 1.0e-4f);

    // Released, it falls toward 0 with a time constant of a quarter of RELEASE.
    rig.render (600, notes ({ { 0, 60, 0 } }));
    EXPECT_NEAR (rig.left[599] / (0.5f * 0.7f), std::exp (-600.0 / (0.0125 * rate)), 0.01);
}

TEST (RackRenderer, FilterAndVca)
{
    struct Case
    {
        int type;
        double frequency;
        float low, high; // expected gain range
    };

    // A 1 kHz filter: LP 12 passes 250 Hz and takes 4 kHz down by about 24 dB; HP the reverse.
    const std::vector<Case> cases {
        { 0, 250.0, 0.9f, 1.15f },
        { 0, 4000.0, 0.04f, 0.08f },
        { 1, 4000.0, 0.0f, 0.01f },
        { 4, 250.0, 0.04f, 0.08f },
        { 4, 4000.0, 0.92f, 0.96f },
        { 3, 1000.0, 0.95f, 1.05f },
        { 5, 1000.0, 0.0f, 0.05f },
        { 2, 250.0, 0.5f, 1.2f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + juce::String (c.type) + " at " + juce::String (c.frequency));
        Rig rig (rate);
        rig.set (0, wind::level, 1.0f);
        Patch patch;
        const float semitones = (float) (12.0 * std::log2 (c.frequency / noteFrequency (60)));
        const auto sine = addModule (patch, ModuleType::sine, { { 0, semitones }, { 2, 0.0f }, { 4, 1.0f } });
        const auto filter = addModule (patch, ModuleType::filter, { { 0, (float) c.type }, { 1, 1000.0f }, { 2, 0.0f }, { 4, 0.0f }, { 5, 0.0f } });
        const auto out = addModule (patch, ModuleType::out);
        connect (patch, sine, 0, filter, 0);
        connect (patch, filter, 0, out, 0);
        playNote (rig, patch, 24000);
        const float gain = rms (rig.left, 12000) / (0.5f / std::sqrt (2.0f));
        EXPECT_GE (gain, c.low);
        EXPECT_LE (gain, c.high);
    }

    // VCA: an AM input of -1.5 closes it, +1 doubles it; EXP follows the square of its control.
    for (auto [am, curve, control, expected] : { std::tuple { -0.75f, 0.0f, 1.0f, 0.0f }, std::tuple { 0.5f, 0.0f, 1.0f, 0.5f * 2.0f * 2.0f },
                                                 std::tuple { 0.0f, 1.0f, -0.5f, 0.5f * 2.0f * -0.25f } })
    {
        Rig rig (rate);
        rig.set (0, wind::level, 1.0f);
        Patch patch;
        const auto in = addModule (patch, ModuleType::constant, { { 0, 0.5f } });
        const auto ctl = addModule (patch, ModuleType::constant, { { 0, control } });
        const auto mod = addModule (patch, ModuleType::constant, { { 0, am } });
        const auto vca = addModule (patch, ModuleType::vca, { { 0, 2.0f }, { 1, curve } });
        const auto out = addModule (patch, ModuleType::out);
        connect (patch, in, 0, vca, 0);
        connect (patch, ctl, 0, vca, 1);
        connect (patch, mod, 0, vca, 2, 2.0f);
        connect (patch, vca, 0, out, 0);
        playNote (rig, patch, 32);
        EXPECT_FLOAT_EQ (rig.left[20], 0.5f * expected);
    }
}

TEST (RackRenderer, StepPreparationMorphsGlideAndCoefficients)
{
    Rig rig (rate);
    Patch patch = constantPatch (0.0f);
    const auto env = addModule (patch, ModuleType::env, { { 0, 10.0f } });
    auto rack = rackWith (patch);
    rack.morphLinks.push_back ({ 0, 1, 0, 0, 0.5f });    // WHEEL moves VALUE
    rack.morphLinks.push_back ({ 0, env, 1, 1, -1.0f }); // KEY moves DECAY down
    rig.rows[(size_t) WindRows::morphSource1] = 0;       // WHEEL
    rig.rows[(size_t) WindRows::morphSource1 + 1] = 6;   // KEY
    rig.set (0, wind::glide, 0.5f);
    rig.publish (rack);
    rig.startNote (0, 66);
    rig.engine->wheel = 0.5f;

    auto& v = rig.engine->voices[0];
    rig.engine->prepareVoiceStep (v, rig.engine->liveProgram()->layers[0]);
    EXPECT_FLOAT_EQ (v.morphSources[0], 0.5f);
    EXPECT_FLOAT_EQ (v.morphSources[1], 0.5f);
    EXPECT_FLOAT_EQ (v.liveValues[0][0], 0.5f); // VALUE 0 sits at 0.5 of its travel, +0.25
    EXPECT_FLOAT_EQ (v.liveValues[2][1], moduleParamFromNormalised (ModuleType::env, 1, moduleParamToNormalised (ModuleType::env, 1, 400.0f) - 0.5f));
    EXPECT_EQ (v.glideCoef, 1.0f);
    EXPECT_NEAR (v.moduleStates[2].coefficients[0], 1.0 - std::exp (-1.0 / (0.01 / 1.466 * rate)), 1.0e-7);

    rig.set (0, wind::glide, 0.6f);
    rig.engine->prepareVoiceStep (v, rig.engine->liveProgram()->layers[0]);
    EXPECT_LT (v.glideCoef, 1.0f);
    EXPECT_GT (v.glideCoef, 0.0f);
}

TEST (RackRenderer, SharedHelpers)
{
    EXPECT_EQ (counterHash (0, 0), counterHash (0, 0));
    EXPECT_NE (counterHash (0, 0), counterHash (0, 1));
    EXPECT_NE (counterHash (1, 0), counterHash (2, 0));

    for (int64_t n = -5; n < 50; ++n)
    {
        const float h = counterHash (n * 7919, (int32_t) n);
        EXPECT_GE (h, 0.0f);
        EXPECT_LT (h, 1.0f);
    }

    EXPECT_EQ (vyra::dsp::saturate (3.0f), 1.0f);
    EXPECT_EQ (vyra::dsp::saturate (-30.0f), -1.0f);
    EXPECT_EQ (vyra::dsp::saturate (0.0f), 0.0f);
    EXPECT_EQ (cacheModuleOutputCounts()[ModuleType::out], 3);
    EXPECT_EQ (cacheModuleOutputCounts()[ModuleType::keyboard], 4);

    WindVoice v;
    v.random = 24301;
    const float first = voiceRandom (v);
    EXPECT_GE (first, 0.0f);
    EXPECT_LT (first, 1.0f);
    EXPECT_LT (v.random, uint64_t (1) << 48);
}

//==============================================================================
TEST (WindsPlaying, StartingPatchIsAudibleFiniteAndBounded)
{
    Rig rig (rate);
    rig.publish (resetWindPatches());
    rig.render (48000, notes ({ { 0, 60, 100 }, { 100, 64, 100 }, { 200, 67, 100 }, { 24000, 60, 0 }, { 24000, 64, 0 }, { 24000, 67, 0 } }));

    EXPECT_TRUE (allFinite (rig.left) && allFinite (rig.right));
    EXPECT_GT (rms (rig.left, 2000, 24000), 0.02f);
    EXPECT_LT (peakOf (rig.left), 1.5f);
    EXPECT_EQ (rig.left, rig.right); // centred, nothing in R

    rig.render (48000 * 2);
    EXPECT_LT (rms (rig.left, 48000), 1.0e-4f);

    for (const auto& v : rig.engine->voices)
        EXPECT_FALSE (v.active);
}

TEST (WindsPlaying, EveryWindAtFullStretchStaysFiniteAndBounded)
{
    Rig rig (rate);

    for (int w = 0; w < 4; ++w)
    {
        rig.set (w, wind::on, 1);
        rig.set (w, wind::voices, 16);
        rig.set (w, wind::unison, 4);
        rig.set (w, wind::uniDetune, 1);
        rig.set (w, wind::oscMode, (float) w);
        rig.set (w, wind::oscWave, (float) (w * 2 + 1));
        rig.set (w, wind::oscMod, 1);
        rig.set (w, wind::oscDetune, 1);
        rig.set (w, wind::noiseLevel, 1);
        rig.set (w, wind::fltType, (float) (w % 3 == 2 ? 2 : w));
        rig.set (w, wind::res, 1);
        rig.set (w, wind::fltDrive, 1);
        rig.set (w, wind::fltEnv, 1);
        rig.set (w, wind::glide, 50);
        rig.set (w, wind::lfoDest, (float) (w + 1));
        rig.set (w, wind::ampAttack, 0.5f);
    }

    auto rack = resetWindPatches();

    for (int g = 0; g < 8; ++g)
        rack.morphLinks.push_back ({ g % 4, 6, 1, g, g % 2 == 0 ? 1.0f : -1.0f });

    rig.publish (rack);

    std::mt19937 random (7);
    juce::MidiBuffer midi;

    for (int i = 0; i < 400; ++i)
    {
        const int pos = (int) (random() % 96000);
        midi.addEvent (juce::MidiMessage::noteOn (1, 24 + (int) (random() % 84), (juce::uint8) (1 + random() % 127)), pos);
        midi.addEvent (juce::MidiMessage::noteOff (1, 24 + (int) (random() % 84)), pos + 10);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, (int) (random() % 16384)), pos + 3);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, (int) (random() % 128)), pos + 5);
    }

    rig.render (96000, midi);
    EXPECT_TRUE (allFinite (rig.left) && allFinite (rig.right));
    EXPECT_GT (rms (rig.left), 0.01f);
    EXPECT_LT (peakOf (rig.left), 64.0f);
    EXPECT_LT (peakOf (rig.right), 64.0f);
}

} // namespace
} // namespace windstest
