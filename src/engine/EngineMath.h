// Small numeric helpers shared by THE TALVEN's rendering, lanes and output chain.
// Pure inline functions, safe on any thread.
#pragma once

#include <cmath>

namespace vyra::enginemath
{

/** A choice or whole-number parameter as stored in a float frame: truncated toward zero
    (a value that is not finite reads as 0, so it can never index out of a table). */
inline int truncated (float value) noexcept
{
    if (! (std::abs (value) < 2.0e9f))
        return 0;

    return static_cast<int> (value);
}

/** The truncated value clamped to lo..hi. */
inline int choiceIn (float value, int lo, int hi) noexcept
{
    const auto v = truncated (value);
    return v < lo ? lo : (v > hi ? hi : v);
}

inline bool isOn (float value) noexcept { return value > 0.5f; }

} // namespace vyra::enginemath
