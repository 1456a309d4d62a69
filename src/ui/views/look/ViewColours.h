#pragma once
// The six colours a live trace view hands its drawing aids (label plates, glitch tears): [0] the
// plate and background of the area, [1] the ink, [2] and [3] two accents, [4] and [5] the two
// tear-line colours. Each view's paint assembles them from the current palette. Any thread.

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vyra::corvessa::ui
{

using ViewColours = std::array<juce::Colour, 6>;

/** Perceived brightness sqrt(0.241 R² + 0.691 G² + 0.068 B²) of a colour (channels 0..1). */
float perceivedBrightness (juce::Colour c) noexcept;

/** Whether a ground is light: its perceived brightness exceeds 0.5. */
inline bool isLightGround (juce::Colour c) noexcept { return perceivedBrightness (c) > 0.5f; }

} // namespace vyra::corvessa::ui
