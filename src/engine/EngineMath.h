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

/** The soft saturator used throughout the voice and chain: c (c^2 + 27) / (9 c^2 + 27),
    input clamped to -3..3 first so no state can run away. */
inline float saturate (float v) noexcept
{
    const auto c = v < -3.0f ? -3.0f : (v > 3.0f ? 3.0f : v);
    const auto c2 = c * c;
    return c * (c2 + 27.0f) / (9.0f * c2 + 27.0f);
}

} // namespace vyra::enginemath
