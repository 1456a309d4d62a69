#pragma once

// How both engines read a whole-number or choice setting out of a frame of floats: truncated
// toward zero, never undefined. Pure inline functions, any thread.

#include "dsp/InstructionSet.h"

namespace vyra::dsp
{
inline namespace VYRA_SIMD_ISA
{

/** The value truncated toward zero; a value that is not finite or lies beyond the int range
    reads as 0, so it can never index out of a table. */
inline int truncated (float value) noexcept
{
    return value > -2.0e9f && value < 2.0e9f ? static_cast<int> (value) : 0;
}

/** The truncated value clamped to lo..hi. */
inline int choiceIn (float value, int lo, int hi) noexcept
{
    const auto v = truncated (value);
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace VYRA_SIMD_ISA
} // namespace vyra::dsp
