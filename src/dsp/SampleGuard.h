#pragma once

// Keeps a non-finite sample or setting out of the states that remember it (delay lines, filters) in the
// audio-thread effects: the sample is replaced by silence so the effect recovers within its tail.

#include <cmath>

namespace vyra
{

inline float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

/** Clamps a setting to low..high; a NaN reads as low, so it never reaches a smoothed or filter state. */
template <typename T>
T clampSetting (T value, T low, T high) noexcept
{
    return value >= low ? (value < high ? value : high) : low;
}

} // namespace vyra
