// The pad panel's drawing: ground and frame, the hint and size texts, the pad with its grid,
// the dot's trail, the DRIVE figure, the AXES crosshair, labels, Z and W rings and value line
// or the CORNERS lines and labels, the dot, and the veil while the pad is off. Everything is
// read afresh at each paint; what paint keeps (fonts, names, texts made from them, paths) is
// only remade when what it was made from changed.

#include "pad/ui/PadPanel.h"

#include "pad/PadDrive.h"
#include "pad/PadState.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vyra::pad
{

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// In corner order, which the arrays in paint share: top left, top right, bottom left, bottom
// right.
constexpr const char* cornerLetters[4] { "W", "X", "Y", "Z" };

/** The kept text for `key`, remade by `make` only when the key changed. */
template <typename Kept, typename Key, typename Make>
const juce::String& keptText (Kept& kept, const Key& key, Make&& make)
{
    // The made flag covers the first call. Without it an empty template name would equal the
    // default key and return an empty hint. Whatever make reads must be covered by the key or stay
    // fixed, or the kept text goes stale.
    if (! kept.made || ! (kept.key == key))
    {
        kept.key = key;
        kept.made = true;
        kept.text = make();
    }
    return kept.text;
}

/** A stored DRIVE size that is not a number shows as the default, as the engine drives it. */
float sizeOf (juce::AudioProcessorValueTreeState& state)
{
    const float size = readPadSize (state);
    return std::isfinite (size) ? size : 0.7f;
}
} // namespace

juce::String targetValueText (const std::vector<juce::RangedAudioParameter*>& targetParams, int target, float value)
{
    if (target < 0 || target >= (int) targetParams.size() || targetParams[(size_t) target] == nullptr)
        return {};

    const auto* p = targetParams[(size_t) target];
    const auto text = p->getText (value, 12).trim();
    const auto unit = p->getLabel().trim();
    // A text of "50%" with the unit "%" is returned as it is, while "440" with "Hz" becomes "440
    // Hz". Both strings are trimmed first, so that a trailing space cannot hide a unit that is
    // already there.
    if (unit.isEmpty() || text.endsWithIgnoreCase (unit))
        return text;
    return text + " " + unit;
}

juce::String Panel::hintLine (const juce::String& templateName)
{
    return (templateName.isNotEmpty() ? templateName + "   " : juce::String()) + "DRAG X / Y   ALT-DRAG Z   SHIFT-DRAG W   RIGHT-CLICK: MIDI LEARN";
}

//==============================================================================
void Panel::paint (juce::Graphics& g)
{
    auto& state = engine.apvts;
    const float W = (float) getWidth(), H = (float) getHeight();

    // 1-2: ground, frame and caption.
    g.setColour (style.background.withAlpha ((juce::uint8) 0xf5));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 3.0f);
    if (style.chip)
    {
        style.chip (g, { 0.0f, 0.0f, W, H }, style.title);
    }
    else
    {
        g.setColour (style.outline);
        // A stroke is centred on its path, so the half-pixel inset puts the 1-pixel line on whole
        // pixels inside the bounds. The max calls keep a panel with no size from giving a negative
        // width or height.
        g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, W - 1.0f), std::max (0.0f, H - 1.0f), 3.0f, 1.0f);
        g.setColour (style.accent);
        g.setFont (titleFont);
        g.drawText (style.title, juce::Rectangle<float> (14.0f, 12.0f, 200.0f, 24.0f), juce::Justification::centredLeft, true);
    }

    // 3-4: the hint line and the size text.
    const auto templateName = readPadTemplateName (state);
    const auto& hint = keptText (hintText, templateName, [&templateName] { return hintLine (templateName); });
    g.setColour (style.text);
    g.setFont (hintFont);
    g.drawText (hint, juce::Rectangle<float> (64.0f, 12.0f, W - 150.0f, 24.0f), juce::Justification::centredLeft, true);

    const float size = sizeOf (state);
    // The rounded percentage is the key, so sizes of 0.7 and 0.704 share the text "SIZE  70%".
    const int percent = juce::roundToInt (size * 100.0f);
    const auto& sizeLine = keptText (sizeText, percent, [percent] { return "SIZE  " + juce::String (percent) + "%"; });
    const auto slider = sizeSlider.getBounds();
    g.drawText (sizeLine, juce::Rectangle<int> (slider.getX(), slider.getY() - 16, slider.getWidth(), 14),
                juce::Justification::centredLeft, true);

    // 5-6: the pad and its grid.
    const auto pad = padArea.toFloat();
    g.setColour (style.padFill);
    g.fillRoundedRectangle (pad, 3.0f);
    g.setColour (style.outline);
    g.drawRoundedRectangle (pad.getX() + 0.5f, pad.getY() + 0.5f, std::max (0.0f, pad.getWidth() - 1.0f),
                            std::max (0.0f, pad.getHeight() - 1.0f), 3.0f, 1.0f);

    // The dot, the trail and the grid live in this inside, 8 pixels in from each edge of the pad.
    // It shrinks to zero rather than going negative on a tiny pad.
    const int ix = padArea.getX() + 8, iy = padArea.getY() + 8;
    const int iw = std::max (0, padArea.getWidth() - 16), ih = std::max (0, padArea.getHeight() - 16);
    const auto toPixels = [ix, iy, iw, ih] (float u, float v) {
        // Y grows upwards on the pad but downwards on the screen, so v is subtracted from the
        // bottom edge. With iy 20 and ih 100, v = 0.75 lands at 20 + 100 - 75 = 45.
        return juce::Point<float> ((float) ix + u * (float) iw, (float) iy + (float) ih - v * (float) ih);
    };

    g.setColour (style.outline.withAlpha ((juce::uint8) 0x80));
    for (int k = 1; k <= 3; ++k)
    {
        if (ih > 0)
            g.fillRect ((int) ((float) ix + (float) k * (float) iw / 4.0f), iy, 1, ih);
        if (iw > 0)
            g.fillRect (ix, (int) ((float) iy + (float) k * (float) ih / 4.0f), iw, 1);
    }

    // 7-8: the mode, the trail.
    const bool corners = readPadCorners (state);
    for (const auto& point : trail)
    {
        // An age of 1 means gone. It is also the default age, so slots of the trail that were
        // never filled are skipped too.
        if (point.age >= 1.0f)
            continue;
        // Fades in a straight line with age: 0.35 for a new point, 0.21 at age 0.4.
        g.setColour (style.trace.withAlpha ((1.0f - point.age) * 0.35f));
        const auto at = toPixels (point.x, point.y);
        g.fillEllipse (at.x - 2.5f, at.y - 2.5f, 5.0f, 5.0f);
    }

    // 9: the DRIVE figure around where the drive is centred now (DRIFT shows as the circle).
    if (readPadDrive (state))
    {
        const int shape = readPadShape (state) == drift ? circle : readPadShape (state);
        drivePath.clear();
        // Both ends are included, so 97 points make 96 segments over the whole turn from phase 0
        // to 1. The path is a member that is cleared and filled again.
        for (int i = 0; i <= 96; ++i)
        {
            const auto point = driveFigurePoint (shape, (double) i / 96.0, engine.driveCentreX, engine.driveCentreY, 0.5 * size);
            const auto at = toPixels (point.x, point.y);
            if (i == 0)
                drivePath.startNewSubPath (at);
            else
                drivePath.lineTo (at);
        }
        g.setColour (style.trace.withAlpha ((juce::uint8) 0x40));
        g.strokePath (drivePath, juce::PathStrokeType (1.0f));
    }

    // 10-12: labels, rings and lines.
    g.setFont (labelFont);
    const float X = axisValue (0), Y = axisValue (1);
    const auto dot = toPixels (X, Y);
    // One box serves the axis and corner labels; the justification alone moves each label to its
    // place, 4 pixels in from the inside's edges.
    const juce::Rectangle<int> labelBox (ix + 4, iy + 4, std::max (0, iw - 8), std::max (0, ih - 8));

    if (! corners)
    {
        g.setColour (style.accent.withAlpha ((juce::uint8) 0x2e));
        if (ih > 0)
            g.fillRect ((int) dot.x, iy, 1, ih);
        if (iw > 0)
            g.fillRect (ix, (int) dot.y, iw, 1);

        const int tx = engine.readAxisTarget (0), ty = engine.readAxisTarget (1);
        g.setColour (style.text);
        // The key is the target's position alone, so this relies on the name at a position staying
        // the same for as long as the panel lives.
        g.drawText (keptText (axisLabels[0], tx, [&] { return "X  " + targetName (tx); }), labelBox,
                    juce::Justification::bottomRight, true);
        g.drawText (keptText (axisLabels[1], ty, [&] { return "Y  " + targetName (ty); }), labelBox,
                    juce::Justification::topLeft, true);

        static const juce::String letterZ ("Z"), letterW ("W");
        // JUCE measures these angles clockwise from the top. Z starts at the lower right (153
        // degrees) and runs back to the upper right (27 degrees); W mirrors it on the left, from
        // 207 to 333 degrees. Both rings therefore fill upwards, and at 0.5 each one ends level
        // with the dot.
        drawAxisArc (g, axisValue (2), 0.85f * pi, -0.7f * pi, letterZ, dot);
        drawAxisArc (g, axisValue (3), 1.15f * pi, 0.7f * pi, letterW, dot);

        const auto& targets = engine.setup.targetParams;
        const auto valueOf = [&targets] (int t) {
            return t >= 0 && t < (int) targets.size() ? targets[(size_t) t]->getValue() : 0.0f;
        };
        const float vx = valueOf (tx), vy = valueOf (ty);
        // The values go into the key as their bits, so any change remakes the line, and a value
        // that is not a number still equals itself instead of forcing a remake at each paint.
        const std::array<int, 4> key { tx, std::bit_cast<int> (vx), ty, std::bit_cast<int> (vy) };
        const auto& line = keptText (valueLine, key, [&] {
            juce::String text;
            // A position of -1 means the axis has no target, and its part of the line is left out.
            if (tx != -1)
                text << targetName (tx) << " " << targetValueText (targets, tx, vx);
            if (ty != -1)
                text << "   " << targetName (ty) << " " << targetValueText (targets, ty, vy);
            return text;
        });

        const bool rightOfMiddle = dot.x > (float) ix + 0.5f * (float) iw;
        // The text goes on the side of the dot that has more room. 262 is the box's width of 236
        // plus the gap of 26: with the dot at 400 the box covers 138 to 374, and its
        // right-justified text ends 26 pixels before the dot.
        const float lineX = rightOfMiddle ? dot.x - 262.0f : dot.x + 26.0f;
        float lineY = dot.y - 34.0f;
        lineY = std::min (lineY, (float) (iy + ih) - 30.0f);
        lineY = std::max (lineY, (float) iy + 14.0f);
        g.setColour (style.accent);
        g.drawText (line, juce::Rectangle<int> (juce::roundToInt (lineX), juce::roundToInt (lineY), 236, 12),
                    rightOfMiddle ? juce::Justification::centredRight : juce::Justification::centredLeft, true);
    }
    else
    {
        const juce::Point<float> cornerAt[4] { { (float) ix, (float) iy }, { (float) (ix + iw), (float) iy }, { (float) ix, (float) (iy + ih) }, { (float) (ix + iw), (float) (iy + ih) } };
        // Bilinear weights that add up to 1. X = 0.25 and Y = 0.75 give 0.5625 top left, 0.1875
        // top right, 0.1875 bottom left and 0.0625 bottom right. In this function they set just
        // the strength of the lines and labels.
        const float weight[4] { Y * (1.0f - X), Y * X, (1.0f - Y) * (1.0f - X), X * (1.0f - Y) };
        const juce::Justification placeOf[4] { juce::Justification::topLeft, juce::Justification::topRight,
                                               juce::Justification::bottomLeft, juce::Justification::bottomRight };
        for (int k = 0; k < 4; ++k)
        {
            const float w = weight[k];
            // The added constants keep a corner of weight 0 visible: line opacity runs from 0.08
            // to 0.68, line width from 1 to 3 and label opacity from 0.4 to 1.
            g.setColour (style.trace.withAlpha (0.6f * w + 0.08f));
            g.drawLine ({ dot, cornerAt[k] }, 1.0f + 2.0f * w);

            const int target = engine.readCornerTarget (k);
            const bool down = readCornerDown (state, k);
            // Target and direction are packed into one number: target 5 gives 10 for up and 11 for
            // down, so a change of either remakes the label.
            const auto& label = keptText (cornerLabels[(size_t) k], target * 2 + (down ? 1 : 0), [&] {
                return juce::String (cornerLetters[k]) + (down ? " - " : " + ") + targetName (target);
            });
            g.setColour (style.accent.withAlpha (0.6f * w + 0.4f));
            g.drawText (label, labelBox, placeOf[k], true);
        }
    }

    // 13: the dot, in the trace colour while a finger is on it.
    g.setColour (engine.dragging ? style.trace : style.accent);
    g.fillEllipse (dot.x - 6.0f, dot.y - 6.0f, 12.0f, 12.0f);

    // 14: the veil of a pad that is off; what it covers still shows through.
    if (! readPadOn (state))
    {
        // The veil comes after the dot, so it dims everything on the pad. The hint line and the
        // size text lie outside it.
        g.setColour (style.background.withAlpha ((juce::uint8) 0xb2));
        g.fillRoundedRectangle (pad, 3.0f);
        g.setColour (style.text);
        g.setFont (titleFont);
        static const juce::String offText ("PAD OFF  |  press ON");
        g.drawText (offText, padArea, juce::Justification::centred, true);
    }
}

void Panel::drawAxisArc (juce::Graphics& g, float value, float start, float extent, const juce::String& letter,
                         juce::Point<float> dot)
{
    constexpr float radius = 16.0f;

    arcPath.clear();
    // The faint track is drawn over the full extent first, then the value's part on top with a
    // wider stroke. The path is cleared in between, or the second stroke would draw the whole
    // track again.
    arcPath.addCentredArc (dot.x, dot.y, radius, radius, 0.0f, start, start + extent, true);
    g.setColour (style.accent.withAlpha ((juce::uint8) 0x4c));
    g.strokePath (arcPath, juce::PathStrokeType (2.5f));

    arcPath.clear();
    // Clamping keeps the bright part from running past its track.
    arcPath.addCentredArc (dot.x, dot.y, radius, radius, 0.0f, start, start + std::clamp (value, 0.0f, 1.0f) * extent, true);
    g.setColour (style.accent);
    g.strokePath (arcPath, juce::PathStrokeType (3.5f));

    // The sign of extent also tells the side: a negative one is the ring on the right (Z), so its
    // letter goes 25 pixels right of the dot, outside the radius of 16.
    const float offset = extent < 0.0f ? 25.0f : -25.0f;
    g.drawText (letter, juce::Rectangle<float> (dot.x + offset - 5.0f, dot.y - 6.0f, 10.0f, 12.0f),
                juce::Justification::centred, true);
}

} // namespace vyra::pad
