#pragma once

// Band-limited naive waves for both engines' oscillators: the polyBLEP residual that smooths a
// wave's jump, and the saw, triangle and pulse built with it. Pure inline functions, audio thread
// (the voice kernel mirrors them lane by lane).
//
// The residual needs the phase measured in increments (x / dt). THE TALVEN's voices multiply by an
// inverse worked out once a chunk, the winds' oscillators divide where they need it; either way the
// arithmetic is this one, and each caller keeps its own rounding.

#include "dsp/InstructionSet.h"

#include <cmath>

namespace vyra::dsp
{
inline namespace VYRA_SIMD_ISA
{

/** x / dt by a division. */
struct DividedBy
{
    double dt;
    double operator() (double x) const noexcept { return x / dt; }
};

/** x / dt as x times a precomputed 1 / dt (0 when dt is not above 0). */
struct TimesInverse
{
    double inverse;
    double operator() (double x) const noexcept { return x * inverse; }
};

/** 1 / dt, or 0 for an oscillator that stands still (dt not above 0). */
inline double inverseIncrement (double dt) noexcept { return dt > 0.0 ? 1.0 / dt : 0.0; }

/** The polyBLEP correction at phase t (0..1) for an increment dt: non-zero only within one
    increment of the wrap; `perIncrement` turns a phase distance into increments. */
template <typename PerIncrement>
inline double polyBlep (double t, double dt, PerIncrement perIncrement) noexcept
{
    if (t < dt)
    {
        const auto z = perIncrement (t);
        return 2.0 * z - z * z - 1.0;
    }

    if (t > 1.0 - dt)
    {
        const auto z = perIncrement (t - 1.0);
        return z * z + 2.0 * z + 1.0;
    }

    return 0.0;
}

inline double polyBlep (double t, double dt) noexcept { return polyBlep (t, dt, DividedBy { dt }); }

/** A band-limited saw from -1 to 1 at phase t. */
template <typename PerIncrement>
inline double sawWave (double t, double dt, PerIncrement perIncrement) noexcept
{
    return (2.0 * t - 1.0) - polyBlep (t, dt, perIncrement);
}

/** The saw with the phase distance divided by dt where the correction needs it. */
inline double sawWave (double t, double dt) noexcept { return sawWave (t, dt, DividedBy { dt }); }

/** A triangle from -1 (at 0.5) to 1 (at 0 and 1): continuous, so it needs no correction. */
inline double triangleWave (double t) noexcept
{
    return 4.0 * std::abs (t - 0.5) - 1.0;
}

/** A band-limited pulse of width w (0..1) at phase t, centred so that it carries no DC. */
template <typename PerIncrement>
inline double pulseWave (double t, double dt, double width, PerIncrement perIncrement) noexcept
{
    auto t2 = t - width;

    if (t2 < 0.0)
        t2 += 1.0;

    return polyBlep (t, dt, perIncrement) + (t < width ? 1.0 : -1.0) - polyBlep (t2, dt, perIncrement) - (2.0 * width - 1.0);
}

/** The pulse with the phase distance divided by dt where the correction needs it. */
inline double pulseWave (double t, double dt, double width) noexcept { return pulseWave (t, dt, width, DividedBy { dt }); }

} // namespace VYRA_SIMD_ISA
} // namespace vyra::dsp
