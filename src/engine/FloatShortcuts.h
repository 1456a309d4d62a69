// (float) std::sin and (float) std::exp where they are called often with slowly moving arguments
// (SPACE's LFO and line gains): a short polynomial gives the same float whenever every value
// within its error of the library's result rounds to the same float, and the library function
// is called otherwise, so the floats are exactly those of the library calls. Pure inline
// functions; audio thread.
#pragma once

#include <cmath>

namespace vyra::floatshortcuts
{

/** v as a float, when every value within bound of v rounds to that same float. */
inline bool roundsAlike (double v, double bound, float& out) noexcept
{
    // Rounding never reverses order, so the ends of the interval agreeing settles everything between.
    const auto low = static_cast<float> (v - bound);
    out = low;
    return low == static_cast<float> (v + bound);
}

/** sin (theta) for 0 <= theta < 12, within 4e-16: theta is brought to |r| <= pi/4 about the
    nearest multiple k of pi/2 (pi/2 in two parts: k times the first is exact, so r is), then the
    Taylor series of sin or cos to beyond double precision. */
inline double sineNear (double theta) noexcept
{
    constexpr double halfPiHigh = 1.57079632673412561417e+00; // 33 significant bits
    constexpr double halfPiLow = 6.07710050650619224932e-11;  // pi/2 - halfPiHigh
    const auto k = static_cast<int> (theta * 0.63661977236758134308 + 0.5);
    const auto r = (theta - k * halfPiHigh) - k * halfPiLow;
    const auto r2 = r * r;

    if ((k & 1) == 0)
    {
        const auto series = -1.0 / 6.0 + r2 * (1.0 / 120.0 + r2 * (-1.0 / 5040.0 + r2 * (1.0 / 362880.0 + r2 * (-1.0 / 39916800.0 + r2 * (1.0 / 6227020800.0 + r2 * (-1.0 / 1307674368000.0 + r2 * (1.0 / 355687428096000.0)))))));
        const auto sine = r + r * r2 * series;
        return (k & 2) == 0 ? sine : -sine;
    }

    const auto series = -0.5 + r2 * (1.0 / 24.0 + r2 * (-1.0 / 720.0 + r2 * (1.0 / 40320.0 + r2 * (-1.0 / 3628800.0 + r2 * (1.0 / 479001600.0 + r2 * (-1.0 / 87178291200.0 + r2 * (1.0 / 20922789888000.0)))))));
    const auto cosine = 1.0 + r2 * series;
    return (k & 2) == 0 ? cosine : -cosine;
}

/** Exactly (float) std::sin (theta). */
inline float sineAsFloat (double theta) noexcept
{
    float result;

    if (theta >= 0.0 && theta < 12.0 && roundsAlike (sineNear (theta), 2.0e-15, result))
        return result;

    return static_cast<float> (std::sin (theta));
}

/** Exactly (float) std::exp (x), for a caller that keeps baseExp = std::exp (baseX) for a nearby
    baseX (start it with baseX NaN): exp (x) = baseExp exp (x - baseX), the second factor from its
    series (within 4e-16 with the rest) while x - baseX stays within 0.03; further away, x becomes
    the new base. */
inline float expAsFloat (double x, double& baseX, double& baseExp) noexcept
{
    const auto r = x - baseX;

    if (r >= -0.03 && r <= 0.03)
    {
        const auto series = 1.0 + r * (1.0 + r * (0.5 + r * (1.0 / 6.0 + r * (1.0 / 24.0 + r * (1.0 / 120.0 + r * (1.0 / 720.0 + r * (1.0 / 5040.0)))))));
        const auto value = baseExp * series;
        float result;

        if (roundsAlike (value, value * 4.0e-15, result))
            return result;

        return static_cast<float> (std::exp (x));
    }

    baseX = x;
    baseExp = std::exp (x);
    return static_cast<float> (baseExp);
}

} // namespace vyra::floatshortcuts
