#pragma once

// The two waveshapers both engines use: the odd rational saturator of the filters, delays and
// feedback paths, and the soft clip that keeps an output bus below full scale. Pure inline
// functions, any thread (the voice kernel mirrors saturate lane by lane).

#include "dsp/InstructionSet.h"

#include <cmath>

namespace vyra::dsp
{
inline namespace VYRA_SIMD_ISA
{

/** c (c^2 + 27) / (9 c^2 + 27) with the input clamped to -3..3 first: odd and smooth, exactly
    +-1 from +-3 on, so no state that runs through it can run away. */
inline float saturate (float v) noexcept
{
    const auto c = v < -3.0f ? -3.0f : (v > 3.0f ? 3.0f : v);
    const auto c2 = c * c;
    return c * (c2 + 27.0f) / (9.0f * c2 + 27.0f);
}

/** Unchanged up to 0.9, then 0.9 + 0.1 tanh ((|y| - 0.9) x 10), signed: always below 1. */
inline float softClip (float y) noexcept
{
    const auto magnitude = std::abs (y);

    if (magnitude <= 0.9f)
        return y;

    return std::copysign (0.9f + 0.1f * std::tanh ((magnitude - 0.9f) * 10.0f), y);
}

} // namespace VYRA_SIMD_ISA
} // namespace vyra::dsp
