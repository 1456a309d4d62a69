#include "dsp/EchoEffect.h"

#include "dsp/EffectTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <xmmintrin.h>

using vyra::EchoEffect;
using vyra::EchoSettings;
using vyra::effecttest::rate;
using vyra::effecttest::Stereo;

namespace
{
Stereo run (EchoEffect& effect, const Stereo& input, const EchoSettings& settings, bool dryRightAbsent = false)
{
    return vyra::effecttest::runInChunks (vyra::echoProcess, effect, input, settings, dryRightAbsent);
}

EchoSettings plain (int type, double delay)
{
    EchoSettings s;
    s.type = type;
    s.delay = delay;
    s.feedback = 0.0f;
    s.tone = 4500.0f;
    s.wobble = 0.0f;
    s.level = 1.0f;
    return s;
}

EchoEffect preparedEcho (int type = EchoEffect::tape, double sampleRate = rate)
{
    EchoEffect echo;
    echo.lastType = type; // start in this character so the first call does not clear
    vyra::echoPrepare (echo, sampleRate);
    return echo;
}
} // namespace

TEST (Echo, PrepareSizesTheLinesForAnyRate)
{
    // clang-format off
    const std::vector<std::pair<double, size_t>> cases { { 48000.0, 192016 }, { 44100.0, 176416 }, { 96000.0, 384016 },
                                                         { 8000.0, 32016 },   { 0.0, 176416 },     { -5.0, 176416 } };
    // clang-format on

    for (auto [sampleRate, length] : cases)
    {
        EchoEffect echo;
        vyra::echoPrepare (echo, sampleRate);
        EXPECT_EQ (echo.lineLeft.size(), length) << sampleRate;
        EXPECT_EQ (echo.lineRight.size(), length) << sampleRate;
    }
}

TEST (Echo, NeverPreparedDoesNothing)
{
    EchoEffect echo;
    float left[4] = { 1, 2, 3, 4 }, right[4] = { 5, 6, 7, 8 };
    vyra::echoProcess (echo, left, right, left, right, 4, plain (EchoEffect::digital, 10.0));
    EXPECT_EQ (left[3], 4.0f);
    EXPECT_EQ (right[0], 5.0f);
}

TEST (Echo, FirstCallUsesTheRequestedDelayAtOnce)
{
    // Without wobble a repeat lands exactly at the delay for every type that outputs the line as read.
    for (int type : { EchoEffect::tape, EchoEffect::digital })
    {
        for (double delay : { 24000.0, 1000.0, 0.2 /* raised to 1 */, 1.0e9 /* cut to the line */ })
        {
            auto echo = preparedEcho (type);
            const double expectedDelay = std::clamp (delay, 1.0, (double) echo.lineLeft.size() - 8.0);
            const size_t n = (size_t) expectedDelay + 100;
            const auto out = run (echo, Stereo::impulse (n), plain (type, delay));
            const auto at = (size_t) expectedDelay;

            EXPECT_FLOAT_EQ (out.left[at], 1.0f) << "type " << type << " delay " << delay;
            EXPECT_EQ (out.peak (0, at, false), 0.0f) << "type " << type << " delay " << delay;
            EXPECT_EQ (out.peak (at + 1, n, false), 0.0f) << "type " << type << " delay " << delay;
            EXPECT_EQ (out.peak (0, n, true), 0.0f) << "type " << type << " delay " << delay;
        }
    }
}

TEST (Echo, DelayChangesGlideFastForDigitalAndSlowlyForTheOthers)
{
    // 10 ms against 120 ms time constants: 30 ms after a jump DIGITAL is nearly there, TAPE a quarter of the way.
    for (auto [type, lowFraction, highFraction] : { std::tuple { (int) EchoEffect::digital, 0.9, 1.0 },
                                                    std::tuple { (int) EchoEffect::tape, 0.15, 0.35 } })
    {
        auto echo = preparedEcho (type);
        Stereo silence (4800);
        run (echo, silence, plain (type, 1000.0));
        run (echo, Stereo (1440), plain (type, 2000.0)); // 30 ms
        const double moved = (echo.smoothedDelay - 1000.0) / 1000.0;
        EXPECT_GT (moved, lowFraction) << type;
        EXPECT_LT (moved, highFraction) << type;
    }
}

TEST (Echo, LevelZeroAddsNothingButTheLinesKeepFilling)
{
    auto echo = preparedEcho (EchoEffect::digital);
    auto settings = plain (EchoEffect::digital, 4800.0);
    settings.level = 0.0f;

    Stereo input (2400);
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (size_t i = 0; i < input.left.size(); ++i)
        input.left[i] = input.right[i] = noise (rng);

    Stereo live = input; // processed in place, as the output chain does
    const Stereo dry = input;

    for (size_t i = 0; i < live.left.size(); i += 16)
        vyra::echoProcess (echo, dry.left.data() + i, dry.right.data() + i, live.left.data() + i, live.right.data() + i, 16, settings);

    EXPECT_EQ (live.left, input.left);
    EXPECT_EQ (live.right, input.right);

    // Raising the level plays the echoes already stored, 4800 samples after their input.
    settings.level = 1.0f;
    const auto later = run (echo, Stereo (4800), settings);

    for (size_t i = 0; i < 4800; ++i)
        ASSERT_EQ (later.left[i], i < 2400 ? 0.0f : input.left[i - 2400]) << i;
}

TEST (Echo, ChangingTypeClearsEveryEcho)
{
    Stereo burst (9600);

    for (size_t i = 0; i < 480; ++i)
        burst.left[i] = burst.right[i] = 0.5f;

    for (auto [from, to] : { std::pair { (int) EchoEffect::tape, (int) EchoEffect::digital },
                             std::pair { (int) EchoEffect::digital, (int) EchoEffect::tape },
                             std::pair { (int) EchoEffect::bucket, (int) EchoEffect::reverse } })
    {
        auto echo = preparedEcho (from);
        auto settings = plain (from, 4800.0);
        settings.feedback = 0.8f;
        run (echo, burst, settings); // repeats are on their way

        auto kept = echo;
        EXPECT_GT (run (kept, Stereo (20000), settings).peak (0, 20000, false), 0.01f) << from;

        settings.type = to;
        const auto after = run (echo, Stereo (20000), settings);
        EXPECT_EQ (after.peak (0, 20000, false), 0.0f) << from << " to " << to;
        EXPECT_EQ (after.peak (0, 20000, true), 0.0f) << from << " to " << to;
    }
}

TEST (Echo, ResetSilencesTheRepeatsAndKeepsTheType)
{
    auto echo = preparedEcho (EchoEffect::bucket);
    auto settings = plain (EchoEffect::bucket, 4800.0);
    settings.feedback = 0.9f;
    run (echo, Stereo::impulse (2400, 1.0f, 1.0f), settings);

    const auto size = echo.lineLeft.size();
    vyra::echoReset (echo);
    EXPECT_EQ (echo.lastType, (int) EchoEffect::bucket);
    EXPECT_EQ (echo.lineLeft.size(), size);

    // The next repeat lands at once on the requested delay, and nothing older comes back.
    auto fresh = echo;
    const auto first = run (fresh, Stereo::impulse (2000), plain (EchoEffect::bucket, 1000.0));
    EXPECT_GT (first.peak (1000, 1010, false), 0.05f); // BUCKET hears its repeats through its filters
    EXPECT_EQ (first.peak (0, 1000, false), 0.0f);

    const auto after = run (echo, Stereo (20000), settings);
    EXPECT_EQ (after.peak (0, 20000, false) + after.peak (0, 20000, true), 0.0f);
}

TEST (Echo, FeedbackLimitsOfEachType)
{
    // A loud burst, then the second repeat shows what the limiter let back into the line: DIGITAL clips
    // hard at 2 while feedback is at most 1 and otherwise (and TAPE always) saturates to 1 / drive.
    struct Case
    {
        int type;
        float feedback;
        float secondRepeatPeak;
    };

    const Case cases[] = {
        { EchoEffect::digital, 1.0f, 2.0f },
        { EchoEffect::digital, 1.05f, 1.0f / 1.1f },
        { EchoEffect::digital, 3.0f, 1.0f / 1.1f }, // counts as 1.05
        { EchoEffect::tape, 1.0f, 1.0f / 1.1f },
    };

    Stereo burst (4 * 4800);

    for (size_t i = 0; i < 480; ++i)
        burst.left[i] = burst.right[i] = 10.0f;

    for (const auto& c : cases)
    {
        auto echo = preparedEcho (c.type);
        auto settings = plain (c.type, 4800.0);
        settings.feedback = c.feedback;
        const auto out = run (echo, burst, settings);

        EXPECT_FLOAT_EQ (out.peak (4800, 9600, false), 10.0f) << c.type << " " << c.feedback;
        EXPECT_NEAR (out.peak (9600, 14400, false), c.secondRepeatPeak, 1.0e-6f) << c.type << " " << c.feedback;
        EXPECT_LE (out.peak (14400, 19200, false), c.secondRepeatPeak + 1.0e-6f) << c.type << " " << c.feedback;
    }
}

TEST (Echo, MonoInputPingPongs)
{
    auto echo = preparedEcho (EchoEffect::digital);
    auto settings = plain (EchoEffect::digital, 4800.0);
    settings.monoInput = true;
    settings.feedback = 1.0f;
    settings.tone = 16000.0f;
    const auto out = run (echo, Stereo::impulse (4 * 4800), settings);

    // Left, then right, then left again: each repeat crosses to the other line.
    for (int repeat = 1; repeat <= 3; ++repeat)
    {
        const size_t from = (size_t) repeat * 4800 - 50, to = (size_t) repeat * 4800 + 200;
        const bool loudRight = repeat == 2;
        EXPECT_GT (out.peak (from, to, loudRight), 0.1f) << "repeat " << repeat;
        EXPECT_LT (out.peak (from, to, ! loudRight), 1.0e-4f) << "repeat " << repeat;
    }

    EXPECT_FLOAT_EQ (out.left[4800], 0.5f); // the left line takes the mono sum
}

TEST (Echo, ReverseGrainsPlayThePastBackwards)
{
    // 500 ms at 48 kHz: grains of 24000 samples, a new one every 12000. A click at 7200 is met by the
    // grains that start at 12000 and 24000, whose read heads run backwards from 24000 and 48000: it
    // comes back at 16799 and 40799 with the triangle windows there (0.4 and 0.6). A second, softer
    // click 100 samples later comes back 100 samples earlier.
    auto echo = preparedEcho (EchoEffect::reverse);
    Stereo input (48000);
    input.left[7200] = 1.0f;
    input.left[7300] = 0.5f;
    const auto out = run (echo, input, plain (EchoEffect::reverse, 24000.0));

    const double w1 = 1.0 - std::abs (2.0 * 4799.0 / 24000.0 - 1.0);
    const double w2 = 1.0 - std::abs (2.0 * 4699.0 / 24000.0 - 1.0);
    const std::vector<std::pair<size_t, double>> copies { { 16799, w1 }, { 16699, 0.5 * w2 }, { 40799, 1.0 - w1 }, { 40699, 0.5 * (1.0 - w2) } };

    for (auto [at, value] : copies)
        EXPECT_NEAR (out.left[at], value, 1.0e-4) << at;

    float elsewhere = 0.0f;

    for (size_t i = 0; i < out.left.size(); ++i)
        if (std::none_of (copies.begin(), copies.end(), [i] (auto c) { return i + 2 >= c.first && i <= c.first + 2; }))
            elsewhere = std::max (elsewhere, std::abs (out.left[i]));

    EXPECT_LT (elsewhere, 1.0e-4f);
}

TEST (Echo, BucketDarkensItsOwnOutputAndCapsItsTone)
{
    Stereo noise (24000);
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);

    for (size_t i = 0; i < noise.left.size(); ++i)
    {
        noise.left[i] = dist (rng);
        noise.right[i] = dist (rng);
    }

    auto withTone = [&] (int type, float tone) {
        auto echo = preparedEcho (type);
        auto settings = plain (type, 4800.0);
        settings.tone = tone;
        settings.feedback = 0.7f;
        settings.wobble = 0.5f;
        return run (echo, noise, settings);
    };

    // BUCKET sits at 3000 Hz at most; TAPE follows its tone.
    EXPECT_EQ (withTone (EchoEffect::bucket, 8000.0f).left, withTone (EchoEffect::bucket, 3000.0f).left);
    EXPECT_NE (withTone (EchoEffect::bucket, 2000.0f).left, withTone (EchoEffect::bucket, 3000.0f).left);
    EXPECT_NE (withTone (EchoEffect::tape, 8000.0f).left, withTone (EchoEffect::tape, 3000.0f).left);

    // A 10 kHz tone comes back nearly whole on TAPE, barely on BUCKET (two poles at 3 kHz).
    Stereo tone (9600);

    for (size_t i = 0; i < 4800; ++i)
        tone.left[i] = (float) std::sin (2.0 * 3.141592653589793 * 10000.0 * (double) i / rate);

    auto tape = preparedEcho (EchoEffect::tape);
    auto bucket = preparedEcho (EchoEffect::bucket);
    EXPECT_NEAR (run (tape, tone, plain (EchoEffect::tape, 4800.0)).peak (6000, 9600, false), 1.0f, 0.01f);
    EXPECT_LT (run (bucket, tone, plain (EchoEffect::bucket, 4800.0)).peak (6000, 9600, false), 0.1f);
}

TEST (Echo, RandomSettingsStayFiniteAndBoundedAtAnyRate)
{
    for (double sampleRate : { 8000.0, 44100.0, 96000.0, 192000.0 })
    {
        std::mt19937 rng ((unsigned) sampleRate);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        EchoEffect echo;
        vyra::echoPrepare (echo, sampleRate);

        EchoSettings settings;
        std::vector<float> inL (16), inR (16), outL (16), outR (16);
        float peak = 0.0f;
        const int total = (int) (sampleRate * 8.0);

        for (int done = 0; done < total; done += 16)
        {
            if (done % 4096 == 0)
            {
                settings.type = (int) (unit (rng) * 5.0f) - 1; // -1 and 4 test the clamp
                settings.delay = std::pow (10.0, 7.0 * unit (rng)) - 10.0;
                settings.feedback = 2.0f * unit (rng) - 0.3f;
                settings.tone = 30000.0f * unit (rng);
                settings.wobble = 3.0f * unit (rng) - 1.0f;
                settings.monoInput = unit (rng) < 0.5f;
                settings.level = unit (rng);
            }

            for (size_t i = 0; i < 16; ++i)
            {
                inL[i] = 4.0f * unit (rng) - 2.0f;
                inR[i] = 4.0f * unit (rng) - 2.0f;
                outL[i] = outR[i] = 0.0f;
            }

            vyra::echoProcess (echo, inL.data(), unit (rng) < 0.1f ? nullptr : inR.data(), outL.data(), outR.data(), 16, settings);

            for (size_t i = 0; i < 16; ++i)
            {
                ASSERT_TRUE (std::isfinite (outL[i]) && std::isfinite (outR[i])) << sampleRate << " at " << done;
                peak = std::max ({ peak, std::abs (outL[i]), std::abs (outR[i]) });
            }
        }

        // Input within 2 and repeats limited to 2: a read can overshoot only by the interpolation's ripple.
        EXPECT_LT (peak, 8.0f) << sampleRate;
        EXPECT_GT (peak, 0.5f) << sampleRate;
    }
}

TEST (Echo, ANonFiniteInputSampleCountsAsSilence)
{
    Stereo noise (48000);
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);

    for (size_t i = 0; i < 6000; ++i)
    {
        noise.left[i] = dist (rng);
        noise.right[i] = dist (rng);
    }

    for (int type = 0; type < 4; ++type)
    {
        for (bool mono : { false, true })
        {
            auto settings = plain (type, 4800.0);
            settings.feedback = 1.0f;
            settings.wobble = 0.5f;
            settings.monoInput = mono;

            Stereo poisoned = noise, silenced = noise;
            poisoned.left[3000] = std::numeric_limits<float>::quiet_NaN();
            poisoned.right[3001] = std::numeric_limits<float>::infinity();
            silenced.left[3000] = 0.0f;
            silenced.right[3001] = 0.0f;

            auto a = preparedEcho (type);
            auto b = preparedEcho (type);
            const auto outA = run (a, poisoned, settings);
            const auto outB = run (b, silenced, settings);
            EXPECT_EQ (outA.left, outB.left) << type << " " << mono;
            EXPECT_EQ (outA.right, outB.right) << type << " " << mono;
        }
    }
}

TEST (Echo, NonFiniteSettingsDoNotStickInTheState)
{
    auto echo = preparedEcho (EchoEffect::tape);
    auto settings = plain (EchoEffect::tape, std::numeric_limits<double>::quiet_NaN());
    settings.feedback = settings.tone = settings.wobble = settings.level = std::numeric_limits<float>::quiet_NaN();
    const auto poisoned = run (echo, Stereo::impulse (480), settings);

    EXPECT_TRUE (poisoned.allFinite());
    EXPECT_TRUE (std::isfinite (echo.smoothedDelay));
    EXPECT_TRUE (std::isfinite (echo.toneState[0]) && std::isfinite (echo.highPassState[0]));

    // The next sensible request is heard: the repeat glides to 1000 samples and sounds.
    auto good = plain (EchoEffect::tape, 1000.0);
    good.feedback = 0.5f;
    const auto out = run (echo, Stereo::impulse (48000), good);
    EXPECT_GT (out.peak (0, 48000, false), 0.5f);
    EXPECT_TRUE (out.allFinite());
}

// A silent ECHO rests: on lines that took nothing but +0 its loop would change only positions,
// phases and the delay glide, which is all the resting path moves, so a fresh ECHO rests bit for
// bit as it loops (through a glide, the wobble, ping-pong and every type), and a sound after the
// rest plays as after the loop. A tail that dies away within the floor (-200 dB; flushing
// denormals stalls its filters short of zero) ends there: the output stays within reach of the
// loop's, and a sound after it plays as after the loop, within the same reach.
TEST (Echo, ASilentEchoRestsAndATailWithinTheFloorEnds)
{
    struct Case
    {
        const char* name;
        int type;
        float wobble;
        bool mono;
        double delaySeconds;
        float feedback;
        float toneState = 0.0f; // BUCKET's second tone pole set over +0 lines before the first silence
    };

    const Case cases[] = {
        { "TAPE, wobbling", EchoEffect::tape, 0.6f, false, 0.2, 0.5f },
        { "DIGITAL, ping-pong", EchoEffect::digital, 0.0f, true, 0.2, 0.5f },
        { "BUCKET, wobbling", EchoEffect::bucket, 0.6f, false, 0.2, 0.5f },
        { "REVERSE", EchoEffect::reverse, 0.0f, false, 0.2, 0.5f },
        { "DIGITAL, one echo 3.9 s later", EchoEffect::digital, 0.0f, false, 3.9, 0.0f },
        { "BUCKET, a tone state over +0 lines", EchoEffect::bucket, 0.0f, false, 0.2, 0.5f, 0.5f },
    };

    // The chain runs with denormals flushed to zero, as every audio callback does.
    struct FlushDenormals
    {
        const unsigned saved = _mm_getcsr();
        FlushDenormals() { _mm_setcsr (saved | 0x8040u); } // flush to zero, denormals are zero
        ~FlushDenormals() { _mm_setcsr (saved); }
    } flushDenormals;

    constexpr int chunk = 64;
    std::minstd_rand rng (11);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto resting = preparedEcho (c.type), looping = preparedEcho (c.type);
        resting.toneState2[0] = looping.toneState2[0] = c.toneState;
        auto settings = plain (c.type, c.delaySeconds * rate);
        settings.feedback = c.feedback;
        settings.wobble = c.wobble;
        settings.monoInput = c.mono;

        float largestDifference = 0.0f;
        bool exact = true; // up to the first tail's end the two must agree bit for bit

        // a tenth of a second of noise (or none), then seconds of silence; the delay moved at the start
        const auto play = [&] (bool burst, double silentSeconds, double delay) {
            settings.delay = delay;
            const int chunks = (int) ((silentSeconds + 0.1) * rate) / chunk;

            for (int k = 0; k < chunks; ++k)
            {
                float in[2][chunk] = {};
                for (int i = 0; i < chunk && burst && k * chunk < (int) (0.1 * rate); ++i)
                    in[0][i] = noise (rng), in[1][i] = noise (rng);

                float out[2][2][chunk] = {};
                looping.quietWriteRun = 0; // never rests
                vyra::echoProcess (resting, in[0], in[1], out[0][0], out[0][1], chunk, settings);
                vyra::echoProcess (looping, in[0], in[1], out[1][0], out[1][1], chunk, settings);

                const bool statesDiffer = resting.toneState[0] != looping.toneState[0] || resting.highPassState[1] != looping.highPassState[1];
                exact = exact && ! statesDiffer;

                if (exact)
                {
                    ASSERT_EQ (0, std::memcmp (out[0], out[1], sizeof (out[0]))) << "chunk " << k;
                    ASSERT_EQ (resting.writePosition, looping.writePosition);
                    ASSERT_EQ (resting.smoothedDelay, looping.smoothedDelay);
                    ASSERT_EQ (resting.reversePhase, looping.reversePhase);
                    ASSERT_EQ (resting.wobblePhase[0], looping.wobblePhase[0]);
                    ASSERT_EQ (resting.wobblePhase[1], looping.wobblePhase[1]);
                }

                for (int side = 0; side < 2; ++side)
                    for (int i = 0; i < chunk; ++i)
                        largestDifference = std::max (largestDifference, std::abs (out[0][side][i] - out[1][side][i]));
            }
        };

        play (false, 1.5, (c.delaySeconds + 0.1) * rate); // fresh: rests from the start, the glide running
        EXPECT_TRUE (exact);
        play (true, 30.0, c.delaySeconds * rate); // the burst's tail dies away and ends
        EXPECT_EQ (0.0f, std::abs (resting.toneState[0]) + std::abs (resting.highPassState[1]) + std::abs (resting.toneState2[0]));
        EXPECT_GE (resting.quietWriteRun, (int) resting.lineLeft.size());
        play (true, c.delaySeconds + 1.0, c.delaySeconds * rate); // a burst after the end plays as after the loop
        EXPECT_LE (largestDifference, 1.0e-8f);
    }
}

// A delay a hair longer than the write position puts the read a hair before the line's start,
// which in rounding wraps to the line's length itself: the read must take the start, not the
// float past the line's end.
TEST (Echo, AReadAHairBeforeTheStartOfTheLineTakesTheStart)
{
    for (int type : { EchoEffect::tape, EchoEffect::digital })
    {
        auto echo = preparedEcho (type);
        echo.lineLeft[0] = echo.lineRight[0] = 0.75f;
        echo.quietWriteRun = 0; // the lines hold a sound
        echo.writePosition = 1000;
        auto settings = plain (type, 1000.0 + 1.0e-12);
        echo.smoothedDelay = settings.delay;

        float silence[1] = {}, left[1] = {}, right[1] = {};
        vyra::echoProcess (echo, silence, silence, left, right, 1, settings);
        EXPECT_EQ (left[0], 0.75f) << "type " << type;
        EXPECT_EQ (right[0], 0.75f) << "type " << type;
    }
}
