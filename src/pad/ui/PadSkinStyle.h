#pragma once
// The pad panel's look in the editor's current skin: which palette colours go where, the font
// that keeps every text of the panel at 14 px or more, and the skin's chip as its frame.
// Message thread (it reads the process-wide skin).

#include "pad/ui/PadPanelStyle.h"

namespace vyra::pad
{

/** The Style of the current skin, titled "WXYZ". Built at each opening of the panel. */
Style makePadStyle();

/** A plain font of height max(14, size), in the look's default face, letter-spaced 0.06. */
juce::Font padFont (float size);

/** The current skin's chip over `area`, titled `text`, in its strong look. */
void padChip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text);

} // namespace vyra::pad
