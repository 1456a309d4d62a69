/*
 * Icons are drawn as vector strokes and dots in a box of 14 by 14 units, with the coordinates in
 * the code relative to the box's corner. Painting a key first picks the ink from its state, then
 * lays a tinted plate when it is pressed or on, and last centres the icon over it. The drawing
 * routine is static and takes its ink as an argument, so it depends on neither a key nor the skin.
 */
#include "ui/views/look/IconKey.h"

#include "ui/views/look/Skin.h"

#include <cmath>

namespace vyra::corvessa::ui
{

namespace
{
void dot (juce::Graphics& g, juce::Point<float> o, float cx, float cy, float diameter)
{
    g.fillEllipse (o.x + cx - diameter / 2.0f, o.y + cy - diameter / 2.0f, diameter, diameter);
}

void line (juce::Graphics& g, juce::Point<float> o, float x1, float y1, float x2, float y2, float thickness)
{
    g.drawLine (o.x + x1, o.y + y1, o.x + x2, o.y + y2, thickness);
}

/** The turn arrows: an arc over the top of a small ellipse with a head at its end. */
void drawTurn (juce::Graphics& g, juce::Point<float> o, float from, float to, float s)
{
    const float cx = o.x + 7.0f, cy = o.y + 8.5f;
    juce::Path arc;
    arc.addCentredArc (cx, cy, 5.5f, 5.0f, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Arc angles run clockwise from twelve o'clock, hence sine for x and minus cosine for y. For
    // the turn back, to = -1.9 puts the end 5.2 left of and 1.6 below the centre. The factor s
    // mirrors the head for the other direction, and changing the radii above means changing them
    // here too.
    const juce::Point<float> t (cx + 5.5f * std::sin (to), cy - 5.0f * std::cos (to));
    juce::Path head;
    head.addTriangle (t.x - 3.2f * s, t.y - 2.6f, t.x + 1.2f * s, t.y + 1.4f, t.x - 3.4f * s, t.y + 2.4f);
    g.fillPath (head);
}
} // namespace

IconKey::IconKey (const juce::String& name, int iconIndex)
    : juce::Button (name), icon (iconIndex)
{
    setTooltip (name);
}

void IconKey::drawIcon (juce::Graphics& g, int index, juce::Point<float> o, juce::Colour ink)
{
    g.setColour (ink);
    switch (index)
    {
        case 0: // die
            g.drawRoundedRectangle (o.x, o.y, 14.0f, 14.0f, 2.5f, 1.3f);
            for (auto [x, y] : { std::pair { 3.92f, 3.92f }, { 10.08f, 3.92f }, { 7.0f, 7.0f }, { 3.92f, 10.08f }, { 10.08f, 10.08f } })
                dot (g, o, x, y, 2.4f);
            break;

        case 1: // turn back
            drawTurn (g, o, 1.2f, -1.9f, 1.0f);
            break;

        case 2: // turn forward
            drawTurn (g, o, -1.2f, 1.9f, -1.0f);
            break;

        case 3: // clock
            g.drawEllipse (o.x, o.y, 14.0f, 14.0f, 1.3f);
            line (g, o, 7.0f, 7.0f, 7.0f, 3.0f, 1.3f);
            line (g, o, 7.0f, 7.0f, 10.5f, 8.5f, 1.3f);
            break;

        case 4: // knob at rest
            g.drawEllipse (o.x + 2.0f, o.y + 2.0f, 10.0f, 10.0f, 1.3f);
            // The pointer and the dot lie on one ray towards the lower left, 4 and 7.4 units from
            // the centre, so the dot sits clear of the ring of radius 5.
            line (g, o, 7.0f, 7.0f, 7.0f - 2.7018526f, 7.0f + 2.9495752f, 1.4f);
            dot (g, o, 7.0f - 4.9984274f, 7.0f + 5.4567142f, 2.2f);
            break;

        case 5: // MIDI socket
            g.drawEllipse (o.x, o.y, 14.0f, 14.0f, 1.3f);
            for (auto [x, y] : {
                     // The five offsets lie on a circle of radius 4 around the box's centre; y
                     // grows downwards, so the negative values are the upper pins.
                     std::pair { 3.2339857f, -2.3540044f },
                     { 3.5648296f, 1.8143843f },
                     { 0.0f, 4.0f },
                     { -3.5648298f, 1.8143836f },
                     { -3.2339852f, -2.3540049f },
                 })
                dot (g, o, 7.0f + x, 7.0f + y, 2.2f);
            g.fillRect (o.x + 5.7f, o.y + 0.6f, 2.6f, 2.0f);
            break;

        case 6: // ring-out: a sine whose swing dies away
        {
            juce::Path wave;
            for (int i = 0; i <= 28; ++i)
            {
                // The swing shrinks with the square of the remaining way while the sine runs two
                // and a half cycles. At i = 14, t is 0.5, the swing is 1.25 and the sine 1, so y
                // is 5.75 below the box's top.
                const float t = (float) i / 28.0f;
                const float x = o.x + 14.0f * t;
                const float y = o.y + 7.0f - 5.0f * (1.0f - t) * (1.0f - t) * std::sin (5.0f * juce::MathConstants<float>::pi * t);
                if (i == 0)
                    wave.startNewSubPath (x, y);
                else
                    wave.lineTo (x, y);
            }
            g.strokePath (wave, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            break;
        }

        case 7: // pad
            g.drawRoundedRectangle (o.x + 0.5f, o.y + 0.5f, 13.0f, 13.0f, 2.0f, 1.3f);
            // The two thin lines cross at (9.24, 5.04), which is also the dot's centre; the three
            // have to move together.
            line (g, o, 2.0f, 5.04f, 12.0f, 5.04f, 0.7f);
            line (g, o, 9.24f, 2.0f, 9.24f, 12.0f, 0.7f);
            dot (g, o, 9.24f, 5.04f, 4.0f);
            break;

        default:
            break;
    }
}

void IconKey::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& pal = currentPalette();
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool on = getToggleState();

    // The order decides: a disabled key stays dim even when it is on or under the mouse, and an on
    // key ignores the mouse.
    const auto ink = ! isEnabled() ? pal.colour (7).withAlpha ((juce::uint8) 0x59)
                     : on          ? pal.colour (9)
                     : highlighted ? pal.colour (8)
                                   : pal.colour (7);

    if (down || on)
    {
        const juce::Rectangle<float> plate (1.0f, 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f));
        g.setColour (pal.colour (9).withAlpha ((juce::uint8) (pal.ownTypeface ? 0x24 : 0x33)));
        // Half the key's height as the corner size rounds the plate's ends fully; with the skin's
        // own typeface the corners are nearly square.
        g.fillRoundedRectangle (plate, pal.ownTypeface ? 3.0f : h / 2.0f);
    }

    // This test comes after the plate, so a key without a drawing still shows that it is pressed
    // or on.
    if (icon < 0 || icon > 7)
        return;
    drawIcon (g, icon, { (w - 14.0f) / 2.0f, (h - 14.0f) / 2.0f }, ink);
}

} // namespace vyra::corvessa::ui
