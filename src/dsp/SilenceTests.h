#pragma once

// What the stages' short paths for silence ask of their samples and states. A zero's sign is
// kept apart where it matters: a stage whose state is +0 can give +0 out of a -0 in, so "at rest"
// means +0 bit for bit, while a sample is silent as a zero of either sign where the stage's
// result does not depend on it. Plain inline functions; audio thread.

#include <bit>
#include <cstdint>

namespace vyra::dsp
{

/** How near zero a tail may die away before a stage ends it at +0: -200 dB, far below anything a
    converter can play. Flushing denormals to zero stalls a decaying recursion a few 1e-38 from
    zero, so without an end a stage that has played would never come to rest. */
inline constexpr float tailFloor = 1.0e-10f;

/** The magnitude's bits of x within the floor: |x| <= tailFloor (false for a NaN). Also true of
    the or'ed bits of several values, each of which is then within it. */
inline bool withinTailFloor (std::uint32_t bits) noexcept
{
    return (bits & 0x7fffffffu) <= std::bit_cast<std::uint32_t> (tailFloor);
}

inline bool withinTailFloor (float x) noexcept
{
    return withinTailFloor (std::bit_cast<std::uint32_t> (x));
}

/** True for +0 only (not -0, not a denormal). */
inline bool isPositiveZero (float x) noexcept
{
    return std::bit_cast<std::uint32_t> (x) == 0;
}

/** True when every one of `count` samples is +0, bit for bit. */
inline bool allPositiveZero (const float* samples, int count) noexcept
{
    std::uint32_t bits = 0;

    for (int i = 0; i < count; ++i)
        bits |= std::bit_cast<std::uint32_t> (samples[i]);

    return bits == 0;
}

/** True when every one of `count` samples is a zero of either sign. */
inline bool allZero (const float* samples, int count) noexcept
{
    std::uint32_t bits = 0;

    for (int i = 0; i < count; ++i)
        bits |= std::bit_cast<std::uint32_t> (samples[i]) << 1; // the sign bit leaves

    return bits == 0;
}

} // namespace vyra::dsp
