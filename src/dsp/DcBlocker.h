#pragma once

// The DC blocker at the end of both engines' output buses: y = x - x' + 0.9995 y'. A plain record
// of its two states with an inline step; audio thread.

#include "dsp/InstructionSet.h"

#include <cmath>

namespace vyra::dsp
{
inline namespace VYRA_SIMD_ISA
{

struct DcBlocker
{
    float in = 0.0f;  // the previous input
    float out = 0.0f; // the previous output

    /** Blocks DC in one sample, in place. A result that is not finite would stay in the state for
        good, so the blocker starts afresh instead and the sample leaves as 0: returns false then. */
    bool process (float& sample) noexcept
    {
        const auto y = sample - in + 0.9995f * out;

        if (! std::isfinite (y))
        {
            reset();
            sample = 0.0f;
            return false;
        }

        in = sample;
        out = y;
        sample = y;
        return true;
    }

    void reset() noexcept { in = out = 0.0f; }
};

} // namespace VYRA_SIMD_ISA
} // namespace vyra::dsp
