// The polynomial shortcuts must give exactly the float the library functions give, wherever
// SPACE calls them: sines over the LFO's whole range of arguments (near zero crossings and the
// quadrant boundaries as well) and line gains round every base the decay times reach.
#include "engine/FloatShortcuts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace vyra::test
{

TEST (FloatShortcuts, SineGivesTheLibraryFloat)
{
    std::mt19937_64 random (7);
    std::uniform_real_distribution<double> anywhere (0.0, 12.0), near (-1.0e-9, 1.0e-9);
    std::vector<double> arguments;

    for (int i = 0; i < 2000000; ++i)
        arguments.push_back (anywhere (random));

    // Zero crossings and quadrant boundaries, where the series switch and floats are densest.
    for (int k = 0; k <= 7; ++k)
        for (int i = 0; i < 20000; ++i)
            arguments.push_back (std::max (0.0, k * std::numbers::pi / 2.0 + near (random)));

    for (const double theta : { 0.0, 1.1, 11.999999999, 12.0, 13.0, -0.5 })
        arguments.push_back (theta);

    for (const auto theta : arguments)
        ASSERT_EQ (floatshortcuts::sineAsFloat (theta), static_cast<float> (std::sin (theta))) << "theta " << theta;
}

TEST (FloatShortcuts, ExpGivesTheLibraryFloatRoundItsBase)
{
    std::mt19937_64 random (11);
    std::uniform_real_distribution<double> base (-8.0, 0.5), step (-0.002, 0.002);
    auto baseX = std::numeric_limits<double>::quiet_NaN();
    auto baseExp = 0.0;

    // Arguments that wander as a modulated line's do, now and then jumping to a new base.
    auto x = base (random);

    for (int i = 0; i < 2000000; ++i)
    {
        x = i % 5000 == 0 ? base (random) : x + step (random);
        ASSERT_EQ (floatshortcuts::expAsFloat (x, baseX, baseExp), static_cast<float> (std::exp (x))) << "x " << x;
    }
}

} // namespace vyra::test
