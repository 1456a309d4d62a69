/*
 * Paints a half-filled disc of fixed size, centred in the button whatever its bounds, and leaves
 * the clicking to juce::Button.
 */
#include "ui/views/look/SkinButton.h"

#include "ui/views/look/Skin.h"

namespace vyra::corvessa::ui
{

SkinButton::SkinButton()
    : juce::Button ("skin")
{
    setTooltip ("SKIN (ACERO / ROJO / NOCHE / VYRA) and SIZE (70 to 175 %). You can also drag the bottom-right corner.");
}

void SkinButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto& pal = currentPalette();
    const float ox = ((float) getWidth() - 14.0f) / 2.0f, oy = ((float) getHeight() - 14.0f) / 2.0f;

    g.setColour (highlighted ? pal.colour (8) : pal.colour (7));
    g.drawEllipse (ox, oy, 14.0f, 14.0f, 1.3f);
    juce::Path half;
    // Pie angles run clockwise from twelve o'clock, so 0 to pi is the right half.
    half.addPieSegment (ox, oy, 14.0f, 14.0f, 0.0f, juce::MathConstants<float>::pi, 0.0f);
    g.fillPath (half);
}

} // namespace vyra::corvessa::ui
