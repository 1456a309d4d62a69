// The output chain, driven chunk by chunk: HIGH PASS bypass, HEAT with ESCORIA and BITS, TAPS
// times, THE TALVEN's level, WIDTH, OUT with its soft clip, the DC blocker, and recovery from
// values that are not numbers.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace vyra::test
{

namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

struct ChainRig : EngineRig
{
    explicit ChainRig (double rate = 48000.0) : EngineRig (rate) {}

    /** Runs the chain over samples (in place) in chunks of up to 16. */
    void chain (std::vector<float>& left, std::vector<float>& right, double tempo = 120.0)
    {
        for (size_t start = 0; start < left.size(); start += 16)
        {
            const auto n = static_cast<int> (std::min<size_t> (16, left.size() - start));
            engine->processOutputChain (frame.data(), left.data() + start, right.data() + start, n, tempo);
        }
    }

    void chain (std::vector<float>& mono)
    {
        std::vector<float> other (mono);
        chain (mono, other);
    }
};

std::vector<float> sine (int samples, float hz, float amplitude, double rate = 48000.0)
{
    std::vector<float> s ((size_t) samples);

    for (int i = 0; i < samples; ++i)
        s[(size_t) i] = amplitude * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));

    return s;
}

bool allFinite (const std::vector<float>& v)
{
    return std::all_of (v.begin(), v.end(), [] (float x) { return std::isfinite (x); });
}

float peak (const std::vector<float>& v, size_t from = 0)
{
    float p = 0.0f;

    for (auto i = from; i < v.size(); ++i)
        p = std::max (p, std::abs (v[i]));

    return p;
}
} // namespace

TEST (OutputChain, KeptCoefficientsFollowTheirSettingsAndTheRate)
{
    // The chain keeps each coefficient it works out with exp or tan (HIGH PASS, HEAT TONE, BITS,
    // TAPS TONE, ECHO's filters and glide, SPACE's smoothing) with the setting and rate it came
    // from. Kept, they must give to the bit what a chain gives that works them all out afresh on
    // every chunk, while the settings move, ECHO and SPACE change type and the rate changes.
    struct Step
    {
        double rate;
        float highPass, heatTone, bits, tapsTone, echoType, echoTime, spaceType;
    };

    const Step steps[] = {
        { 48000.0, 80.0f, 3000.0f, 0.3f, 2000.0f, 0.0f, 0.0f, 3.0f },  // TAPE, SPRING
        { 48000.0, 200.0f, 3000.0f, 0.3f, 2000.0f, 0.0f, 0.0f, 3.0f }, // HIGH PASS
        { 48000.0, 200.0f, 900.0f, 0.3f, 2000.0f, 0.0f, 0.0f, 3.0f },  // HEAT TONE
        { 48000.0, 200.0f, 900.0f, 0.7f, 2000.0f, 0.0f, 0.0f, 3.0f },  // BITS
        { 48000.0, 200.0f, 900.0f, 0.7f, 500.0f, 0.0f, 0.0f, 3.0f },   // TAPS TONE
        { 48000.0, 200.0f, 900.0f, 0.7f, 500.0f, 1.0f, 1.0f, 3.0f },   // DIGITAL
        { 48000.0, 200.0f, 900.0f, 0.7f, 500.0f, 1.0f, 0.0f, 3.0f },   // its delay gliding
        { 48000.0, 200.0f, 900.0f, 0.7f, 500.0f, 2.0f, 1.0f, 4.0f },   // BUCKET, SHIMMER
        { 96000.0, 200.0f, 900.0f, 0.7f, 500.0f, 2.0f, 0.0f, 4.0f },   // the rate
        { 96000.0, 200.0f, 900.0f, 0.7f, 500.0f, 2.0f, 1.0f, 4.0f },   // a delay gliding at it
        { 44100.0, 120.0f, 5000.0f, 0.1f, 800.0f, 0.0f, 1.0f, 3.0f },  // the rate and everything
    };
    constexpr double tempo = 960.0; // the shortest taps and echoes come back within a step

    ChainRig kept, fresh;
    double rate = 48000.0;
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

    for (auto* rig : { &kept, &fresh })
        rig->set ({ { pidx::heatOn, 1.0f }, { pidx::heat, 0.6f }, { pidx::escoria, 0.2f }, { pidx::tapsOn, 1.0f }, { pidx::tapsFeedback, 0.8f }, { pidx::tap1Time, 0.0f }, { pidx::tap2Time, 1.0f }, { pidx::tap3Time, 2.0f }, { pidx::echoOn, 1.0f }, { pidx::echoFeedback, 0.6f }, { pidx::spaceOn, 1.0f }, { pidx::spaceSize, 0.9f }, { pidx::spaceLevel, 0.5f } });

    for (const auto& step : steps)
    {
        for (auto* rig : { &kept, &fresh })
        {
            if (step.rate != rate)
                rig->engine->prepare (step.rate, 64);

            rig->set ({ { pidx::highPass, step.highPass }, { pidx::heatTone, step.heatTone }, { pidx::bits, step.bits }, { pidx::tapsTone, step.tapsTone }, { pidx::echoType, step.echoType }, { pidx::echoTime, step.echoTime }, { pidx::spaceType, step.spaceType } });
        }

        rate = step.rate;
        std::vector<float> left (4096), right (4096); // long enough for SPACE's tail to come back

        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = noise (random);
            right[i] = noise (random);
        }

        auto freshLeft = left, freshRight = right;

        for (size_t start = 0; start < left.size(); start += 16)
        {
            auto& e = *fresh.engine;
            e.highPass.g = {};
            e.heat.toneG = e.heat.steps = {};
            e.taps.toneCoefficient = {};
            e.echo.effect.coefficients = {};
            e.space.effect.coefficients = {};
            e.processOutputChain (fresh.frame.data(), freshLeft.data() + start, freshRight.data() + start, 16, tempo);
            kept.engine->processOutputChain (kept.frame.data(), left.data() + start, right.data() + start, 16, tempo);
        }

        const auto sameBits = [] (const std::vector<float>& a, const std::vector<float>& b) {
            return std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
        };
        EXPECT_TRUE (sameBits (left, freshLeft) && sameBits (right, freshRight))
            << "at " << step.rate << " Hz, HIGH PASS " << step.highPass << ", HEAT TONE " << step.heatTone << ", BITS "
            << step.bits << ", TAPS TONE " << step.tapsTone << ", ECHO type " << step.echoType << ", SPACE type "
            << step.spaceType;
    }
}

TEST (OutputChain, HighPassAtItsMinimumIsSkippedAndAboveItRuns)
{
    for (const float hz : { 20.0f, 21.0f, 21.1f })
    {
        ChainRig rig;
        rig[pidx::highPass] = hz;
        auto l = sine (256, 100.0f, 0.5f), r = sine (256, 130.0f, 0.5f);
        rig.chain (l, r);
        const bool filtered = rig.engine->highPass.left[0] != 0.0f || rig.engine->highPass.right[1] != 0.0f;
        EXPECT_EQ (filtered, hz > 21.0f) << hz << " Hz";
    }

    // Skipped means the same samples as no stage at all: 20 and 21 Hz give identical output.
    ChainRig a, b;
    a[pidx::highPass] = 20.0f;
    b[pidx::highPass] = 21.0f;
    auto la = sine (512, 440.0f, 0.7f), ra = sine (512, 660.0f, 0.7f);
    auto lb = la, rb = ra;
    a.chain (la, ra);
    b.chain (lb, rb);
    EXPECT_EQ (la, lb);
    EXPECT_EQ (ra, rb);
}

TEST (OutputChain, BitsRoundsAndEscoriaHolds)
{
    ChainRig rig;
    rig[pidx::heatOn] = 1.0f;
    rig[pidx::heat] = 0.01f;
    rig[pidx::bits] = 1.0f;    // steps of 1/8
    rig[pidx::escoria] = 1.0f; // pairs held for 47 samples
    std::vector<int> changes;
    float last = 0.0f;

    for (int i = 0; i < 200; ++i)
    {
        float l = -1.5f + static_cast<float> (i) / 64.0f, r = -0.35f;
        rig.engine->processOutputChain (rig.frame.data(), &l, &r, 1, 120.0);
        const auto* held = rig.engine->heat.escoriaHeld;

        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (held[c] * 8.0f, std::round (held[c] * 8.0f)) << held[c];

        if (held[0] != last)
        {
            changes.push_back (i);
            last = held[0];
        }
    }

    ASSERT_GE (changes.size(), 3u);
    EXPECT_EQ (changes[0], 46);

    for (size_t k = 1; k < changes.size(); ++k)
        EXPECT_EQ (changes[k] - changes[k - 1], 47);
}

TEST (OutputChain, HeatFadesOutWhenSwitchedOff)
{
    ChainRig rig;
    rig[pidx::heatOn] = 1.0f;
    rig[pidx::heat] = 1.0f;
    auto l = sine (4800, 200.0f, 0.5f);
    rig.chain (l);
    EXPECT_GT (rig.engine->heat.mix, 0.99f);

    rig[pidx::heatOn] = 0.0f;
    const auto before = rig.engine->heat.mix;
    auto one = sine (1, 200.0f, 0.5f);
    rig.chain (one);
    EXPECT_NEAR (rig.engine->heat.mix, 0.99f * before, 1.0e-6f); // one sample: down by 1 %, not cut

    auto more = sine (2000, 200.0f, 0.5f);
    rig.chain (more);
    EXPECT_LE (rig.engine->heat.mix, 0.001f);
}

TEST (OutputChain, HeatShapesAsTheFloatTanhDidWithinRounding)
{
    // HEAT takes tanh of both sides at once in double precision, rounded to float (the float
    // tanh it replaced is an ulp off in about one case of six). Samples of two driven sines
    // through HEAT 50 %, as the build with the float tanh gave them: over the whole half
    // second the two builds differ by at most 1.2e-6 (the tone filter carries the rounding on).
    struct Sample
    {
        size_t index;
        float left, right;
    };

    // clang-format off
    const Sample before[] = {
        { 100,    0.520735502243042f,   -0.781183123588562f },
        { 1234,  -0.592129647731781f,    0.32709434628486633f },
        { 5000,  -0.5415350794792175f,   0.5226583480834961f },
        { 9999,  -0.5412541031837463f,  -0.5490967035293579f },
        { 12345, -0.554976761341095f,   -0.543038547039032f },
        { 18000,  0.17270112037658691f, -0.5484192371368408f },
        { 23999, -0.18701830506324768f, -0.1794586181640625f },
    };
    // clang-format on

    ChainRig rig;
    rig[pidx::heatOn] = 1.0f;
    rig[pidx::heat] = 0.5f;
    auto left = sine (24000, 220.0f, 0.8f);
    auto right = sine (24000, 330.0f, 0.5f);
    rig.chain (left, right);

    for (const auto& s : before)
    {
        EXPECT_NEAR (left[s.index], s.left, 2.0e-6f) << s.index;
        EXPECT_NEAR (right[s.index], s.right, 2.0e-6f) << s.index;
    }

    // The bias's own tanh is taken the same way, so silence through HEAT stays exactly silent.
    ChainRig quiet;
    quiet[pidx::heatOn] = 1.0f;
    quiet[pidx::heat] = 0.5f;
    std::vector<float> silence (4000, 0.0f);
    quiet.chain (silence);
    EXPECT_EQ (peak (silence), 0.0f);
}

TEST (OutputChain, TapTimesFollowTempoAndStopAtEightSeconds)
{
    struct Case
    {
        double rate;
        double tempo;
        int choice;
        float expectedSamples;
    };

    for (const auto& c : { Case { 48000.0, 20.0, 11, 6.0f * 48000.0f },           // 1/2 at 20 BPM: six seconds
                           Case { 48000.0, 20.0, 12, 8.0f * 48000.0f },           // 1 BAR at 20 BPM: held at the line
                           Case { 44100.0, 300.0, 0, 0.0625f * 0.2f * 44100.0f }, // 1/64 at 300 BPM
                           Case { 48000.0, 1000.0, 0, 180.0f } })                 // fast, still above the 16 floor
    {
        ChainRig rig (c.rate);
        rig[pidx::tapsOn] = 1.0f;
        rig[pidx::tap1Time] = static_cast<float> (c.choice);
        std::vector<float> l (16), r (16);
        rig.chain (l, r, c.tempo);
        EXPECT_NEAR (rig.engine->taps.delay[0], c.expectedSamples, 0.01f) << "choice " << c.choice << " at " << c.tempo;
    }

    // A new TIME glides, 5 % of the way a chunk.
    ChainRig rig;
    rig[pidx::tapsOn] = 1.0f;
    std::vector<float> l (16), r (16);
    rig.chain (l, r);
    const auto from = rig.engine->taps.delay[0];
    rig[pidx::tap1Time] = 10.0f; // 1/4
    rig.chain (l, r);
    EXPECT_NEAR (rig.engine->taps.delay[0], from + (24000.0f - from) * 0.05f, 0.01f);
}

TEST (OutputChain, TapsEchoTheInput)
{
    ChainRig rig;
    rig[pidx::tapsOn] = 1.0f;
    rig[pidx::tap1Time] = 4.0f; // 1/16 at 120 BPM: 6000 samples
    rig[pidx::tap2Level] = 0.0f;
    rig[pidx::tap3Level] = 0.0f;
    std::vector<float> l (8000, 0.0f), r (8000, 0.0f);
    l[10] = r[10] = 0.5f;
    rig.chain (l, r);
    EXPECT_GT (std::abs (l[6010]), 0.05f);
    EXPECT_LT (std::abs (l[5990]), 0.01f);
}

TEST (OutputChain, WidthAndOutStayInBounds)
{
    ChainRig rig;
    rig[pidx::width] = 0.0f;
    auto l = sine (2048, 300.0f, 0.5f), r = sine (2048, 450.0f, 0.2f);
    rig.chain (l, r);

    for (size_t i = 0; i < l.size(); ++i)
        ASSERT_EQ (l[i], r[i]);

    ChainRig loud;
    loud[pidx::output] = 12.0f;
    auto full = sine (48000, 220.0f, 1.0f), other = full;
    loud.chain (full, other);
    EXPECT_LE (peak (full), 1.0f);
    EXPECT_GT (peak (full, 24000), 0.9f);
}

TEST (OutputChain, DcBlockerSettlesAConstantOffset)
{
    ChainRig rig;
    std::vector<float> l (48000, 0.25f), r (48000, 0.25f);
    rig.chain (l, r);
    EXPECT_GT (l.front(), 0.2f);
    EXPECT_LT (std::abs (l.back()), 1.0e-4f);
}

TEST (OutputChain, TalvenOffFadesTheVoicesButNotTheWinds)
{
    ChainRig rig;
    rig[pidx::talvenOn] = 0.0f;
    std::vector<float> winds (4096, 0.0f);
    winds[3000] = 0.5f;
    rig.engine->windsLeft = winds.data();
    rig.engine->windsRight = winds.data();
    rig.engine->talven.gain = 1.0f; // as if it had been on
    auto l = sine (4096, 440.0f, 0.5f), r = l;

    for (int start = 0; start < 4096; start += 16)
    {
        rig.engine->chunkOffset = start;
        rig.engine->processOutputChain (rig.frame.data(), l.data() + start, r.data() + start, 16, 120.0);
    }

    float voicesLate = 0.0f;

    for (size_t i = 2000; i < 2990; ++i)
        voicesLate = std::max (voicesLate, std::abs (l[i]));

    EXPECT_GT (peak (l), 0.3f);       // the voices start at full level ...
    EXPECT_LT (voicesLate, 0.01f);    // ... and fade at 0.004 a sample
    EXPECT_GT (peak (l, 2990), 0.4f); // while the winds' click still comes through
}

TEST (OutputChain, RecoversFromValuesThatAreNotNumbers)
{
    ChainRig rig;
    // clang-format off
    rig.set ({ { pidx::tapsOn, 1.0f }, { pidx::echoOn, 1.0f }, { pidx::spaceOn, 1.0f }, { pidx::heatOn, 1.0f },
               { pidx::highPass, 80.0f } });
    // clang-format on

    auto l = sine (480, 330.0f, 0.5f), r = l;
    l[100] = nan;
    r[200] = std::numeric_limits<float>::infinity();
    rig.chain (l, r);
    EXPECT_TRUE (allFinite (l) && allFinite (r));

    // A setting that is not a number for one chunk: the output stays finite, and once the
    // setting is back every stage plays again, with no NaN kept in a line or filter.
    rig[pidx::echoLevel] = nan;
    auto bad = sine (16, 330.0f, 0.5f), badRight = bad;
    rig.chain (bad, badRight);
    EXPECT_TRUE (allFinite (bad) && allFinite (badRight));

    rig[pidx::echoLevel] = 0.3f;
    auto after = sine (96000, 330.0f, 0.5f), afterRight = after;
    rig.chain (after, afterRight);
    EXPECT_TRUE (allFinite (after) && allFinite (afterRight));
    EXPECT_GT (peak (after, 48000), 0.1f);

    for (const auto x : rig.engine->taps.lineLeft)
        ASSERT_TRUE (std::isfinite (x));

    EXPECT_TRUE (std::isfinite (rig.engine->out.dcBlock[0].out) && std::isfinite (rig.engine->out.dcBlock[1].in));
}

TEST (OutputChain, EngineRecoversFromANotANumberSetting)
{
    EngineRig rig;
    rig[pidx::spaceOn] = 1.0f;
    rig.noteOn (60);
    rig[pidx::keyTrack] = nan; // not modulatable: reaches the voices' filters as it is
    rig.run();
    rig.run();
    rig[pidx::keyTrack] = 0.5f;
    float p = 0.0f;

    for (int i = 0; i < 40; ++i)
    {
        const auto& out = rig.run();

        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < 64; ++s)
                ASSERT_TRUE (std::isfinite (out.getSample (ch, s)));

        p = std::max (p, out.getMagnitude (0, 64));
    }

    EXPECT_GT (p, 0.01f);
}

TEST (OutputChain, AtRestOnSilenceTheShortPathsLeaveWhatTheFullLoopsLeave)
{
    // Each case starts both chains from the same state a hair away from rest (or at rest), runs a
    // silent chunk and then a sounding one: the chain that may skip its stages and the one that
    // may not must give the same samples and keep the same states, bit for bit.
    struct Case
    {
        const char* name;
        void (*prepare) (CoreEngine&, std::vector<float>& frame);
        float silence = 0.0f; // the silent chunk's samples: +0 or -0
    };

    const Case cases[] = {
        { "at rest", [] (CoreEngine&, std::vector<float>&) {} },
        { "at rest, -0 in", [] (CoreEngine&, std::vector<float>&) {}, -0.0f },
        { "HIGH PASS still ringing", [] (CoreEngine& e, std::vector<float>&) { e.highPass.left[0] = 1.0e-4f; } },
        { "HIGH PASS state -0", [] (CoreEngine& e, std::vector<float>&) { e.highPass.right[1] = -0.0f; } },
        { "level's peak still falling", [] (CoreEngine& e, std::vector<float>&) { e.talven.peak = 1.0e-4f; } },
        { "level still gliding", [] (CoreEngine& e, std::vector<float>&) { e.talven.gain = 0.3f; } },
        { "level at -0", [] (CoreEngine& e, std::vector<float>& f) { f[(size_t) pidx::talvenLevel] = 0.0f; e.talven.gain = -0.0f; }, -0.0f },
        { "OUT's blocker still settling", [] (CoreEngine& e, std::vector<float>&) { e.out.dcBlock[0].out = 1.0e-4f; } },
        { "OUT's blocker output -0", [] (CoreEngine& e, std::vector<float>&) { e.out.dcBlock[1].out = -0.0f; } },
        { "OUT's blocker input not zero", [] (CoreEngine& e, std::vector<float>&) { e.out.dcBlock[1].in = 1.0e-4f; } },
        { "OUT still gliding", [] (CoreEngine& e, std::vector<float>&) { e.out.gain = 0.5f; } },
        { "WIDTH below 0, -0 in", [] (CoreEngine&, std::vector<float>& f) { f[(size_t) pidx::width] = -1.0f; }, -0.0f },
        { "WIDTH not finite", [] (CoreEngine&, std::vector<float>& f) { f[(size_t) pidx::width] = std::numeric_limits<float>::infinity(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ChainRig skipping, working;
        working.engine->skipIdleWork = false;
        std::vector<float> outputs[2][2];
        float restStates[2] {};

        for (auto* rig : { &skipping, &working })
        {
            rig->engine->talven.gain = 1.0f; // as a first chunk leaves it
            (*rig)[pidx::highPass] = 200.0f;
            c.prepare (*rig->engine, rig->frame);
            auto l = std::vector<float> (16, c.silence), r = l;
            rig->chain (l, r);
            restStates[rig == &skipping ? 0 : 1] = rig->engine->out.dcBlock[0].in; // what the silence left, before the sound
            auto sl = sine (16, 300.0f, 0.5f), sr = sine (16, 450.0f, 0.5f);
            rig->chain (sl, sr);
            const auto i = rig == &skipping ? 0 : 1;
            outputs[i][0] = l;
            outputs[i][0].insert (outputs[i][0].end(), sl.begin(), sl.end());
            outputs[i][1] = r;
            outputs[i][1].insert (outputs[i][1].end(), sr.begin(), sr.end());
        }

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (0, std::memcmp (outputs[0][ch].data(), outputs[1][ch].data(), sizeof (float) * outputs[0][ch].size())) << "channel " << ch;

        EXPECT_EQ (0, std::memcmp (&restStates[0], &restStates[1], sizeof (float)));
        const auto& a = *skipping.engine;
        const auto& b = *working.engine;
        EXPECT_EQ (0, std::memcmp (&a.highPass.left, &b.highPass.left, sizeof (a.highPass.left)));
        EXPECT_EQ (0, std::memcmp (&a.highPass.right, &b.highPass.right, sizeof (a.highPass.right)));
        EXPECT_EQ (0, std::memcmp (&a.talven.gain, &b.talven.gain, sizeof (float)));
        EXPECT_EQ (0, std::memcmp (&a.talven.peak, &b.talven.peak, sizeof (float)));
        EXPECT_EQ (0, std::memcmp (&a.out.dcBlock, &b.out.dcBlock, sizeof (a.out.dcBlock)));
        EXPECT_EQ (0, std::memcmp (&a.out.gain, &b.out.gain, sizeof (float)));
    }
}

} // namespace vyra::test

namespace vyra::test
{
// Flushing denormals stalls HIGH PASS's states a few 1e-37 from zero after a note, which would
// keep it, and every stage after it, from ever resting. On silence a tail within the floor
// (1e-10) ends at +0; above it the filter runs on.
TEST (OutputChain, HighPassEndsATailWithinTheFloorOnSilence)
{
    struct Case
    {
        const char* name;
        float state; // every one of the four states
        float input; // every sample of the chunk
        bool ends;
    };

    const Case cases[] = {
        { "a stalled tail on silence", 3.0e-37f, 0.0f, true },
        { "at the floor, -0 in", 1.0e-10f, -0.0f, true },
        { "just above the floor", 2.0e-10f, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ChainRig rig;
        rig[pidx::highPass] = 200.0f;
        auto& hp = rig.engine->highPass;
        hp.left[0] = hp.left[1] = hp.right[0] = hp.right[1] = c.state;
        auto l = std::vector<float> (16, c.input), r = l;
        rig.chain (l, r);

        const auto bits = [] (float x) { return std::bit_cast<std::uint32_t> (x); };
        const auto states = bits (hp.left[0]) | bits (hp.left[1]) | bits (hp.right[0]) | bits (hp.right[1]);
        EXPECT_EQ (c.ends, states == 0u);

        if (c.ends)
        {
            for (int i = 0; i < 16; ++i)
                ASSERT_EQ (0.0f, std::abs (l[(size_t) i]) + std::abs (r[(size_t) i])) << i;
        }
    }
}
} // namespace vyra::test
