// Ranges and the conversions between plain values and 0..1.

#include "params/ParamTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace vyra
{
namespace
{

// The winds' rows begin at this very index, so loops that stop here cover 0..412 and leave the
// winds out of the skew set and the total of 33.
constexpr int numFilledRows = pidx::firstWindRow;

const auto& rowAt (int i) { return paramTable()[static_cast<size_t> (i)]; }

bool isFilled (int i) { return rowAt (i).id.isNotEmpty(); }

// The ranges run parallel to the table, so entry i has to describe row i. In a JUCE range an
// interval of 0 means no snapping, and with symmetricSkew off the skew bends the range from its
// minimum instead of outwards from its middle.
TEST (ParamRanges, OneRangePerRowWithoutSnapping)
{
    const auto& ranges = paramRanges();
    ASSERT_EQ (ranges.size(), static_cast<size_t> (numParams));

    for (int i = 0; i < numParams; ++i)
    {
        const auto& range = ranges[static_cast<size_t> (i)];
        EXPECT_EQ (range.start, rowAt (i).minimum) << i;
        EXPECT_EQ (range.end, rowAt (i).maximum) << i;
        EXPECT_EQ (range.interval, 0.0f) << i;
        EXPECT_FALSE (range.symmetricSkew) << i;
    }
}

// A skew is ln(0.5) / ln(p), where p is the centre's share of the range, so that p raised to the
// skew gives 0.5. Glide is the easiest to follow: 250 in 0..2000 is 1/8, and 1/8 to the power 1/3
// is 1/2. Output has its centre above the middle, at 24/36, which puts its skew over 1.
TEST (ParamRanges, SkewExamples)
{
    const std::pair<int, float> examples[] {
        { pidx::cutoff, 0.21955879f },
        { pidx::tempo, 0.66025203f },
        { pidx::glide, 0.33333334f },
        { pidx::env1Attack, 0.19758052f },
        { pidx::env3Attack, 0.19758052f },
        { pidx::env2Decay, 0.21517764f },
        { pidx::env3Release, 0.21517764f },
        { pidx::output, 1.7095115f },
    };

    for (const auto& [index, skew] : examples)
        EXPECT_FLOAT_EQ (paramRanges()[static_cast<size_t> (index)].skew, skew) << index;
}

TEST (ParamRanges, OnlyTheseRowsAreSkewed)
{
    // Centres of 0 on ranges symmetric about 0 give a skew of exactly 1.
    const std::set<int> skewed { pidx::cutoff, pidx::highPass, pidx::heatTone,
                                 pidx::env1Attack, pidx::env1Decay, pidx::env1Release,
                                 pidx::env2Attack, pidx::env2Decay, pidx::env2Release,
                                 pidx::env3Attack, pidx::env3Decay, pidx::env3Release,
                                 pidx::glide, pidx::tapsTone, pidx::spaceDecay, pidx::output, pidx::tempo };

    int centredInside = 0;

    for (int i = 0; i < numFilledRows; ++i)
    {
        const auto& row = rowAt (i);
        // The comparison works both ways: a listed row with a skew of 1 fails, and so does an
        // unlisted row with any other skew.
        EXPECT_EQ (paramRanges()[static_cast<size_t> (i)].skew != 1.0f, skewed.count (i) == 1) << i;

        // The strict comparisons leave out rows whose centre lies on an end, such as swing with a
        // centre of 0 on 0..0.75.
        if (row.kind == ParamKind::Float && row.minimum < row.skewCentre && row.skewCentre < row.maximum)
            ++centredInside;
    }

    // the 17 above and the 16 float rows centred on 0 inside a range symmetric about it
    EXPECT_EQ (centredInside, 33);
}

TEST (ParamRanges, SkewRuleAppliesToFloatRowsOnly)
{
    EXPECT_EQ (skewForRow (makeFloatParam ("a", "A", 0.0f, 10.0f, 0.0f, "", 0.0f)), 1.0f);  // centre at the minimum
    EXPECT_EQ (skewForRow (makeFloatParam ("a", "A", 0.0f, 10.0f, 0.0f, "", 10.0f)), 1.0f); // at the maximum
    EXPECT_EQ (skewForRow (makeFloatParam ("a", "A", 0.0f, 10.0f, 0.0f, "", 12.0f)), 1.0f); // outside
    EXPECT_EQ (skewForRow (makeFloatParam ("a", "A", -1.0f, 1.0f, 0.0f, "", 0.0f)), 1.0f);  // symmetric about 0
    EXPECT_NE (skewForRow (makeFloatParam ("a", "A", 0.0f, 10.0f, 0.0f, "", 2.0f)), 1.0f);

    // makeIntParam leaves the centre at 0, so one is set by hand. The float row just above has the
    // same range and centre and does get a skew; the kind alone keeps this one linear.
    auto whole = makeIntParam ("b", "B", 0, 10, 0, "");
    whole.skewCentre = 2.0f;
    EXPECT_EQ (skewForRow (whole), 1.0f);
}

//==============================================================================
TEST (Conversions, RoundTripEveryFilledRow)
{
    const float fractions[] = { 0.0f, 0.05f, 0.25f, 0.5f, 0.75f, 0.95f, 1.0f };

    for (int i = 0; i < numParams; ++i)
    {
        if (! isFilled (i))
            continue;

        const auto& row = rowAt (i);
        const float span = row.maximum - row.minimum;

        // Fractions get a fixed tolerance, while the one for values below grows with the span:
        // about 0.16 Hz for cutoff, 0.00001 for a toggle.
        for (float f : fractions)
            EXPECT_NEAR (toNormalised (i, fromNormalised (i, f)), f, 2.0e-5f) << "row " << i << " fraction " << f;

        for (float v : { row.minimum, row.defaultValue, row.maximum })
            EXPECT_NEAR (fromNormalised (i, toNormalised (i, v)), v, 1.0e-5f * span) << "row " << i << " value " << v;
    }
}

TEST (Conversions, SkewCentresSitAtTheMiddle)
{
    for (int i = 0; i < numParams; ++i)
    {
        const auto& row = rowAt (i);

        // A centre on or beyond an end gives no skew, so 0.5 then maps to the plain middle of the
        // range: 0.375 for swing, not its centre of 0.
        if (! isFilled (i) || row.kind != ParamKind::Float || ! (row.minimum < row.skewCentre && row.skewCentre < row.maximum))
            continue;

        EXPECT_NEAR (toNormalised (i, row.skewCentre), 0.5f, 1.0e-6f) << i;
        EXPECT_NEAR (fromNormalised (i, 0.5f), row.skewCentre, 1.0e-5f * (row.maximum - row.minimum)) << i;
    }
}

TEST (Conversions, NumericExamples)
{
    EXPECT_NEAR (fromNormalised (pidx::cutoff, 0.5f), 700.0f, 0.01f);
    EXPECT_NEAR (fromNormalised (pidx::tempo, 0.5f), 110.0f, 0.001f);
    EXPECT_NEAR (fromNormalised (pidx::output, 0.5f), 0.0f, 1.0e-4f);
    EXPECT_NEAR (toNormalised (pidx::output, 0.0f), 0.5f, 1.0e-6f);
    EXPECT_NEAR (toNormalised (pidx::output, 6.0f), 0.7322f, 1.0e-4f);
    EXPECT_NEAR (toNormalised (pidx::cutoff, 1400.0f), 0.5841f, 1.0e-4f);
    // The way back is start + span * f^(1 / skew). As 0.25 is 0.5 squared, the centre's share is
    // squared too: 0.04255 * 0.04255 * 15980 + 20 = 48.94.
    EXPECT_NEAR (fromNormalised (pidx::cutoff, 0.25f), 48.94f, 0.01f);
}

// Conversions return values between the steps of whole-number, toggle and choice rows, so a caller
// that needs a step has to round the result itself.
TEST (Conversions, LinearRowsAreNotSnapped)
{
    EXPECT_FLOAT_EQ (fromNormalised (pidx::lane1Length, 0.5f), 16.5f);  // whole number 1..32
    EXPECT_FLOAT_EQ (fromNormalised (pidx::osc1Pitch, 0.26f), -11.52f); // whole number -24..24
    EXPECT_FLOAT_EQ (fromNormalised (pidx::sync, 0.3f), 0.3f);          // toggle
    EXPECT_FLOAT_EQ (fromNormalised (pidx::lane1Dest, 0.5f), 30.5f);    // choice of 62
    EXPECT_FLOAT_EQ (fromNormalised (pidx::lfo1Target, 0.5f), 15.0f);   // choice of 31
    EXPECT_FLOAT_EQ (toNormalised (pidx::voiceMode, 3.5f), 0.5f);
    EXPECT_FLOAT_EQ (toNormalised (pidx::unison, 2.5f), 0.5f);

    // centred on 0 but linear
    EXPECT_FLOAT_EQ (toNormalised (pidx::swing, 0.375f), 0.5f);
    EXPECT_FLOAT_EQ (toNormalised (pidx::lane2Amount, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ (fromNormalised (pidx::split, 0.25f), -1.0f);
}

TEST (Conversions, IndexIsClamped)
{
    for (float x : { 0.0f, 0.3f, 0.8f, 1.0f })
    {
        EXPECT_EQ (toNormalised (-5, x), toNormalised (0, x));
        EXPECT_EQ (fromNormalised (-5, x), fromNormalised (0, x));
        EXPECT_EQ (toNormalised (700, x), toNormalised (numParams - 1, x));
        EXPECT_EQ (fromNormalised (700, x), fromNormalised (numParams - 1, x));
        // The extreme ints catch a clamp that first does arithmetic on the index, which could
        // overflow.
        EXPECT_EQ (toNormalised (std::numeric_limits<int>::min(), x), toNormalised (0, x));
        EXPECT_EQ (fromNormalised (std::numeric_limits<int>::max(), x), fromNormalised (numParams - 1, x));
    }
}

// Limiting has to come before the power, because a negative share raised to a fractional skew is
// NaN. The ends are compared exactly, so skewed rows must give back their limits without rounding
// error.
TEST (Conversions, ValueAndFractionAreClamped)
{
    for (int i : { pidx::swing, pidx::cutoff, pidx::output, pidx::lane1Length, pidx::lane1Dest, pidx::hold, pidx::tempo })
    {
        const auto& row = rowAt (i);
        EXPECT_EQ (toNormalised (i, row.minimum - 100.0f), 0.0f) << i;
        EXPECT_EQ (toNormalised (i, row.maximum + 100.0f), 1.0f) << i;
        EXPECT_EQ (toNormalised (i, -std::numeric_limits<float>::infinity()), 0.0f) << i;
        EXPECT_EQ (toNormalised (i, std::numeric_limits<float>::infinity()), 1.0f) << i;
        EXPECT_EQ (fromNormalised (i, -1.0f), row.minimum) << i;
        EXPECT_EQ (fromNormalised (i, 2.0f), row.maximum) << i;
    }
}

TEST (Conversions, NaNFallsToTheBottomOfTheRange)
{
    // NaN compares false with everything, so it can slip through a limit made of two comparisons.
    // EXPECT_EQ also catches a NaN result, as NaN does not equal itself.
    const float nan = std::numeric_limits<float>::quiet_NaN();

    EXPECT_EQ (toNormalised (pidx::cutoff, nan), 0.0f);
    EXPECT_EQ (fromNormalised (pidx::cutoff, nan), 20.0f);
    EXPECT_EQ (fromNormalised (pidx::output, nan), -24.0f);
}

} // namespace
} // namespace vyra
