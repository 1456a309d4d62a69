/*
 * Label text is measured once into a plate and a text box, and both the painting and the reach
 * query use that same geometry. Painting skips a label outside the clip region, then fills the
 * plate and picks an ink with enough contrast against the opaque ground colour. The corner labels
 * are calls to the same painter with fixed insets.
 */
#include "ui/views/look/LabelPlate.h"

#include "ui/views/look/Contrast.h"

#include <cmath>

namespace vyra::corvessa::ui
{

// The weights add up to 1, so black gives 0 and white 1, while pure red gives about 0.49. The
// channels are squared as stored, without the linearising step that relativeLuminance applies.
float perceivedBrightness (juce::Colour c) noexcept
{
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

namespace
{
struct PlateGeometry
{
    juce::Font font;
    juce::Rectangle<float> plate, textBox;
};

PlateGeometry plateGeometry (const juce::String& text, float x, float y, juce::Font font, bool alignRight, bool small)
{
    // The height is raised before measuring, because the width and both rectangles depend on the
    // final font.
    font.setHeight (std::max (small ? 10.0f : 14.0f, font.getHeight()));
    const float w = font.getStringWidthFloat (text);
    const float h = font.getHeight();
    const float left = alignRight ? x - w : x;
    // With y = 100 and a height of 14 the plate spans 87 to 104 and the text box 86 to 103.
    // Right-aligned text 40 wide at x = 200 starts at 160, and its plate runs from 156 to 204.
    return { font, { left - 4.0f, y - h + 1.0f, w + 8.0f, h + 3.0f }, { left, y - h, w, h + 3.0f } };
}
} // namespace

juce::Rectangle<float> labelPlateReach (const juce::String& text, float x, float y, juce::Font font, bool alignRight, bool small)
{
    if (text.isEmpty())
        return {};
    const auto geometry = plateGeometry (text, x, y, font, alignRight, small);
    return geometry.plate.getUnion (geometry.textBox);
}

juce::Rectangle<float> drawLabelPlate (juce::Graphics& g, const juce::String& text, float x, float y, juce::Font font,
                                       const ViewColours& colours, bool alignRight, bool mixedInk, bool small)
{
    if (text.isEmpty())
        return {};

    const auto geometry = plateGeometry (text, x, y, font, alignRight, small);
    // The caller gets the plate even when the clip test below skips the painting, so the result
    // does not depend on which part is being repainted.
    const auto& plate = geometry.plate;
    // A repaint that does not reach the label leaves its text unlaid.
    if (! g.clipRegionIntersects (plate.getUnion (geometry.textBox).getSmallestIntegerContainer().expanded (1)))
        return plate;
    g.setFont (geometry.font);
    g.setColour (colours[0].withAlpha ((juce::uint8) 0xBF));
    g.fillRect (plate);

    // The plate lets a quarter of what lies beneath show through; the contrast is measured against
    // the ground colour alone, made opaque.
    const auto ground = colours[0].withAlpha (1.0f);
    const auto ink = mixedInk ? ensureContrast (colours[1].withAlpha (1.0f).interpolatedWith (ground, 0.35f), ground, 3.0f)
                              : ensureContrast (colours[1], ground, 5.0f);
    g.setColour (ink);
    g.drawText (text, geometry.textBox,
                alignRight ? juce::Justification::centredRight : juce::Justification::centredLeft, false);
    return plate;
}

void drawCornerLabels (juce::Graphics& g, juce::Rectangle<float> area, const ViewColours& colours,
                       const juce::Font& font1, const juce::Font& font2, const juce::String& topLeft,
                       const juce::String& bottomLeft, const juce::String& bottomRightElse,
                       const juce::String& bottomRight)
{
    drawLabelPlate (g, topLeft, area.getX() + 12.0f, area.getY() + 18.0f, font1, colours, false, false, true);
    drawLabelPlate (g, bottomLeft, area.getX() + 12.0f, area.getBottom() - 8.0f, font1, colours, false, true, true);
    // Exactly one of the two texts is passed on here, so they never overlap; if both are empty,
    // the painter returns without drawing.
    if (bottomRight.isNotEmpty())
        drawLabelPlate (g, bottomRight, area.getRight() - 12.0f, area.getBottom() - 8.0f, font2, colours, true, false, false);
    else
        drawLabelPlate (g, bottomRightElse, area.getRight() - 12.0f, area.getBottom() - 8.0f, font1, colours, true, true, true);
}

} // namespace vyra::corvessa::ui
