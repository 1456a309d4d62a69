#pragma once
// Keeping text legible on every skin: the relative luminance and contrast ratio of two colours
// (the usual accessibility measure) and a search for the nearest ink of the same hue that
// reaches a wanted ratio. Pure functions; any thread.

#include <juce_graphics/juce_graphics.h>

namespace vyra::corvessa
{

/** Relative luminance 0..1 of a colour's red, green and blue (alpha ignored). */
float relativeLuminance (juce::Colour colour) noexcept;

/** (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white. */
float contrastRatio (juce::Colour a, juce::Colour b) noexcept;

/** An opaque ink of `ink`'s hue whose contrast against `ground` is at least `minimumRatio`:
    the ink itself when it already is, else the first of 100 darker (light ground) or lighter
    (dark ground) steps that is, else black or white. Callers apply their own alpha after. */
juce::Colour ensureContrast (juce::Colour ink, juce::Colour ground, float minimumRatio) noexcept;

} // namespace vyra::corvessa
