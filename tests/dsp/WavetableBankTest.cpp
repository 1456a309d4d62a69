#include "dsp/WavetableBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <vector>

using vyra::WavetableBank;

namespace
{
constexpr int cycle = WavetableBank::cycleLength;
constexpr double twoPi = 2.0 * std::numbers::pi;

// Harmonics 0..1024 of one stored cycle, scaled so that A sin (2 pi h x) shows as |bin h| = A.
std::vector<std::complex<double>> harmonicsOf (const float* cycleData)
{
    std::vector<std::complex<double>> a (cycle);

    for (int i = 0; i < cycle; ++i)
        a[(size_t) i] = cycleData[i];

    // Plain iterative radix-2 forward transform, independent of the bank's own.
    for (int i = 1, j = 0; i < cycle; ++i)
    {
        int bit = cycle >> 1;

        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        if (i < j)
            std::swap (a[(size_t) i], a[(size_t) j]);
    }

    for (int len = 2; len <= cycle; len <<= 1)
        for (int start = 0; start < cycle; start += len)
            for (int k = 0; k < len / 2; ++k)
            {
                const auto w = std::polar (1.0, -twoPi * k / len);
                const auto u = a[(size_t) (start + k)];
                const auto v = a[(size_t) (start + k + len / 2)] * w;
                a[(size_t) (start + k)] = u + v;
                a[(size_t) (start + k + len / 2)] = u - v;
            }

    std::vector<std::complex<double>> h (cycle / 2 + 1);

    for (size_t i = 0; i < h.size(); ++i)
        h[i] = a[i] * (2.0 / cycle);

    return h;
}

float peakOf (const float* data)
{
    float peak = 0.0f;

    for (int k = 0; k < cycle; ++k)
        peak = std::max (peak, std::abs (data[k]));

    return peak;
}

const float* cycleOf (int table, int frame, int level)
{
    return vyra::wavetableBank().level (table, frame, level);
}
} // namespace

TEST (WavetableBank, EveryFramePeaksAt095AndWrapsAround)
{
    const auto& bank = vyra::wavetableBank();
    ASSERT_EQ (bank.data.size(), (size_t) 1442496);

    for (int t = 0; t < WavetableBank::numTables; ++t)
        for (int f = 0; f < WavetableBank::numFrames; ++f)
        {
            EXPECT_NEAR (peakOf (cycleOf (t, f, 0)), 0.95f, 1.0e-6f) << "table " << t << " frame " << f;

            for (int level = 0; level < WavetableBank::numLevels; ++level)
            {
                const float* data = cycleOf (t, f, level);
                EXPECT_EQ (data[cycle], data[0]) << "table " << t << " frame " << f << " level " << level;
                EXPECT_EQ (data, bank.data.data() + ((t * 8 + f) * 11 + level) * 2049);
            }
        }

    // Dropping harmonics can raise the peak a little.
    EXPECT_NEAR (peakOf (cycleOf (WavetableBank::harmonic, 0, 10)), 0.955f, 0.001f);
}

TEST (WavetableBank, EachLevelKeepsTheFullLevelsHarmonicsUpToItsLimitAndNothingAbove)
{
    // Every level uses the frame's level-0 gain, so its partials match level 0 up to its limit; level 10
    // is thereby a single sine of the fundamental at the same scale.
    for (int t = 0; t < WavetableBank::numTables; ++t)
        for (int f = 0; f < WavetableBank::numFrames; ++f)
        {
            const auto full = harmonicsOf (cycleOf (t, f, 0));
            EXPECT_LT (std::abs (full[0]), 1.0e-5) << "DC in table " << t << " frame " << f;
            EXPECT_LT (std::abs (full[1024]), 1.0e-5) << "Nyquist in table " << t << " frame " << f;

            for (int level = 1; level < WavetableBank::numLevels; ++level)
            {
                const auto part = harmonicsOf (cycleOf (t, f, level));
                const int top = WavetableBank::highestHarmonic (level);
                double worstInside = 0.0, worstAbove = 0.0;

                for (int h = 0; h <= 1024; ++h)
                {
                    if (h >= 1 && h <= top)
                        worstInside = std::max (worstInside, std::abs (part[(size_t) h] - full[(size_t) h]));
                    else
                        worstAbove = std::max (worstAbove, std::abs (part[(size_t) h]));
                }

                EXPECT_LT (worstInside, 2.0e-6) << "table " << t << " frame " << f << " level " << level;
                EXPECT_LT (worstAbove, 2.0e-6) << "table " << t << " frame " << f << " level " << level;
            }
        }

    EXPECT_EQ (WavetableBank::highestHarmonic (0), 1023);
    EXPECT_EQ (WavetableBank::highestHarmonic (1), 512);
    EXPECT_EQ (WavetableBank::highestHarmonic (10), 1);
}

TEST (WavetableBank, RecipesShowInTheSpectra)
{
    // NARROW frame 0 is a square: no even harmonics.
    {
        const auto h = harmonicsOf (cycleOf (WavetableBank::narrow, 0, 0));
        double worstEven = 0.0;

        for (int k = 2; k <= 1022; k += 2)
            worstEven = std::max (worstEven, std::abs (h[(size_t) k]));

        EXPECT_LT (worstEven, 2.0e-6);
        EXPECT_GT (std::abs (h[3]), 0.2 * std::abs (h[1]));
    }

    // HOLLOW frame 0 has odd harmonics only; by frame 7 the even ones come in.
    {
        EXPECT_LT (std::abs (harmonicsOf (cycleOf (WavetableBank::hollow, 0, 0))[2]), 2.0e-6);
        const auto h7 = harmonicsOf (cycleOf (WavetableBank::hollow, 7, 0));
        EXPECT_NEAR (std::abs (h7[2]) / std::abs (h7[1]), 0.55 / 2.0, 1.0e-4);
    }

    // HARMONIC ends on a saw: harmonic h at 1/h of the fundamental.
    {
        const auto h = harmonicsOf (cycleOf (WavetableBank::harmonic, 7, 0));

        for (int k : { 2, 3, 10, 100 })
            EXPECT_NEAR (std::abs (h[(size_t) k]) / std::abs (h[1]), 1.0 / k, 1.0e-4) << "harmonic " << k;
    }

    // STEPS: K steps sampled from a sine hold only harmonics 1 and K n +- 1; K = 16, 14, 12, 10, 9, 7, 5, 3.
    const int stepsPerFrame[8] = { 16, 14, 12, 10, 9, 7, 5, 3 };

    for (int f = 0; f < 8; ++f)
    {
        const auto h = harmonicsOf (cycleOf (WavetableBank::steps, f, 0));
        const int k = stepsPerFrame[f];
        double inside = 0.0, outside = 0.0;

        for (int n = 1; n <= 1023; ++n)
        {
            const double e = std::norm (h[(size_t) n]);

            if (n % k == 1 || n % k == k - 1)
                inside += e;
            else
                outside += e;
        }

        EXPECT_LT (outside, 1.0e-3 * inside) << "frame " << f;
    }
}

TEST (WavetableBank, UndertoneFrameZeroIsTheGivenSum)
{
    // sin 1 + 0.15 (0.55 sin 2 + 0.35 sin 3 + 0.25 sin 4 + 0.18 sin 6 + 0.12 sin 8), scaled to peak at 0.95.
    std::vector<double> expected (cycle);
    double peak = 0.0;

    for (int k = 0; k < cycle; ++k)
    {
        const double x = twoPi * k / cycle;
        // clang-format off
        expected[(size_t) k] = std::sin (x)
                             + 0.15 * (0.55 * std::sin (2 * x) + 0.35 * std::sin (3 * x) + 0.25 * std::sin (4 * x)
                                       + 0.18 * std::sin (6 * x) + 0.12 * std::sin (8 * x));
        // clang-format on
        peak = std::max (peak, std::abs (expected[(size_t) k]));
    }

    const float* data = cycleOf (WavetableBank::undertone, 0, 0);

    for (int k = 0; k < cycle; ++k)
        ASSERT_NEAR (data[k], 0.95 * expected[(size_t) k] / peak, 1.0e-6) << "entry " << k;
}

TEST (WavetableBank, StepsLastFrameHoldsThreeFlatSteps)
{
    const float* data = cycleOf (WavetableBank::steps, 7, 0);
    float means[3];

    for (int step = 0; step < 3; ++step)
    {
        // The middle half of each step, away from the band-limiting ripple at its edges.
        const int from = step * cycle / 3 + cycle / 12, to = (step + 1) * cycle / 3 - cycle / 12;
        float lo = data[from], hi = data[from], sum = 0.0f;

        for (int k = from; k < to; ++k)
        {
            lo = std::min (lo, data[k]);
            hi = std::max (hi, data[k]);
            sum += data[k];
        }

        means[step] = sum / (float) (to - from);
        EXPECT_LT (hi - lo, 0.005f) << "step " << step;
    }

    // A sine held at 60, 180 and 300 degrees: +s, 0, -s.
    EXPECT_GT (means[0], 0.9f);
    EXPECT_NEAR (means[1], 0.0f, 0.01f);
    EXPECT_NEAR (means[2], -means[0], 0.01f);
}

TEST (WavetableBank, TwoBuildsAreBitIdentical)
{
    WavetableBank second;
    vyra::buildWavetableBank (second);
    const auto& first = vyra::wavetableBank();

    ASSERT_EQ (second.data.size(), first.data.size());
    EXPECT_EQ (std::memcmp (second.data.data(), first.data.data(), first.data.size() * sizeof (float)), 0);
}
