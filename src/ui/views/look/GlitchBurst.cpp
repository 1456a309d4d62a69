/*
 * A sudden rise of the level is turned into a decaying flash, from which sideways band shifts and
 * tear lines are worked out. Of the methods here only update changes state. The shifts and tears
 * hash the tick it advances, so repeated paints between two updates agree.
 */
#include "ui/views/look/GlitchBurst.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vyra::corvessa::ui
{

namespace
{
constexpr std::uint32_t bandStride = 0x165667B1u; // 374761393
constexpr std::uint32_t tickStride = 0x27D4EB2Fu; // 668265263

float inverseOf24Bits() noexcept
{
    // The single-precision number nearest 1 / 16777215.
    const std::uint32_t bits = 0x33800001u;
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}
} // namespace

float glitchHash (std::uint32_t x) noexcept
{
    x ^= x >> 13;
    x *= 0x4BF19F61u;
    // Both operands fit in 24 bits, so the conversion to float is exact and the product cannot
    // exceed 1.
    return (float) ((x & 0xFFFFFFu) ^ (x >> 16)) * inverseOf24Bits();
}

void GlitchBurst::update (float level, float dt) noexcept
{
    ++tick;
    const float step = dt > 0.0f ? std::min (dt, 0.2f) : 1.0f / 30.0f;
    const float l = std::clamp (level, 0.0f, 1.0f); // a NaN level passes as NaN and jumps nothing

    // The average does not yet include this level: with smoothed at 0.2 the level must exceed 0.44
    // to count as a jump.
    if (l > 1.9f * smoothed + 0.06f)
    {
        const float f = 0.5f + 0.5f * l;
        flash = std::max (flash, std::clamp (1.6f * amount, 0.0f, 1.0f) * f);
        random = (random * 25214903917ull + 11ull) & ((1ull << 48) - 1);
        const float u = std::min ((float) ((double) (random >> 16) / 4294967296.0), 0.9999999f);
        if (amount * 0.25f * f > u)
            invert = 1.0f;
    }

    // A NaN let into the average would stay there for good. At a step of 1/30 s the average closes
    // a tenth of the gap.
    if (std::isfinite (l))
        smoothed += std::min (1.0f, 3.0f * step) * (l - smoothed);
    flash = std::max (0.0f, flash - 2.5f * step);
    invert = std::max (0.0f, invert - 12.0f * step);
}

int GlitchBurst::bandOf (float localY, float areaHeight) noexcept
{
    const float position = localY / areaHeight * 24.0f;
    // The inner clamp comes before the cast because converting an out-of-range float to int is
    // undefined.
    return std::isfinite (position) ? std::clamp ((int) std::clamp (position, -1.0f, 24.0f), 0, 23) : 0;
}

float GlitchBurst::bandShift (int bandIndex) const noexcept
{
    const auto band = (std::uint32_t) std::clamp (bandIndex, 0, 23);
    const float strength = std::clamp (amount * 0.08f + flash, 0.0f, 1.5f);
    const auto t = (std::uint32_t) tick;

    const float p = glitchHash (band * bandStride + (t / 2u) * tickStride + 0xA9728941u);
    // With amount 0.5 and flash 0.8 the strength is 0.84: a p above 0.314 leaves the band in
    // place, the others move up to 48 pixels either way. The choice p holds for two ticks, while
    // the distance q changes with each one.
    if (p > 0.35f * strength + 0.02f)
        return 0.0f;
    const float q = glitchHash (band * bandStride + t * tickStride + 0x91C35F65u);
    return (50.0f * strength + 6.0f) * (2.0f * q - 1.0f);
}

void GlitchBurst::draw (juce::Graphics& g, juce::Point<float> size, const ViewColours& colours) const
{
    if (! tearsShow())
        return;

    const auto alpha = (juce::uint8) juce::roundToInt (std::min (flash * 0.45f, 1.0f) * 255.0f);
    const std::uint32_t base = ((std::uint32_t) tick / 3u) * tickStride;
    for (const std::uint32_t offset : { 0xADF955B5u, 0xC44FBD66u, 0xDAA62517u })
    {
        const float y = std::round (glitchHash (base + offset) * size.y);
        g.setColour (colours[4].withAlpha (alpha));
        g.fillRect (0.0f, y - 1.0f, size.x, 0.8f);
        g.setColour (colours[5].withAlpha (alpha));
        g.fillRect (0.0f, y + 1.0f, size.x, 0.8f);
    }
}

} // namespace vyra::corvessa::ui
