// The sound sources: each OSC mode plays the pitch it should for a few notes, TABLE reads the
// wavetable bank, SAMPLE plays its sound at its own speed at note 60, NOISE and SINE.

#include "WindsTestRig.h"

#include "rack/SourceModules.h"

#include "dsp/PolyBlep.h"
#include "dsp/WavetableBank.h"

#include <gtest/gtest.h>

namespace windstest
{
namespace
{

constexpr double rate = 48000.0;

/** KEYBOARD -> OSC -> OUT on NORTE at LEVEL 1, so the bus is half the oscillator. */
Patch oscPatch (const std::vector<std::pair<int, float>>& oscKnobs, int32_t* oscId = nullptr)
{
    Patch patch;
    const auto keyboard = addModule (patch, ModuleType::keyboard);
    const auto osc = addModule (patch, ModuleType::osc, oscKnobs);
    const auto out = addModule (patch, ModuleType::out);
    connect (patch, keyboard, 0, osc, 0);
    connect (patch, osc, 0, out, 0);

    if (oscId != nullptr)
        *oscId = osc;

    return patch;
}

/** Plays one note of `patch` on NORTE and returns the left bus. */
std::vector<float> play (Rig& rig, const Patch& patch, int note, int samples)
{
    rig.set (0, wind::level, 1.0f);
    rig.publish (rackWith (patch));
    rig.render (samples, notes ({ { 0, note, 100 } }));
    return rig.left;
}

TEST (Sources, EveryOscModePlaysThePitchOfItsNote)
{
    auto sample = std::make_shared<SampleData>();
    sample->sampleRate = 44100.0;
    sample->samples.resize (88200);

    for (size_t i = 0; i < sample->samples.size(); ++i)
        sample->samples[i] = 0.7f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 261.6255653 * (double) i / 44100.0);

    struct Case
    {
        const char* label;
        std::vector<std::pair<int, float>> knobs;
        bool sineLike; // measured by zero crossings; otherwise by how well it repeats
    };

    const std::vector<Case> cases {
        { "ANALOG SAW", { { 0, 0.0f }, { 1, 0.0f } }, false },
        { "ANALOG PULSE", { { 0, 0.0f }, { 1, 1.0f }, { 4, 0.3f } }, false },
        { "ANALOG SINE", { { 0, 0.0f }, { 1, 3.0f } }, true },
        { "ANALOG SUPER", { { 0, 0.0f }, { 1, 7.0f }, { 4, 0.0f } }, false },
        { "ANALOG SAW with DETUNE", { { 0, 0.0f }, { 1, 0.0f }, { 5, 0.01f } }, false },
        { "TABLE", { { 0, 1.0f }, { 1, 0.0f }, { 4, 0.4f } }, false },
        { "TABLE with WARP", { { 0, 1.0f }, { 1, 5.0f }, { 6, 0.5f } }, false },
        { "FM at 1 : 2", { { 0, 3.0f }, { 1, 3.0f }, { 6, 0.3f } }, false },
        { "FM without depth is a sine", { { 0, 3.0f }, { 1, 3.0f }, { 6, 0.0f } }, true },
        { "SAMPLE of middle C", { { 0, 2.0f }, { 1, 0.0f }, { 4, 0.0f } }, true },
    };

    for (const auto& c : cases)
    {
        for (int note : { 48, 60, 69, 81 })
        {
            SCOPED_TRACE (juce::String (c.label) + ", note " + juce::String (note));
            Rig rig (rate);
            rig.cache["/sounds/c.wav"] = sample;
            auto patch = oscPatch (c.knobs);
            patch.sample = "/sounds/c.wav";
            const auto out = play (rig, patch, note, 12000);
            const double f = noteFrequency (note);

            ASSERT_TRUE (allFinite (out));
            ASSERT_GT (rms (out, 2000), 0.05f);

            if (c.sineLike)
            {
                EXPECT_NEAR (zeroCrossingFrequency (out, rate, 2000) / f, 1.0, 0.002);
            }
            else
            {
                const double period = rate / f;
                EXPECT_GT (periodicity (out, period, 2000, 4000), 0.98);
                EXPECT_LT (periodicity (out, period * std::pow (2.0, 1.0 / 12.0), 2000, 4000), 0.95);
                EXPECT_LT (periodicity (out, period * 0.5, 2000, 4000), 0.9);
            }
        }
    }
}

TEST (Sources, OscFrequencyIsHeldBelowNyquist)
{
    Rig rig (rate);
    int32_t osc = 0;
    play (rig, oscPatch ({ { 2, 36.0f } }, &osc), 127, 64);
    EXPECT_EQ (rig.engine->voices[0].moduleStates[1].outputs[2], 21600.0f);

    Rig middle (rate);
    play (middle, oscPatch ({ { 2, 12.0f } }), 60, 64);
    EXPECT_NEAR (middle.engine->voices[0].moduleStates[1].outputs[2], 523.2511f, 0.001f);
}

TEST (Sources, TableModeReadsTheWavetableBank)
{
    Rig rig (rate);
    constexpr int table = 2;
    const auto out = play (rig, oscPatch ({ { 0, 1.0f }, { 1, (float) table }, { 4, 0.3f }, { 7, 1.0f } }), 60, 256);

    // The same arithmetic by hand: middle C, SCAN 0.3 between frames 2 and 3, level 4.
    const auto& bank = vyra::wavetableBank();
    const float f = 440.0f * std::exp2 ((60.0f - 69.0f) / 12.0f);
    const double inc = f / rate;
    const int level = (int) std::ceil (std::log2 (1024.0 / (0.45 * rate / f)));
    ASSERT_EQ (level, 4);
    const float q = 7.0f * 0.3f;
    const int frame = (int) q;
    const float frac = q - (float) frame;
    double phase = 0.0;

    for (int i = 0; i < 256; ++i)
    {
        phase += inc;
        phase -= std::floor (phase);
        const double x = phase * 2048.0;
        const int k = (int) x;
        const float t = (float) (x - k);
        const float* a = bank.level (table, frame, level);
        const float* b = bank.level (table, frame + 1, level);
        const float va = a[k] + t * (a[k + 1] - a[k]);
        const float vb = b[k] + t * (b[k + 1] - b[k]);
        ASSERT_NEAR (out[(size_t) i], 0.5f * (va + frac * (vb - va)), 1.0e-5f) << "sample " << i;
    }
}

TEST (Sources, SamplePlaysAtItsOwnSpeedOnMiddleC)
{
    // A 440 Hz tone recorded at 44100 Hz: note 60 plays it as recorded, note 72 an octave up.
    auto sample = std::make_shared<SampleData>();
    sample->sampleRate = 44100.0;
    sample->samples.resize (44100);

    for (size_t i = 0; i < sample->samples.size(); ++i)
        sample->samples[i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) i / 44100.0);

    for (auto [note, expected] : { std::pair { 60, 440.0 }, std::pair { 72, 880.0 }, std::pair { 48, 220.0 } })
    {
        Rig rig (rate);
        rig.cache["/sounds/a.wav"] = sample;
        auto patch = oscPatch ({ { 0, 2.0f }, { 1, 0.0f }, { 4, 0.0f }, { 6, 0.0f } });
        patch.sample = "/sounds/a.wav";
        const auto out = play (rig, patch, note, 16000);
        EXPECT_NEAR (zeroCrossingFrequency (out, rate, 100) / expected, 1.0, 0.001) << "note " << note;
    }

    // ONE SHOT plays once and stays silent; the next note plays again from START.
    Rig rig (rate);
    rig.cache["/sounds/a.wav"] = sample;
    auto patch = oscPatch ({ { 0, 2.0f }, { 1, 1.0f }, { 4, 0.0f } });
    patch.sample = "/sounds/a.wav";
    auto out = play (rig, patch, 72, 36000);
    EXPECT_GT (rms (out, 0, 20000), 0.1f);
    EXPECT_EQ (rms (out, 24000), 0.0f);
    rig.render (2000, notes ({ { 0, 72, 100 } }));
    EXPECT_GT (rms (rig.left), 0.1f);

    // Without a usable sample the oscillator is silent.
    Rig silent (rate);
    auto empty = std::make_shared<SampleData>();
    silent.cache["/sounds/empty.wav"] = empty;
    auto p2 = oscPatch ({ { 0, 2.0f } });
    p2.sample = "/sounds/empty.wav";
    EXPECT_EQ (peakOf (play (silent, p2, 60, 2000)), 0.0f);
}

TEST (Sources, SampleLoopsKeepPlayingInsideAShortLoopAtAHighPitch)
{
    // A 100-sample sound with START at the top leaves a loop of under two samples (97.02 ..
    // 99); note 84 steps four samples at a time, more than twice the loop, so one reflection
    // of PENDULUM's turn does not bring the position back inside.
    auto sample = std::make_shared<SampleData>();
    sample->sampleRate = rate;
    sample->samples.resize (100);

    for (size_t i = 0; i < sample->samples.size(); ++i)
        sample->samples[i] = (float) std::sin (1.3 * (double) i);

    const double start = 99.0 * 1.0 * 0.98, end = 99.0;

    for (auto [mode, label] : { std::pair { 0, "LOOP" }, std::pair { 2, "REVERSE" }, std::pair { 3, "PENDULUM" } })
    {
        SCOPED_TRACE (label);
        Rig rig (rate);
        rig.cache["/sounds/short.wav"] = sample;
        auto patch = oscPatch ({ { 0, 2.0f }, { 1, (float) mode }, { 4, 1.0f }, { 6, 1.0f }, { 7, 1.0f } });
        patch.sample = "/sounds/short.wav";
        const auto out = play (rig, patch, 84, 4000);

        const double position = rig.engine->voices[0].moduleStates[1].phase[0];
        EXPECT_GE (position, start);
        EXPECT_LE (position, end);

        // Still moving between the loop's samples, not stuck on the sound's last one.
        const auto [low, high] = std::minmax_element (out.begin() + 3800, out.end());
        EXPECT_GT (*high - *low, 0.05f);
    }
}

TEST (Sources, SnowPlaysWhenNoFileIsNamed)
{
    Rig rig (rate);
    const auto out = play (rig, oscPatch ({ { 0, 2.0f } }), 60, 4800);
    EXPECT_GT (rms (out), 0.01f);
    EXPECT_LE (peakOf (out), 0.5f * 0.9f * 0.8f + 1.0e-6f); // bus gain x snow peak x OSC LEVEL
}

TEST (Sources, NoiseAndSine)
{
    // NOISE at LEVEL 0 draws nothing from the voice's generator.
    {
        Rig rig (rate);
        Patch patch;
        const auto noise = addModule (patch, ModuleType::noise, { { 1, 0.0f } });
        const auto out = addModule (patch, ModuleType::out);
        connect (patch, noise, 0, out, 0);
        play (rig, patch, 60, 16);
        const auto seed = rig.engine->voices[0].random;
        rig.render (256);
        EXPECT_EQ (rig.engine->voices[0].random, seed);
        EXPECT_EQ (peakOf (rig.left), 0.0f);
    }

    // NOISE at LEVEL 1: white at COLOUR 0, darker (smaller sample-to-sample steps) at COLOUR 1.
    for (auto [colour, maxStepRatio] : { std::pair { 0.0f, 2.0 }, std::pair { 1.0f, 0.3 } })
    {
        Rig rig (rate);
        Patch patch;
        const auto noise = addModule (patch, ModuleType::noise, { { 0, colour }, { 1, 1.0f } });
        const auto out = addModule (patch, ModuleType::out);
        connect (patch, noise, 0, out, 0);
        const auto x = play (rig, patch, 60, 8000);
        double diff = 0.0, level = 0.0;

        for (size_t i = 1; i < x.size(); ++i)
        {
            diff += std::abs (x[i] - x[i - 1]);
            level += std::abs (x[i]);
        }

        EXPECT_GT (rms (x), 0.01f);
        EXPECT_LT (diff / level, maxStepRatio);
        EXPECT_LE (peakOf (x), 0.5f * 4.0f);
    }

    // SINE with KEY off plays middle C whatever the note; with KEY on it follows.
    for (auto [key, note, expected] : { std::tuple { 0.0f, 72, 261.6256 }, std::tuple { 1.0f, 72, 523.2511 }, std::tuple { 1.0f, 60, 261.6256 } })
    {
        Rig rig (rate);
        Patch patch;
        const auto keyboard = addModule (patch, ModuleType::keyboard);
        const auto sine = addModule (patch, ModuleType::sine, { { 2, key } });
        const auto out = addModule (patch, ModuleType::out);
        connect (patch, keyboard, 0, sine, 0, 0.0f); // patched, but at amount 0 it adds nothing
        connect (patch, sine, 0, out, 0);
        const auto x = play (rig, patch, note, 9600);
        EXPECT_NEAR (zeroCrossingFrequency (x, rate, 10), expected, 0.05);
    }
}

TEST (Sources, AnalogWaveShapes)
{
    ModuleState state;
    // PULSE at SHAPE 0 has width 0.04 (away from its jumps).
    EXPECT_NEAR (rackAnalogWave (AnalogWave::pulse, 0.02, 0.001, 0.0f, state), 1.0f - (2.0f * 0.04f - 1.0f), 1.0e-6f);
    EXPECT_NEAR (rackAnalogWave (AnalogWave::pulse, 0.5, 0.001, 0.0f, state), -1.0f - (2.0f * 0.04f - 1.0f), 1.0e-6f);

    // SAW at SHAPE 0 is 70 % triangle and 30 % saw.
    for (double t : { 0.1, 0.3, 0.7 })
    {
        const double saw = 2.0 * t - 1.0, tri = 4.0 * std::abs (t - 0.5) - 1.0;
        EXPECT_NEAR (rackAnalogWave (AnalogWave::saw, t, 0.001, 0.0f, state), 0.3 * saw + 0.7 * tri, 1.0e-6);
    }

    // SINE at SHAPE 1 folds into itself.
    for (double t : { 0.05, 0.2, 0.6 })
        EXPECT_NEAR (rackAnalogWave (AnalogWave::sine, t, 0.001, 1.0f, state),
                     std::sin (5.0 * juce::MathConstants<double>::pi / 2.0 * std::sin (2.0 * juce::MathConstants<double>::pi * t)), 1.0e-5);

    // Out-of-range waves play SAW.
    EXPECT_EQ (rackAnalogWave (11, 0.3, 0.001, 0.5f, state), rackAnalogWave (AnalogWave::saw, 0.3, 0.001, 0.5f, state));
    EXPECT_EQ (vyra::dsp::polyBlep (0.5, 0.01), 0.0);
    EXPECT_EQ (vyra::dsp::polyBlep (0.0, 0.01), -1.0);
}

} // namespace
} // namespace windstest
