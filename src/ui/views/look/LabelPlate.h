#pragma once
// The small texts in the corners of a live trace area, each on a translucent plate of the
// area's own ground, with an ink that stays legible on it. Message thread (painting).

#include "ui/views/look/ViewColours.h"

#include <juce_graphics/juce_graphics.h>

namespace vyra::corvessa::ui
{

/** Draws `text` on its plate: `x` is its left edge (its right edge with `alignRight`), `y` the
    lower edge of its text box. `small` sets a height of at least 10 (else 14); `mixedInk`
    blends the ink towards the plate and keeps a contrast of 3 (else the plain ink keeps 5).
    Returns the plate, empty for an empty text. */
juce::Rectangle<float> drawLabelPlate (juce::Graphics& g, const juce::String& text, float x, float y, juce::Font font,
                                       const ViewColours& colours, bool alignRight, bool mixedInk, bool small);

/** Everything drawLabelPlate with these arguments may paint: its plate and its text box (which
    reaches a pixel above the plate). Empty for an empty text. Measures only. */
juce::Rectangle<float> labelPlateReach (const juce::String& text, float x, float y, juce::Font font, bool alignRight, bool small);

/** The corner texts of `area`: topLeft (font1, small), bottomLeft (font1, small, mixed ink),
    and at the bottom right `bottomRight` in font2 or, when it is empty, `bottomRightElse` in
    font1 (small, mixed ink). */
void drawCornerLabels (juce::Graphics& g, juce::Rectangle<float> area, const ViewColours& colours,
                       const juce::Font& font1, const juce::Font& font2, const juce::String& topLeft,
                       const juce::String& bottomLeft, const juce::String& bottomRightElse,
                       const juce::String& bottomRight);

} // namespace vyra::corvessa::ui
