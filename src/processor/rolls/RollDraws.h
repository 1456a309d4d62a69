#pragma once
// The draws every roll of the RANDOM dock is made of, on the processor's one generator: a
// chance, a fresh float, an integer below n and the raw 32 bits, and the arithmetic the
// randomisers share (the spread of a jitter, the choice index of a stored value). Every
// product and sum is a 32-bit float formed in the order written, so a generator state, a
// sound, the ticks and an amount always give the same roll.
// Pure functions; message thread (the generator is the caller's).

#include <juce_core/juce_core.h>

#include <cmath>

namespace vyra::rolls
{

/** The draws of one roll, taken from `generator` in the order they are asked for. */
class RollDraws
{
public:
    explicit RollDraws (juce::Random& source) noexcept : generator (source) {}

    /** A float 0 .. 1 - 2^-23 (one draw). */
    float next() noexcept { return generator.nextFloat(); }

    /** True with probability `p`: one draw r, taken when r < p. */
    bool chance (float p) noexcept { return next() < p; }

    /** 0 .. n - 1, each equally likely: (u n) >> 32 of one draw u. */
    int below (int n) noexcept { return generator.nextInt (n); }

    /** The 32 bits u of one draw, for a caller that reads one draw two ways. */
    juce::uint32 raw() noexcept { return (juce::uint32) generator.nextInt(); }

    /** (u n) >> 32 of a raw draw. */
    static int scaled (juce::uint32 u, int n) noexcept
    {
        return (int) (((juce::uint64) u * (juce::uint64) n) >> 32);
    }

private:
    juce::Random& generator;
};

/** The amount as every roll reads it: clamped to 0..1 (a NaN reads as 0). */
inline float clampedAmount (float amount) noexcept
{
    return amount >= 0.0f ? juce::jmin (amount, 1.0f) : 0.0f;
}

/** The spread of THE TALVEN's jitters for the amount (or part of it) `a`: 0.88 a + 0.12. */
inline float spreadFor (float a) noexcept
{
    return 0.88f * a + 0.12f;
}

/** A stored choice or switch value read as an index, truncated towards zero and limited to
    0..maximum (a value that is no number reads as 0). */
inline int choiceIndex (float value, int maximum) noexcept
{
    if (! (value > 0.0f))
        return 0;
    return value >= (float) maximum ? maximum : (int) value;
}

/** Turns a switch over: off when it is above one half, else on. */
inline float flipped (float value) noexcept
{
    return value > 0.5f ? 0.0f : 1.0f;
}

/** A jittered position: ((r + r) - 1) s + n, clamped to 0..1. */
inline float jitteredPosition (float r, float spread, float position) noexcept
{
    const float x = ((r + r) - 1.0f) * spread + position;
    return juce::jlimit (0.0f, 1.0f, x);
}

/** A whole number, halves away from zero (what a non-float row keeps of a jitter). */
inline float wholeNumber (float value) noexcept
{
    return std::round (value);
}

} // namespace vyra::rolls
