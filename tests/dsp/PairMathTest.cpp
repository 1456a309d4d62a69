// exp, sin and tanh of two lanes (dsp/PairMath.h) against the library's double functions: within
// their error bounds over the ranges SPACE and HEAT use and beyond, and the floats taken from
// them the library's floats (a quadrant, scale, sign or coefficient slip shows as thousands of
// misses, rounding as none or a few).
#include "dsp/PairMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

namespace
{
enum Function : int
{
    expFunction,
    sinFunction,
    tanhFunction
};

struct PairMathCase
{
    const char* name;
    Function function;
    double lo, hi;
    double bound; // of the error: relative, but absolute for sin (its result crosses zero)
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

        if (kase.function == sinFunction)
            vyra::dsp::sinOfTwo (x, y);
        else if (kase.function == tanhFunction)
            vyra::dsp::tanhOfTwo (x, y);
        else
            vyra::dsp::expOfTwo (x, y);

        for (int k = 0; k < 2; ++k)
        {
            const auto expected = kase.function == sinFunction    ? std::sin (x[k])
                                  : kase.function == tanhFunction ? std::tanh (x[k])
                                                                  : std::exp (x[k]);
            const auto scale = kase.function == sinFunction || expected == 0.0 ? 1.0 : std::abs (expected);
            const auto error = std::abs (y[k] - expected) / scale;
            worst = std::max (worst, error);
            floatMisses += static_cast<float> (y[k]) != static_cast<float> (expected) ? 1 : 0;
        }
    }

    EXPECT_LE (worst, kase.bound);
    EXPECT_LE (floatMisses, count / 100000);
}

INSTANTIATE_TEST_SUITE_P (Ranges, PairMathMatchesLibrary,
                          ::testing::Values (PairMathCase { "spaceLineGains", expFunction, -40.0, 0.0, 4.0 * DBL_EPSILON },
                                             PairMathCase { "expNearZero", expFunction, -1.0e-6, 1.0e-6, 4.0 * DBL_EPSILON },
                                             PairMathCase { "expWholeRange", expFunction, -708.0, 708.0, 4.0 * DBL_EPSILON },
                                             PairMathCase { "spaceFirstLfo", sinFunction, 0.0, 6.283185307179586, 4.0 * DBL_EPSILON },
                                             PairMathCase { "spaceSecondLfo", sinFunction, 1.1, 1.1 + 1.53 * 6.283185307179586, 4.0 * DBL_EPSILON },
                                             PairMathCase { "sinNegative", sinFunction, -20.0, 0.0, 4.0 * DBL_EPSILON },
                                             PairMathCase { "sinFarOut", sinFunction, 1.0e3, 1.0e5, 4.0 * DBL_EPSILON },
                                             PairMathCase { "heatDriven", tanhFunction, -8.0, 8.0, 2.0e-13 },
                                             PairMathCase { "tanhAroundTheSeries", tanhFunction, -0.004, 0.004, 2.0e-13 },
                                             PairMathCase { "tanhSaturated", tanhFunction, 15.0, 40.0, 2.0e-13 }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (PairMath, ExactWhereTheLibraryIsAndBothLanesApart)
{
    // e^0 = 1, sin 0 = 0 and tanh 0 = 0 exactly, quadrant boundaries and tanh keep their signs,
    // and the two lanes never mix.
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

    const double odd[2] = { 0.0, -0.3 };
    double t[2];
    vyra::dsp::tanhOfTwo (odd, t);
    EXPECT_EQ (t[0], 0.0);
    EXPECT_DOUBLE_EQ (t[1], std::tanh (-0.3));

    // Past the normal range the argument is clamped, so no lane overflows or goes to zero.
    const double far[2] = { 1000.0, -1000.0 };
    vyra::dsp::expOfTwo (far, e);
    EXPECT_TRUE (std::isfinite (e[0]));
    EXPECT_GT (e[1], 0.0);

    // A value that is not a number stays one (SPACE and the chain recover from it downstream);
    // a clamp that swallowed it would hand on a finite gain or shape instead.
    const double notANumber[2] = { std::nan (""), 0.5 };

    for (auto* function : { &vyra::dsp::expOfTwo, &vyra::dsp::sinOfTwo, &vyra::dsp::tanhOfTwo })
    {
        double y[2];
        function (notANumber, y);
        EXPECT_TRUE (std::isnan (y[0]));
        EXPECT_TRUE (std::isfinite (y[1]));
    }
}
} // namespace
