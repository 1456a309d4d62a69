/*
 * Turns the current skin's palette into a Style for the pad panel and installs padFont and padChip
 * as its two functions. The colours are copied when makePadStyle runs, so a later palette needs a
 * new Style.
 */
#include "pad/ui/PadSkinStyle.h"

#include "ui/views/look/Contrast.h"
#include "ui/views/look/Skin.h"
#include "ui/views/look/SkinChip.h"

#include <algorithm>

namespace vyra::pad
{

juce::Font padFont (float size)
{
    // A request for 11 gives 14, while 20 stays 20.
    return juce::Font (std::max (14.0f, size), juce::Font::plain).withExtraKerningFactor (0.06f);
}

void padChip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text)
{
    corvessa::drawSkinChip (g, area, text, true);
}

Style makePadStyle()
{
    const auto& palette = corvessa::currentPalette();
    Style s;
    s.title = "WXYZ";
    s.background = palette.colour (0);
    s.padFill = palette.colour (3);
    s.accent = palette.colour (8);
    s.text = corvessa::ensureContrast (palette.colour (7), palette.colour (1), 5.0f);
    s.trace = palette.colour (9);
    s.outline = palette.colour (6);
    s.font = padFont;
    s.chip = padChip;
    return s;
}

} // namespace vyra::pad
