#pragma once
// Helpers for the roll tests: a reference of the rolls' 48-bit generator written from its
// definition (multiply by 25214903917, add 11, keep 48 bits; a draw is bits 16..47), so the
// exact traces check the randomisers' draws against the definition rather than against the
// framework's generator they use; and a check that two generators stand at the same place.

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>

namespace vyra::test
{

struct ReferenceGenerator
{
    explicit ReferenceGenerator (std::int64_t seed) : state ((std::uint64_t) seed & mask) {}

    std::uint32_t draw()
    {
        state = (state * 25214903917ull + 11ull) & mask;
        return (std::uint32_t) (state >> 16);
    }

    /** The draw over 2^32, at most 1 - 2^-23. */
    float nextFloat()
    {
        const float r = (float) draw() * (1.0f / 4294967296.0f);
        return r < 1.0f ? r : 0.99999988f;
    }

    int nextInt (int n) { return (int) (((std::uint64_t) draw() * (std::uint64_t) n) >> 32); }

    static constexpr std::uint64_t mask = (1ull << 48) - 1;
    std::uint64_t state;
};

/** A generator for test run n whose first draws are well spread: seeds 0, 1, 2 ... as they
    are give first draws close to 0, which would bias a statistic. */
inline juce::Random mixedSeed (int n)
{
    return juce::Random ((juce::int64) (((juce::uint64) (n + 1) * (juce::uint64) 0x9E3779B97F4A7C15ull) >> 8));
}

/** True when `generator`'s next draw is the reference's next: both have taken as many draws. */
inline bool sameNextDraw (juce::Random& generator, ReferenceGenerator reference)
{
    return (std::uint32_t) generator.nextInt() == reference.draw();
}

/** True when a drawn value is a whole number. */
inline bool isWholeNumber (float v)
{
    return v == std::floor (v);
}

} // namespace vyra::test
