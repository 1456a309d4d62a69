/*
 * Draws a section's frame and title in one of two ways, chosen by the palette's hardFrames flag
 * each time it paints. The hard form sizes a tab to the measured title and prints it whole; the
 * soft form splits the title and puts the number in a small tag before the name. In both, the lit
 * state changes only colours, so switching a section moves nothing.
 */
#include "ui/views/look/SkinChip.h"

#include "ui/views/look/Contrast.h"
#include "ui/views/look/Skin.h"
#include "ui/views/look/SkinFont.h"

namespace vyra::corvessa
{

ChipTitle splitChipTitle (const juce::String& title)
{
    ChipTitle parts;
    const int blank = title.indexOfChar (' ');
    parts.number = blank < 0 ? title : title.substring (0, blank);
    parts.name = blank < 0 ? juce::String() : title.substring (blank + 1);
    // Without a blank the whole title is tried as a number: "12" gives number 12 and no name,
    // while "ECHO" fails the test and becomes the name.
    if (! parts.number.containsOnly ("0123456789"))
    {
        parts.number = {};
        parts.name = title;
    }
    return parts;
}

namespace
{
// Measures the laid-out glyphs, blanks included, so the font's extra kerning counts towards the
// tab's width.
float titleWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

void drawHardChip (juce::Graphics& g, const SkinPalette& pal, juce::Rectangle<float> area,
                   const juce::String& title, bool lit)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x1f));
    g.fillRect (area);
    g.setColour (pal.colour (8).withAlpha ((juce::uint8) (lit ? 0x8c : 0x4c)));
    g.drawRect (area, 1.0f);

    if (title.isEmpty())
        return;

    const auto font = juce::Font (14.0f, juce::Font::plain).withExtraKerningFactor (0.06f).boldened();
    const float tw = titleWidth (font, title);
    // The tab leaves 8 pixels on each side of the text, so a title 50 wide gets a tab of 66.
    // Starting 1 pixel above the frame, it covers the top line where they meet.
    const juce::Rectangle<float> tab (area.getX() + 10.0f, area.getY() - 1.0f, tw + 16.0f, 16.0f);
    g.setColour (lit ? pal.colour (8) : pal.colour (8).withAlpha ((juce::uint8) 0x8c));
    g.fillRect (tab);

    g.setFont (font);
    g.setColour (pal.colour (0).darker (0.4f));
    g.drawText (title, tab, juce::Justification::centred, true);
}

void drawSoftChip (juce::Graphics& g, const SkinPalette& pal, juce::Rectangle<float> area,
                   const juce::String& title, bool lit)
{
    g.setColour (pal.colour (1).withAlpha ((juce::uint8) 0xdb));
    g.fillRoundedRectangle (area, 4.0f);
    // Moved in by half a pixel, the 1 pixel stroke fills whole pixels and stays inside the area.
    const juce::Rectangle<float> inset (area.getX() + 0.5f, area.getY() + 0.5f,
                                        std::max (0.0f, area.getWidth() - 1.0f),
                                        std::max (0.0f, area.getHeight() - 1.0f));
    g.setColour (lit ? pal.colour (2) : pal.colour (2).withAlpha ((juce::uint8) 0x80));
    g.drawRoundedRectangle (inset, 4.0f, 1.0f);

    if (title.isEmpty())
        return;

    const auto parts = splitChipTitle (title);
    float nameX = area.getX() + 12.0f;

    if (parts.number.isNotEmpty())
    {
        const juce::Rectangle<float> tag (area.getX() + 12.0f, area.getY() + 10.0f, 20.0f, 13.0f);
        g.setColour (lit ? pal.colour (8).withAlpha ((juce::uint8) 0xd1) : pal.colour (7).withAlpha ((juce::uint8) 0x99));
        g.fillRoundedRectangle (tag, 2.0f);
        g.setColour (pal.colour (3));
        g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 10.0f, juce::Font::plain).withExtraKerningFactor (0.04f));
        g.drawText (parts.number, tag, juce::Justification::centred, false);
        // The tag ends 32 pixels in, which leaves a gap of 6; an untagged name starts at 12.
        nameX = area.getX() + 38.0f;
    }

    g.setFont (skinFont (10.5f));
    g.setColour (lit ? pal.colour (8).withAlpha ((juce::uint8) 0xd9) : ensureContrast (pal.colour (7), pal.colour (1), 5.0f));
    // The name's box is 300 wide whatever the frame's width, and longer text ends in an ellipsis.
    g.drawText (parts.name, juce::Rectangle<float> (nameX, area.getY() + 9.0f, 300.0f, 15.0f),
                juce::Justification::centredLeft, true);
}
} // namespace

void drawSkinChip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, bool lit)
{
    const auto& pal = currentPalette();
    if (pal.hardFrames)
        drawHardChip (g, pal, area, title, lit);
    else
        drawSoftChip (g, pal, area, title, lit);
}

} // namespace vyra::corvessa
