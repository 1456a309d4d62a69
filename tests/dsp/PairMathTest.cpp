// exp and sin of two lanes (dsp/PairMath.h) against the library: within a few double ulps over
// the ranges SPACE uses and beyond, and the floats taken from them the library's floats (a
// quadrant, scale or coefficient slip shows as thousands of misses, rounding as none or a few).
#include "dsp/PairMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

namespace
{
struct PairMathCase
{
    const char* name;
    bool isSin;
    double lo, hi;
};

class PairMathMatchesLibrary : public ::testing::TestWithParam<PairMathCase>
{
};

TEST_P (PairMathMatchesLibrary, WithinUlpsAndAsFloats)
{
    const auto& kase = GetParam();
    std::mt19937_64 rng (7);
    std::uniform_real_distribution<double> dist (kase.lo, kase.hi);
    constexpr int count = 100000;
    double worst = 0.0;
    int floatMisses = 0;

    for (int i = 0; i < count; i += 2)
    {
        const double x[2] = { dist (rng), dist (rng) };
        double y[2];

        if (kase.isSin)
            vyra::dsp::sinOfTwo (x, y);
        else
            vyra::dsp::expOfTwo (x, y);

        for (int k = 0; k < 2; ++k)
        {
            const auto expected = kase.isSin ? std::sin (x[k]) : std::exp (x[k]);
            // sin: absolute error (the result crosses zero); exp: relative error.
            const auto error = std::abs (y[k] - expected) / (kase.isSin ? 1.0 : expected);
            worst = std::max (worst, error);
            floatMisses += static_cast<float> (y[k]) != static_cast<float> (expected) ? 1 : 0;
        }
    }

    EXPECT_LE (worst, 4.0 * DBL_EPSILON);
    EXPECT_LE (floatMisses, count / 100000);
}

INSTANTIATE_TEST_SUITE_P (Ranges, PairMathMatchesLibrary,
                          ::testing::Values (PairMathCase { "spaceLineGains", false, -40.0, 0.0 },
                                             PairMathCase { "expNearZero", false, -1.0e-6, 1.0e-6 },
                                             PairMathCase { "expWholeRange", false, -708.0, 708.0 },
                                             PairMathCase { "spaceFirstLfo", true, 0.0, 6.283185307179586 },
                                             PairMathCase { "spaceSecondLfo", true, 1.1, 1.1 + 1.53 * 6.283185307179586 },
                                             PairMathCase { "sinNegative", true, -20.0, 0.0 },
                                             PairMathCase { "sinFarOut", true, 1.0e3, 1.0e5 }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (PairMath, ExactWhereTheLibraryIsAndBothLanesApart)
{
    // e^0 = 1 and sin 0 = 0 exactly, quadrant boundaries keep their signs, and the two lanes
    // never mix.
    const double x[2] = { 0.0, -2.0 };
    double e[2], s[2];
    vyra::dsp::expOfTwo (x, e);
    vyra::dsp::sinOfTwo (x, s);
    EXPECT_EQ (e[0], 1.0);
    EXPECT_DOUBLE_EQ (e[1], std::exp (-2.0));
    EXPECT_EQ (s[0], 0.0);
    EXPECT_DOUBLE_EQ (s[1], std::sin (-2.0));

    const double quarter[2] = { 1.5707963267948966, 4.71238898038469 };
    vyra::dsp::sinOfTwo (quarter, s);
    EXPECT_EQ (s[0], 1.0);
    EXPECT_EQ (s[1], -1.0);

    // Past the normal range the argument is clamped, so no lane overflows or goes to zero.
    const double far[2] = { 1000.0, -1000.0 };
    vyra::dsp::expOfTwo (far, e);
    EXPECT_TRUE (std::isfinite (e[0]));
    EXPECT_GT (e[1], 0.0);
}
} // namespace
