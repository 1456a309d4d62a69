#pragma once
// How far a clock position (in beats, or in turns of a figure) may lie and still be moved by the
// shortest step the instrument takes: beyond it a double no longer holds a step's fraction. A
// host's song position beyond it counts as none, and an own clock that a tempo of nonsense ran
// that far starts over, rather than stand still for good. Any thread.

#include <cmath>

namespace vyra::dsp
{

inline constexpr double furthestClockPosition = 1.0e15;

/** `position` while a step still moves it (or while it lies within a clock's own `furthest`);
    0 (the clock starts over) beyond, or when it is not a number. */
inline double clockInReach (double position, double furthest = furthestClockPosition) noexcept
{
    return std::abs (position) < furthest ? position : 0.0;
}

} // namespace vyra::dsp
