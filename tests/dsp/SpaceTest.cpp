#include "dsp/SpaceEffect.h"

#include "dsp/EffectTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

using vyra::SpaceEffect;
using vyra::SpaceSettings;
using vyra::effecttest::rate;
using vyra::effecttest::Stereo;

namespace
{
SpaceSettings settingsFor (int type, float decay = 2.0f)
{
    SpaceSettings s;
    s.type = type;
    s.size = 0.5f;
    s.decaySeconds = decay;
    s.damping = 0.45f;
    s.preDelayMs = 18.0f;
    s.level = 1.0f;
    return s;
}

SpaceEffect prepared (int type, double sampleRate = rate)
{
    SpaceEffect space;
    space.lastType = type; // start in this type so the first call does not clear
    vyra::spacePrepare (space, sampleRate);
    return space;
}

Stereo run (SpaceEffect& effect, const Stereo& input, const SpaceSettings& settings, bool dryRightAbsent = false)
{
    return vyra::effecttest::runInChunks (vyra::spaceProcess, effect, input, settings, dryRightAbsent);
}

// Amplitude of the component at frequency hz in left[from, to).
double amplitudeAt (const std::vector<float>& x, size_t from, size_t to, double hz)
{
    double re = 0.0, im = 0.0;

    for (size_t i = from; i < to; ++i)
    {
        const double w = 2.0 * std::numbers::pi * hz * (double) i / rate;
        re += x[i] * std::cos (w);
        im += x[i] * std::sin (w);
    }

    return 2.0 * std::hypot (re, im) / (double) (to - from);
}
} // namespace

TEST (Space, PrepareSizesTheLinesForTheRate)
{
    SpaceEffect space;
    space.sizeSmoothed = 0.3f;
    space.lastType = SpaceEffect::cloud;
    vyra::spacePrepare (space, 48000.0);

    const int diffusers[4] = { 229, 172, 611, 447 };
    const size_t tank[8] = { 3200, 3981, 4404, 4678, 5692, 6304, 7234, 7783 };

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (space.diffuserLength[i], diffusers[i]) << i;
        EXPECT_EQ (space.diffuserLines[i].size(), (size_t) diffusers[i]) << i;
    }

    for (size_t k = 0; k < 8; ++k)
        EXPECT_EQ (space.tankLines[k].size(), tank[k]) << k;

    EXPECT_EQ (space.preDelayLine.size(), (size_t) 12488);
    EXPECT_EQ (space.shimmerLine.size(), (size_t) 4808);
    EXPECT_EQ (space.sizeSmoothed, 0.3f);
    EXPECT_EQ (space.lastType, (int) SpaceEffect::cloud);

    vyra::spacePrepare (space, 0.0);
    EXPECT_EQ (space.sampleRate, 44100.0);
    EXPECT_EQ (space.preDelayLine.size(), (size_t) 11474);
}

TEST (Space, NeverPreparedAddsNothing)
{
    SpaceEffect space;
    float left[4] = { 1, 2, 3, 4 }, right[4] = { 5, 6, 7, 8 };
    vyra::spaceProcess (space, left, right, left, right, 4, settingsFor (SpaceEffect::hall));
    EXPECT_EQ (left[3], 4.0f);
    EXPECT_EQ (right[0], 5.0f);
}

TEST (Space, DecayIsLimitedPerType)
{
    struct Case
    {
        int type;
        float asked, heardAs;
        bool same;
    };

    // clang-format off
    const Case cases[] = {
        { SpaceEffect::room, 30.0f, 2.5f, true },
        { SpaceEffect::spring, 30.0f, 6.0f, true },
        { SpaceEffect::hall, 0.1f, 0.2f, true },
        { SpaceEffect::cloud, 0.1f, 0.2f, true },
        { SpaceEffect::shimmer, -4.0f, 0.2f, true },
        { SpaceEffect::room, 2.4f, 2.5f, false },
        { SpaceEffect::hall, 29.0f, 30.0f, false },
    };
    // clang-format on

    const auto input = Stereo::noise (24000, 2000, 5);

    for (const auto& c : cases)
    {
        auto a = prepared (c.type);
        auto b = prepared (c.type);
        const bool same = run (a, input, settingsFor (c.type, c.asked)).left == run (b, input, settingsFor (c.type, c.heardAs)).left;
        EXPECT_EQ (same, c.same) << c.type << " " << c.asked << " " << c.heardAs;
    }
}

TEST (Space, TailFallsSixtyDecibelsOverTheDecayTime)
{
    // Without damping each line's loop gain is exactly the decay's share of its length. The energy is
    // measured below 500 Hz, where the lines' interpolation takes nothing away.
    for (int type : { (int) SpaceEffect::hall, (int) SpaceEffect::plate, (int) SpaceEffect::cloud })
    {
        auto space = prepared (type);
        auto settings = settingsFor (type, 1.5f);
        settings.damping = 0.0f;
        auto out = run (space, Stereo::impulse (72000, 1.0f, 1.0f), settings);

        const float c = (float) (1.0 - std::exp (-2.0 * std::numbers::pi * 500.0 / rate));
        float low[2] = {};

        for (size_t i = 0; i < out.left.size(); ++i)
        {
            out.left[i] = low[0] += (out.left[i] - low[0]) * c;
            out.right[i] = low[1] += (out.right[i] - low[1]) * c;
        }

        // 0.75 s apart: 30 dB.
        const double dropDb = 10.0 * std::log10 (out.energy (14400, 24000) / out.energy (50400, 60000));
        EXPECT_NEAR (dropDb, 30.0, 2.0) << type;
    }
}

TEST (Space, SizeSetsTheLengthsAndGlides)
{
    // The first sound on the right comes from the shortest odd line (37.1 ms at size factor 1); SPRING
    // and SHIMMER are heard first on the left, from line 0 (29.7 ms): SPRING mixes mid into both sides
    // and SHIMMER puts its octave on the right early.
    struct Case
    {
        int type;
        float size;
        double factor;
    };

    // clang-format off
    const Case cases[] = {
        { SpaceEffect::hall, 1.0f, 2.2 },
        { SpaceEffect::hall, 0.0f, 0.4 },
        { SpaceEffect::room, 1.0f, 0.77 },
        { SpaceEffect::plate, 0.5f, 0.725 },
        { SpaceEffect::spring, 1.0f, 0.48 },
        { SpaceEffect::shimmer, 1.0f, 2.15 },
        { SpaceEffect::cloud, 1.0f, 2.2 },
        { SpaceEffect::cloud, 0.0f, 0.8 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        auto space = prepared (c.type);
        space.sizeSmoothed = c.size; // settled
        auto settings = settingsFor (c.type);
        settings.size = c.size;
        settings.preDelayMs = 0.0f;
        settings.damping = 0.0f;
        const auto out = run (space, Stereo::impulse (8000, 1.0f, 1.0f), settings);

        const bool fromLineZero = c.type == SpaceEffect::spring || c.type == SpaceEffect::shimmer;
        const auto& channel = fromLineZero ? out.left : out.right;
        size_t first = 0;

        while (first < channel.size() && std::abs (channel[first]) < 1.0e-6f)
            ++first;

        const double expected = (fromLineZero ? 29.7 : 37.1) * c.factor * rate / 1000.0;
        const double tolerance = c.type == SpaceEffect::cloud ? 3.0 : 1.5; // CLOUD modulates every line
        EXPECT_NEAR ((double) first, expected, tolerance) << c.type << " size " << c.size;
    }

    // A jump in SIZE follows a 2 Hz one-pole: 1 - 1/e of the way after 1 / (2 pi 2) seconds.
    auto space = prepared (SpaceEffect::hall);
    space.sizeSmoothed = 0.0f;
    auto settings = settingsFor (SpaceEffect::hall);
    settings.size = 1.0f;
    run (space, Stereo ((size_t) std::lround (rate / (4.0 * std::numbers::pi))), settings);
    EXPECT_NEAR (space.sizeSmoothed, 1.0 - std::exp (-1.0), 0.005);
}

TEST (Space, ChangingTypeSilencesTheTailAtOnce)
{
    for (auto [from, to] : { std::pair { (int) SpaceEffect::hall, (int) SpaceEffect::plate },
                             std::pair { (int) SpaceEffect::shimmer, (int) SpaceEffect::spring },
                             std::pair { (int) SpaceEffect::spring, (int) SpaceEffect::cloud } })
    {
        auto space = prepared (from);
        run (space, Stereo::noise (9600, 9600, 2), settingsFor (from));

        auto kept = space;
        EXPECT_GT (run (kept, Stereo (9600), settingsFor (from)).energy (0, 9600), 1.0e-3) << from;

        const auto after = run (space, Stereo (9600), settingsFor (to));
        EXPECT_EQ (after.energy (0, 9600), 0.0) << from << " to " << to;
    }
}

TEST (Space, ResetSilencesTheTailAndKeepsSizeAndType)
{
    for (int type = 0; type < 6; ++type)
    {
        auto space = prepared (type);
        space.sizeSmoothed = 0.8f;
        auto settings = settingsFor (type);
        settings.size = 0.8f;
        run (space, Stereo::noise (9600, 9600, 3), settings);

        vyra::spaceReset (space);
        EXPECT_EQ (space.lastType, type);
        EXPECT_EQ (space.sizeSmoothed, 0.8f);
        EXPECT_EQ (run (space, Stereo (9600), settings).energy (0, 9600), 0.0) << type;
    }
}

TEST (Space, LevelZeroAddsNothingWhileTheNetworkRuns)
{
    auto space = prepared (SpaceEffect::hall);
    auto settings = settingsFor (SpaceEffect::hall);
    settings.level = 0.0f;

    const auto dry = Stereo::noise (9600, 9600, 9);
    auto live = dry;

    for (size_t i = 0; i < live.left.size(); i += 16)
        vyra::spaceProcess (space, dry.left.data() + i, dry.right.data() + i, live.left.data() + i, live.right.data() + i, 16, settings);

    EXPECT_EQ (live.left, dry.left);
    EXPECT_EQ (live.right, dry.right);

    settings.level = 1.0f;
    EXPECT_GT (run (space, Stereo (4800), settings).energy (0, 4800), 1.0e-2);
}

TEST (Space, AnAbsentDryChannelCountsAsSilence)
{
    const auto input = Stereo::noise (9600, 4800, 4);
    Stereo halves (input.left.size());

    for (size_t i = 0; i < input.left.size(); ++i)
        halves.left[i] = halves.right[i] = input.left[i] * 0.5f;

    for (int type = 0; type < 6; ++type)
    {
        auto a = prepared (type);
        auto b = prepared (type);
        EXPECT_EQ (run (a, input, settingsFor (type), true).left, run (b, halves, settingsFor (type)).left) << type;
    }
}

TEST (Space, MonoImpulseGivesDifferentLeftAndRightTails)
{
    for (int type = 0; type < 6; ++type)
    {
        auto space = prepared (type);
        const auto out = run (space, Stereo::impulse (24000, 1.0f, 1.0f), settingsFor (type));
        Stereo difference (out.left.size());

        for (size_t i = 0; i < out.left.size(); ++i)
            difference.left[i] = out.left[i] - out.right[i];

        EXPECT_GT (difference.energy (0, 24000), 0.05 * out.energy (0, 24000)) << type;
    }
}

TEST (Space, ShimmerBuildsTheOctaveAbove)
{
    // One second of 440 Hz, then the tail: SHIMMER holds far more 880 Hz than HALL does.
    Stereo tone (96000);

    for (size_t i = 0; i < 48000; ++i)
        tone.left[i] = tone.right[i] = 0.5f * (float) std::sin (2.0 * std::numbers::pi * 440.0 * (double) i / rate);

    auto octaveShare = [&] (int type) {
        auto space = prepared (type);
        const auto out = run (space, tone, settingsFor (type, 6.0f));
        return amplitudeAt (out.left, 57600, 96000, 880.0) / amplitudeAt (out.left, 57600, 96000, 440.0);
    };

    const double shimmer = octaveShare (SpaceEffect::shimmer);
    const double hall = octaveShare (SpaceEffect::hall);
    EXPECT_GT (shimmer, 0.3);
    EXPECT_GT (shimmer, 10.0 * hall);
}

TEST (Space, RandomSettingsStayFiniteAndBoundedAtAnyRate)
{
    for (double sampleRate : { 8000.0, 44100.0, 96000.0, 192000.0 })
    {
        std::mt19937 rng ((unsigned) sampleRate + 1);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        SpaceEffect space;
        vyra::spacePrepare (space, sampleRate);

        SpaceSettings settings;
        float in[2][16], out[2][16];
        float peak = 0.0f;
        const int total = (int) (sampleRate * 6.0);

        for (int done = 0; done < total; done += 16)
        {
            if (done % 8192 == 0)
            {
                settings.type = (int) (unit (rng) * 8.0f) - 1; // -1 and 6 test the clamp
                settings.size = 1.4f * unit (rng) - 0.2f;
                settings.decaySeconds = 40.0f * unit (rng) - 1.0f;
                settings.damping = 1.4f * unit (rng) - 0.2f;
                settings.preDelayMs = 400.0f * unit (rng) - 50.0f;
                settings.level = unit (rng);
            }

            for (int i = 0; i < 16; ++i)
            {
                in[0][i] = 4.0f * unit (rng) - 2.0f;
                in[1][i] = 4.0f * unit (rng) - 2.0f;
                out[0][i] = out[1][i] = 0.0f;
            }

            vyra::spaceProcess (space, in[0], unit (rng) < 0.1f ? nullptr : in[1], out[0], out[1], 16, settings);

            for (int i = 0; i < 16; ++i)
            {
                ASSERT_TRUE (std::isfinite (out[0][i]) && std::isfinite (out[1][i])) << sampleRate << " at " << done;
                peak = std::max ({ peak, std::abs (out[0][i]), std::abs (out[1][i]) });
            }
        }

        EXPECT_LT (peak, 20.0f) << sampleRate; // noise peaks near 2.5 even with 30 s decays
        EXPECT_GT (peak, 0.1f) << sampleRate;
    }
}

TEST (Space, ANonFiniteInputSampleCountsAsSilence)
{
    const auto noise = Stereo::noise (48000, 6000, 13);

    for (int type = 0; type < 6; ++type)
    {
        auto poisoned = noise, silenced = noise;
        poisoned.left[3000] = std::numeric_limits<float>::quiet_NaN();
        poisoned.right[3001] = -std::numeric_limits<float>::infinity();
        silenced.left[3000] = 0.0f;
        silenced.right[3001] = 0.0f;

        auto a = prepared (type);
        auto b = prepared (type);
        const auto outA = run (a, poisoned, settingsFor (type, 8.0f));
        const auto outB = run (b, silenced, settingsFor (type, 8.0f));
        EXPECT_EQ (outA.left, outB.left) << type;
        EXPECT_EQ (outA.right, outB.right) << type;
    }
}

TEST (Space, NonFiniteSettingsDoNotStickInTheState)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto space = prepared (SpaceEffect::hall);
    SpaceSettings bad { nan, nan, nan, nan, nan, SpaceEffect::hall };
    const auto poisoned = run (space, Stereo::noise (4800, 4800, 1), bad);
    EXPECT_TRUE (poisoned.allFinite());
    EXPECT_TRUE (std::isfinite (space.sizeSmoothed));

    const auto after = run (space, Stereo::noise (9600, 4800, 2), settingsFor (SpaceEffect::hall));
    EXPECT_TRUE (after.allFinite());
    EXPECT_GT (after.energy (0, 9600), 1.0);
}

// The short path at rest must leave output and state exactly as the loop leaves them, and must not
// start while anything is left to ring: an impulse still in the pre-delay line with every damping
// state +0, or a damping state that is not +0 over lines that are.
TEST (Space, LeavingOutTheLoopAtRestChangesNothing)
{
    struct Case
    {
        const char* name;
        int type;
        bool impulse;           // one sample of 0.5 in, then silence
        float dampState;        // set on line 3 before the silence, 0: none
        float bandState = 0.0f; // SPRING's slow band state, which no line takes
    };

    // SPRING and SHIMMER come to rest only once their tails have ended within the floor (their
    // own states stall short of zero), which three seconds of a short decay reach.
    const Case cases[] = {
        { "an impulse, then silence", SpaceEffect::hall, true, 0.0f },
        { "a damping state over +0 lines", SpaceEffect::hall, false, 0.25f },
        { "SPRING, an impulse, then silence", SpaceEffect::spring, true, 0.0f },
        { "SHIMMER, an impulse, then silence", SpaceEffect::shimmer, true, 0.0f },
        { "SPRING's band state over +0 lines", SpaceEffect::spring, false, 0.0f, 0.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SpaceEffect skipping, looping;

        for (auto* s : { &skipping, &looping })
        {
            s->lastType = c.type;
            vyra::spacePrepare (*s, rate);
            s->tankDamp[3] = c.dampState;
            s->springSlow = c.bandState;
        }

        SpaceSettings settings;
        settings.type = c.type;
        settings.level = 1.0f;
        settings.decaySeconds = 0.2f;

        for (int chunk = 0; chunk < 3 * 48000 / 16; ++chunk)
        {
            float in[16] = {};
            in[0] = c.impulse && chunk == 0 ? 0.5f : 0.0f;
            float outs[2][2][16] = {};

            for (int side = 0; side < 2; ++side)
            {
                settings.skipAtRest = side == 0;
                vyra::spaceProcess (side == 0 ? skipping : looping, in, in, outs[side][0], outs[side][1], 16, settings);
            }

            ASSERT_EQ (0, std::memcmp (outs[0], outs[1], sizeof (outs[0]))) << "chunk " << chunk;
            ASSERT_EQ (0, std::memcmp (skipping.tankDamp.data(), looping.tankDamp.data(), sizeof (skipping.tankDamp))) << "chunk " << chunk;
            ASSERT_EQ (skipping.tankWrite, looping.tankWrite);
            ASSERT_EQ (skipping.lfoPhase, looping.lfoPhase);
            ASSERT_EQ (skipping.zeroWriteRun, looping.zeroWriteRun);
            ASSERT_EQ (skipping.shimmerWrite, looping.shimmerWrite);
            ASSERT_EQ (skipping.shimmerPhase, looping.shimmerPhase);
        }

        EXPECT_GE (skipping.zeroWriteRun, skipping.longestLine) << "the short path was reached";

        for (size_t k = 0; k < skipping.tankLines.size(); ++k)
            EXPECT_EQ (0, std::memcmp (skipping.tankLines[k].data(), looping.tankLines[k].data(), sizeof (float) * skipping.tankLines[k].size()));

        EXPECT_EQ (0, std::memcmp (skipping.preDelayLine.data(), looping.preDelayLine.data(), sizeof (float) * skipping.preDelayLine.size()));
    }
}

// Flushing denormals keeps a tail from decaying to zero by itself, so a SPACE that has played
// would loop on silence for ever. Once every line value and state lies within the floor the
// tail is cleared to +0: up to then the output is the loop's bit for bit, after it within the
// floor's reach of it, and the loop is left out from there (but for SPRING and SHIMMER, whose
// own states keep them looping). A state above the floor, or a line still holding a sound,
// keeps the tail going.
TEST (Space, ATailBelowTheFloorEndsAtPlusZero)
{
    struct Case
    {
        const char* name;
        int type;
        float burst;     // a tenth of a second of noise at this peak, then silence (0: none)
        float dampState; // set on line 3 before the silence (0: none)
        float bandState; // SPRING's slow band state, which no line takes (0: none)
        bool ends;       // the tail ends within the run
    };

    const Case cases[] = {
        { "HALL", SpaceEffect::hall, 0.5f, 0.0f, 0.0f, true },
        { "ROOM", SpaceEffect::room, 0.5f, 0.0f, 0.0f, true },
        { "PLATE", SpaceEffect::plate, 0.5f, 0.0f, 0.0f, true },
        { "SPRING", SpaceEffect::spring, 0.5f, 0.0f, 0.0f, true },
        { "SHIMMER", SpaceEffect::shimmer, 0.5f, 0.0f, 0.0f, true },
        { "CLOUD", SpaceEffect::cloud, 0.5f, 0.0f, 0.0f, true },
        { "a damping state over +0 lines", SpaceEffect::hall, 0.0f, 0.25f, 0.0f, true },
        { "SPRING's band state over +0 lines", SpaceEffect::spring, 0.0f, 0.0f, 0.25f, true },
        { "a quiet burst through a long decay", SpaceEffect::hall, 1.0e-6f, 0.0f, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto settings = settingsFor (c.type, c.ends ? 0.4f : 20.0f);
        settings.preDelayMs = 250.0f; // the longest line: it must be passed before the tail can end
        settings.skipAtRest = true;
        auto ending = prepared (c.type), looping = prepared (c.type);
        ending.tankDamp[3] = looping.tankDamp[3] = c.dampState;
        ending.springSlow = looping.springSlow = c.bandState;

        std::minstd_rand noise (7);
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        int endedAt = -1;
        float largestDifference = 0.0f;
        constexpr int chunk = 64;
        const int chunks = (int) (12.0 * rate) / chunk;

        for (int n = 0; n < chunks; ++n)
        {
            float in[chunk] = {};
            for (int i = 0; i < chunk && c.burst > 0.0f && n * chunk < (int) (0.1 * rate); ++i)
                in[i] = c.burst * value (noise);

            float outs[2][2][chunk] = {};
            looping.quietWriteRun = 0; // this one never ends its tail
            vyra::spaceProcess (ending, in, in, outs[0][0], outs[0][1], chunk, settings);
            vyra::spaceProcess (looping, in, in, outs[1][0], outs[1][1], chunk, settings);

            if (endedAt < 0)
            {
                if (n > 0 && ending.quietWriteRun >= ending.longestLine && ending.tankDamp == std::array<float, SpaceEffect::numLines> {}
                    && std::all_of (ending.tankLines.begin(), ending.tankLines.end(), [] (const auto& line) {
                           return std::all_of (line.begin(), line.end(), [] (float x) { return std::bit_cast<std::uint32_t> (x) == 0u; });
                       }))
                {
                    endedAt = n;
                }
                else
                {
                    ASSERT_EQ (0, std::memcmp (outs[0], outs[1], sizeof (outs[0]))) << "chunk " << n;
                }
            }

            for (int side = 0; side < 2; ++side)
                for (int i = 0; i < chunk; ++i)
                    largestDifference = std::max (largestDifference, std::abs (outs[0][side][i] - outs[1][side][i]));
        }

        EXPECT_EQ (c.ends, endedAt >= 0) << "ended at chunk " << endedAt;
        EXPECT_LE (largestDifference, 1.0e-8f);

        if (c.ends)
        {
            EXPECT_GE (ending.zeroWriteRun, ending.longestLine) << "the loop is left out once the tail has ended";
        }

        if (c.ends && c.burst > 0.0f)
        {
            EXPECT_GT (endedAt * chunk, (int) (0.35 * rate)) << "a tail cannot end before its longest line has passed";
        }
    }
}
