#pragma once
// The text font of the current skin: the interface face (through the look-and-feel's default
// sans-serif typeface) in every skin but NOCHE, whose titles use the wide display face.
// Message thread.

#include <juce_graphics/juce_graphics.h>

namespace vyra::corvessa
{

/** The current skin's text font for a nominal size. Outside NOCHE: the default font, small
    sizes scaled by 1.3, never below 14, extra kerning 0.06. In NOCHE: the display face at
    0.72 of the size, never below 8.658009, extra kerning 0.2. */
juce::Font skinFont (float size);

/** The display face, made from the embedded font data on first use and kept to exit. */
juce::Typeface::Ptr skinTypeface();

/** Drops the process-wide reference to the display face (registered to run at exit). */
void releaseSkinTypeface();

} // namespace vyra::corvessa
