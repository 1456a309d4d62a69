/*
 * Two colours are compared by linearising their channels, weighting these into a luminance and
 * dividing the lighter by the darker. The ink search rests on that comparison: an ink that already
 * fits comes back at once, otherwise its lightness moves away from the ground in hundredths of the
 * way. Nothing is kept between calls.
 */
#include "ui/views/look/Contrast.h"

#include <cmath>

namespace vyra::corvessa
{

namespace
{
float linearised (juce::uint8 channel) noexcept
{
    const float c = (float) channel / 255.0f;
    return c <= 0.03928f ? c / 12.92f : std::pow ((c + 0.055f) / 1.055f, 2.4f);
}
} // namespace

float relativeLuminance (juce::Colour colour) noexcept
{
    return 0.2126f * linearised (colour.getRed())
           + 0.7152f * linearised (colour.getGreen())
           + 0.0722f * linearised (colour.getBlue());
}

float contrastRatio (juce::Colour a, juce::Colour b) noexcept
{
    const float la = relativeLuminance (a);
    const float lb = relativeLuminance (b);
    return (std::max (la, lb) + 0.05f) / (std::min (la, lb) + 0.05f);
}

juce::Colour ensureContrast (juce::Colour ink, juce::Colour ground, float minimumRatio) noexcept
{
    if (contrastRatio (ink, ground) >= minimumRatio)
        return ink.withAlpha ((juce::uint8) 0xff);

    // Hue and saturation as the brightness model has them, lightness as the lightness model
    // has it: the steps keep the ink's colour and only move its lightness.
    const float hue = ink.getHue();
    const float saturation = ink.getSaturation();
    const float lightness = ink.getLightness();

    // At a ground luminance of 0.18 black gives 0.23 / 0.05 = 4.6 and white 1.05 / 0.23 = 4.57, so
    // this is about where the better end changes over.
    if (relativeLuminance (ground) >= 0.18f)
    {
        for (int i = 1; i <= 100; ++i)
        {
            // A lightness of 0.6 becomes 0.45 at i = 25 and 0, which is black, at i = 100.
            const auto candidate = juce::Colour::fromHSL (hue, saturation, lightness * (1.0f - (float) i / 100.0f), 1.0f);
            if (contrastRatio (candidate, ground) >= minimumRatio)
                return candidate;
        }
        return juce::Colour (0xff000000);
    }

    for (int i = 1; i <= 100; ++i)
    {
        const auto candidate = juce::Colour::fromHSL (hue, saturation, lightness + (1.0f - lightness) * (float) i / 100.0f, 1.0f);
        if (contrastRatio (candidate, ground) >= minimumRatio)
            return candidate;
    }
    return juce::Colour (0xffffffff);
}

} // namespace vyra::corvessa
