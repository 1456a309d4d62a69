#include "engine/HalfBandFir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

using vyra::HalfBandFir;

TEST (HalfBandFir, TapsMatchTheDesignAndAddUpToOne)
{
    // Taps at odd distance from the centre; the ones at even distance (other than the centre) vanish.
    // clang-format off
    const std::vector<std::pair<int, float>> expected {
        { 15, 0.5000046f },
        { 14, 0.3126333f },
        { 12, -0.0901069f },
        { 10, 0.0401074f },
        { 8, -0.0179170f },
        { 6, 0.0071009f },
        { 4, -0.0022303f },
        { 2, 0.0004103f },
        { 0, 0.0f },
    };
    // clang-format on

    const auto& taps = vyra::halfBandTaps();

    for (auto [n, value] : expected)
    {
        EXPECT_NEAR (taps[(size_t) n], value, 5.0e-7f) << "tap " << n;
        EXPECT_EQ (taps[(size_t) n], taps[(size_t) (30 - n)]) << "tap " << n;
    }

    double sum = 0.0;

    for (int n = 0; n < 31; ++n)
    {
        sum += taps[(size_t) n];

        if (n != 15 && (n - 15) % 2 == 0)
        {
            EXPECT_NEAR (taps[(size_t) n], 0.0f, 1.0e-7f) << "tap " << n;
        }
    }

    EXPECT_NEAR (sum, 1.0, 1.0e-6);
}

TEST (HalfBandFir, ConstantInputSettlesFromTheSixteenthCall)
{
    for (float c : { 1.0f, -0.5f, 3.0f })
    {
        HalfBandFir fir;

        for (int call = 1; call <= 40; ++call)
        {
            const float y = fir.decimate (c, c);

            // The 15th call lacks only the outermost tap, which is zero.
            if (call >= 16)
            {
                EXPECT_NEAR (y, c, 2.0e-6f * std::abs (c)) << "c " << c << " call " << call;
            }
            else if (call <= 14)
            {
                EXPECT_GT (std::abs (y - c), 1.0e-4f * std::abs (c)) << "c " << c << " call " << call;
            }
        }
    }
}

TEST (HalfBandFir, ImpulseResponsesAfterReset)
{
    const auto& taps = vyra::halfBandTaps();

    for (bool impulseLate : { false, true })
    {
        HalfBandFir fir;

        for (int i = 0; i < 7; ++i)
            fir.decimate (0.3f, -0.2f); // leave something behind, then clear it

        fir.reset();

        for (int call = 1; call <= 16; ++call)
        {
            const bool first = call == 1;
            const float y = fir.decimate (first && ! impulseLate ? 1.0f : 0.0f, first && impulseLate ? 1.0f : 0.0f);

            if (impulseLate)
                EXPECT_FLOAT_EQ (y, taps[(size_t) (32 - 2 * call)]) << "call " << call; // taps 30, 28, .., 0
            else if (call == 8)
                EXPECT_NEAR (y, 0.5000046f, 5.0e-7f);
            else
                EXPECT_NEAR (y, 0.0f, 1.0e-7f) << "call " << call;
        }
    }
}

// Gain of the decimator for a sine at the oversampled rate, its frequency given as a fraction of
// the output rate (the oversampled band runs to 1.0, the output band to 0.5; above 0.5 it folds).
static double gainAt (double fractionOfOutputRate)
{
    HalfBandFir fir;
    const double w = std::numbers::pi * fractionOfOutputRate; // radians per oversampled sample
    double re = 0.0, im = 0.0;
    int n = 0;

    for (int j = 0; j < 4200; ++j)
    {
        const float y = fir.decimate ((float) std::sin (w * 2 * j), (float) std::sin (w * (2 * j + 1)));

        if (j >= 200) // past the filter's start
        {
            re += y * std::cos (2.0 * w * j);
            im += y * std::sin (2.0 * w * j);
            ++n;
        }
    }

    return 2.0 * std::hypot (re, im) / n;
}

TEST (HalfBandFir, PassBandIsFlatAndTheImageBandIsAttenuated)
{
    for (double f : { 0.01, 0.05, 0.1, 0.2, 0.25 })
        EXPECT_NEAR (gainAt (f), 1.0, 0.005) << "pass band " << f;

    // What folds onto the output's lower half must be well below it.
    for (double f : { 0.75, 0.8, 0.9, 0.95, 0.99 })
        EXPECT_LT (gainAt (f), 0.001) << "image band " << f; // better than -60 dB
}

TEST (HalfBandFir, RecoversFromANonFiniteSample)
{
    HalfBandFir fir;
    fir.decimate (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());

    float y = 0.0f;

    for (int call = 0; call < 16; ++call)
        y = fir.decimate (0.25f, 0.25f);

    EXPECT_NEAR (y, 0.25f, 1.0e-6f);
}

TEST (HalfBandFir, BlocksGiveExactlyWhatSingleCallsGive)
{
    // Block lengths around the four-output step and past the sixteen pairs done at once; between
    // blocks single calls go on, so the ring a block leaves is checked as well as its outputs.
    for (int pairs : { 1, 3, 4, 7, 16, 21, 40 })
    {
        HalfBandFir single, block;
        std::vector<float> in (2 * (size_t) pairs), expected ((size_t) pairs), got ((size_t) pairs);
        unsigned seed = 12345u + (unsigned) pairs;

        for (int round = 0; round < 5; ++round)
        {
            for (auto& x : in)
            {
                seed = seed * 1664525u + 1013904223u;
                x = (float) (seed >> 8) / 8388608.0f - 1.0f;
            }

            for (int n = 0; n < pairs; ++n)
                expected[(size_t) n] = single.decimate (in[2 * (size_t) n], in[2 * (size_t) n + 1]);

            block.decimateBlock (in.data(), pairs, got.data());

            for (int n = 0; n < pairs; ++n)
                ASSERT_EQ (got[(size_t) n], expected[(size_t) n]) << pairs << " pairs, round " << round << ", output " << n;

            ASSERT_EQ (single.decimate (0.5f, -0.25f), block.decimate (0.5f, -0.25f)) << pairs << " pairs, round " << round;
        }
    }
}

TEST (HalfBandFir, SilenceAfterSoundGivesWhatSingleCallsGiveBitForBit)
{
    // Sound, then silence long enough to empty the ring (where a block may skip its sums), then
    // negative zeros and silence again: outputs, signs of zero, the ring and its position all as
    // single calls leave them.
    const auto bits = [] (float x) { return std::bit_cast<std::uint32_t> (x); };

    for (int pairs : { 1, 4, 16, 21 })
    {
        HalfBandFir single, block;
        std::vector<float> in (2 * (size_t) pairs), expected ((size_t) pairs), got ((size_t) pairs);

        for (int round = 0; round < 80; ++round)
        {
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = round < 2 ? (float) ((i * 7 + (size_t) round) % 5) - 2.0f : round == 40 ? -0.0f
                                                                                                : 0.0f;

            for (int n = 0; n < pairs; ++n)
                expected[(size_t) n] = single.decimate (in[2 * (size_t) n], in[2 * (size_t) n + 1]);

            block.decimateBlock (in.data(), pairs, got.data());

            for (int n = 0; n < pairs; ++n)
                ASSERT_EQ (bits (got[(size_t) n]), bits (expected[(size_t) n])) << pairs << " pairs, round " << round << ", output " << n;

            ASSERT_EQ (block.position, single.position) << pairs << " pairs, round " << round;

            for (size_t i = 0; i < single.ring.size(); ++i)
                ASSERT_EQ (bits (block.ring[i]), bits (single.ring[i])) << pairs << " pairs, round " << round << ", ring " << i;
        }
    }
}

TEST (HalfBandFir, ABlockAfterASingleCallTakesTheSoundItLeftInTheRing)
{
    // A ring that silence left empty, then one pair through decimate: the silence that follows in
    // a block must ring out what that pair left, as single calls do.
    const auto bits = [] (float x) { return std::bit_cast<std::uint32_t> (x); };
    HalfBandFir single, mixed;
    std::vector<float> silence (32, 0.0f), expected (16), got (16);

    mixed.decimateBlock (silence.data(), 16, got.data());
    single.decimateBlock (silence.data(), 16, expected.data());
    EXPECT_EQ (bits (single.decimate (1.0f, -0.5f)), bits (mixed.decimate (1.0f, -0.5f)));

    for (int n = 0; n < 16; ++n)
        expected[(size_t) n] = single.decimate (0.0f, 0.0f);

    mixed.decimateBlock (silence.data(), 16, got.data());

    for (int n = 0; n < 16; ++n)
        ASSERT_EQ (bits (got[(size_t) n]), bits (expected[(size_t) n])) << "output " << n;
}
