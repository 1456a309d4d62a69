#pragma once
// The numbered section frame that the editor, its tool panels and the pad panel draw around
// each section: a soft box with a number tag and a name, or in ACERO a hard box with its
// whole title in a tab on the top edge. Message thread (painting).

#include <juce_graphics/juce_graphics.h>

namespace vyra::corvessa
{

/** A section title split for the soft frames: "10  ECHO" gives number "10" and name " ECHO"
    (split at the first blank, the rest kept as it is); a first word that is not all digits
    gives no number and the whole title as the name. */
struct ChipTitle
{
    juce::String number;
    juce::String name;
};

ChipTitle splitChipTitle (const juce::String& title);

/** Paints a section frame over `area` in the current skin, titled `title` (nothing but the
    frame when the title is empty); `lit` says the section is switched on. */
void drawSkinChip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, bool lit);

} // namespace vyra::corvessa
