// The look's knobs and faders: a machined knob (ACERO) or a segmented ring, a vertical fader
// with its heard fill, and a thin horizontal fader. The lit part follows what is heard and
// the pointer or thumb follows the control, so a modulated control shows both.

#include "ui/views/look/LookAndFeel.h"

#include "ui/views/look/Skin.h"
#include "ui/views/params/Heard.h"

#include <cmath>

namespace vyra::corvessa
{

namespace
{
juce::Colour withAlpha (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }

bool isVertical (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
           || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
}

/** A point at `angle` (radians clockwise from twelve o'clock) and `radius` from a centre. */
juce::Point<float> polar (juce::Point<float> centre, float angle, float radius)
{
    // Screen y grows downwards, so the cosine is subtracted: angle 0 gives the point straight
    // above the centre and a quarter turn gives the one to its right.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

void radialLine (juce::Graphics& g, juce::Point<float> c, float angle, float from, float to, float thickness)
{
    g.drawLine (juce::Line<float> (polar (c, angle, from), polar (c, angle, to)), thickness);
}

void fillCircle (juce::Graphics& g, juce::Point<float> c, float diameter)
{
    g.fillEllipse (c.x - diameter / 2.0f, c.y - diameter / 2.0f, diameter, diameter);
}

// The path counterpart of radialLine: it adds the thick line's outline to the path, so a whole
// ring of marks costs one fillPath. The caller must empty the path first.
void addRadialLine (juce::Path& path, juce::Point<float> c, float angle, float from, float to, float thickness)
{
    path.addLineSegment (juce::Line<float> (polar (c, angle, from), polar (c, angle, to)), thickness);
}
} // namespace

// The position comes as a pixel coordinate along the track, while the heard value is a share of
// the track's length. Only the vertical branch draws the heard value; the horizontal one follows
// the control alone.
void LookAndFeel::drawLinearSlider (juce::Graphics& g, int xi, int yi, int widthi, int heighti,
                                    float position, float, float, juce::Slider::SliderStyle style,
                                    juce::Slider& slider)
{
    const auto& pal = currentPalette();
    const float x = (float) xi, y = (float) yi, width = (float) widthi, height = (float) heighti;
    const auto heard = ui::knobMark (slider);

    if (isVertical (style))
    {
        const float cx = x + width / 2.0f;
        g.setColour (pal.colour (3));
        g.fillRoundedRectangle (cx - 3.0f, y, 6.0f, height, 3.0f);

        // Heard values count up from the bottom, so y 10, height 100 and heard 0.25 put the fill's
        // top at 110 - 25 = 85. Without a heard value the fill ends at the thumb.
        const float hy = heard ? y + height - *heard * height : position;
        g.setColour (slider.isEnabled() ? withAlpha (pal.colour (9), 0xbf) : withAlpha (pal.colour (7), 0x66));
        g.fillRoundedRectangle (cx - 2.0f, hy, 4.0f, std::max (0.0f, y + height - hy), 2.0f);

        if (heard)
        {
            // The heard line lies at the top of a fill in colour 9, so it falls back to the main
            // ink where the two accents are equal and it would not stand out.
            g.setColour (pal.colour (9) == pal.colour (10) ? pal.colour (8) : pal.colour (10));
            g.fillRect (cx - 6.0f, hy - 1.0f, 12.0f, 2.0f);
        }

        // The thumb is drawn last so that it stays visible when the heard line falls on the same
        // height.
        g.setColour (slider.isMouseOverOrDragging() ? pal.colour (8) : withAlpha (pal.colour (8), 0xd9));
        g.fillRoundedRectangle (cx - 9.0f, position - 3.0f, 18.0f, 6.0f, 2.0f);
        return;
    }

    const float cy = y + height / 2.0f;
    g.setColour (pal.colour (6));
    g.fillRect (x, cy - 0.5f, width, 1.0f);

    // A range that reaches below zero grows its bar from the middle, which is zero only when the
    // range is symmetric. With -12 to 12 on a track 100 wide, a thumb at 75 gives a bar from 50 to
    // 75.
    const float origin = slider.getMinimum() < 0.0 ? x + width / 2.0f : x;
    g.setColour (withAlpha (pal.colour (8), 0xcc));
    g.fillRect (std::min (position, origin), cy - 1.5f, std::abs (position - origin), 3.0f);
    g.fillRect (position - 1.0f, cy - 5.5f, 2.0f, 11.0f);
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int xi, int yi, int widthi, int heighti,
                                    float proportion, float start, float end, juce::Slider& slider)
{
    const auto& pal = currentPalette();
    // The knob keeps 2 pixels free on each side for marks that reach past R. A 48 by 60 control
    // gives w 44, h 56 and R 22; the clamp keeps very small controls from going negative.
    const float w = std::max (0.0f, (float) widthi - 4.0f), h = std::max (0.0f, (float) heighti - 4.0f);
    const juce::Point<float> c ((float) xi + 2.0f + w / 2.0f, (float) yi + 2.0f + h / 2.0f);
    const float side = std::min (w, h);
    const float R = side / 2.0f;

    const float span = end - start;
    const float valueAngle = start + proportion * span;
    // Static, so that the names are looked up in the framework's string pool once and not on each
    // paint.
    static const juce::Identifier bipolarId ("bipolar"), sideId ("side");
    static const juce::var textSide ("text");
    const bool bipolar = (bool) slider.getProperties().getWithDefault (bipolarId, false);
    const float origin = bipolar ? (start + end) / 2.0f : start;
    const auto heard = ui::knobMark (slider);
    // Without a heard value the lit ring ends at the pointer's own angle.
    const float heardAngle = heard ? start + *heard * span : valueAngle;

    const auto sideName = slider.getProperties().getWithDefault (sideId, textSide).toString();
    const auto accent = sideName == "light"  ? pal.colour (10)
                        : sideName == "roll" ? pal.colour (9)
                                             : withAlpha (pal.colour (8), 0xcc);
    // The heard mark must differ from the accent: a "light" knob already uses colour 10, so its
    // mark takes the main ink.
    const auto difference = sideName == "light" ? pal.colour (8) : pal.colour (10);
    const bool enabled = slider.isEnabled();
    const bool hovered = slider.isMouseOverOrDragging();

    if (pal.hardFrames)
    {
        // Ticks: the strong ones (ends, and the middle of a bipolar knob) in one fill, the rest in another.
        ringLit.clear();
        // Both branches share these scratch paths, so each must empty them before adding marks, or
        // the previous knob's ring would be painted again.
        ringUnlit.clear();
        for (int i = 0; i <= 10; ++i)
        {
            const bool strong = i == 0 || i == 10 || (bipolar && i == 5);
            const auto p = polar (c, start + (float) i * span / 10.0f, R - 1.5f);
            (strong && enabled ? ringLit : ringUnlit).addEllipse (p.x - 0.9f, p.y - 0.9f, 1.8f, 1.8f);
        }
        // A disabled knob puts all its ticks in ringUnlit, so this first fill then draws nothing.
        g.setColour (withAlpha (pal.colour (8), enabled ? 0xe6 : 0x40));
        g.fillPath (ringLit);
        g.setColour (withAlpha (pal.colour (8), enabled ? 0x80 : 0x40));
        g.fillPath (ringUnlit);

        // The face stops well short of the ticks: with R 22 its radius is 16.28, while the tick
        // centres lie at 20.5.
        const float F = 0.74f * R;
        g.setColour (withAlpha (juce::Colours::black, 0x73));
        fillCircle (g, { c.x, c.y + 1.5f }, 2.0f * F);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b2c2e), c.x - 0.4f * F, c.y - 0.6f * F,
                                                 juce::Colour (0xff050505), c.x + 0.5f * F, c.y + F, true));
        // As wide as the shadow but 1.5 pixels higher, this opaque face leaves only a dark
        // crescent showing below it.
        fillCircle (g, c, 2.0f * F);

        const int lines = side > 40.0f ? 36 : 24;
        knobMarks.clear();
        for (int i = 0; i < lines; ++i)
            addRadialLine (knobMarks, c, (float) i * juce::MathConstants<float>::twoPi / (float) lines, 0.86f * F, F, 0.7f);
        g.setColour (withAlpha (juce::Colours::white, hovered ? 0x38 : 0x1a));
        g.fillPath (knobMarks);

        g.setColour (juce::Colour (0xff141516));
        // This disc covers the face out to 0.75 F. The grip lines start at 0.86 F, so they stay
        // clear on the rim around it, and the pointer has to be drawn afterwards.
        fillCircle (g, c, 1.5f * F);

        g.setColour (enabled ? pal.colour (8) : withAlpha (pal.colour (8), 0x59));
        radialLine (g, c, valueAngle, 0.3f * F, 0.92f * F, side > 40.0f ? 2.2f : 1.7f);

        if (heard)
        {
            // The mark runs on the same circle as the ticks. Its 6 pixel halo reaches R + 1.5,
            // still inside the 2 pixel margin.
            const auto mark = polar (c, heardAngle, R - 1.5f);
            g.setColour (withAlpha (difference, 0x59));
            fillCircle (g, mark, 6.0f);
            g.setColour (difference);
            fillCircle (g, mark, 3.2f);
        }
        return;
    }

    const int segments = side > 44.0f ? 28 : 20;
    // Ordering the two angles lets the ring light on either side of the origin, as a bipolar knob
    // below its middle needs.
    const float lo = std::min (heardAngle, origin), hi = std::max (heardAngle, origin);
    ringLit.clear();
    ringUnlit.clear();
    for (int i = 0; i < segments; ++i)
    {
        // Each segment sits in the middle of its share of the span. With 20 segments, a plain knob
        // at 0.5 lights the first ten; a bipolar one lights none at 0.5 and segments 10 to 14 at
        // 0.75, as no segment lies exactly on the origin.
        const float a = start + ((float) i + 0.5f) * span / (float) segments;
        if (enabled && lo <= a && a <= hi)
            addRadialLine (ringLit, c, a, R - 6.0f, R - 1.0f, 2.0f);
        else
            addRadialLine (ringUnlit, c, a, R - 3.5f, R - 1.0f, 1.0f);
    }
    g.setColour (accent);
    g.fillPath (ringLit);
    g.setColour (pal.colour (6).brighter (0.3f));
    g.fillPath (ringUnlit);

    if (heard)
    {
        g.setColour (difference);
        radialLine (g, c, heardAngle, R - 7.0f, R + 1.0f, 2.2f);
    }

    // The hub ends 2 pixels inside the heard line's inner end at R - 7. Below a side of 18 the
    // radius would turn negative, so it stops at zero.
    const float O = std::max (0.0f, R - 9.0f);
    g.setColour (pal.colour (3));
    fillCircle (g, c, 2.0f * O);
    g.setColour (hovered ? withAlpha (pal.colour (8), 0x99) : pal.colour (2).brighter (0.2f));
    g.drawEllipse (c.x - O, c.y - O, 2.0f * O, 2.0f * O, 1.0f);

    g.setColour (withAlpha (pal.colour (8), enabled ? 0xf2 : 0x59));
    radialLine (g, c, valueAngle, 0.25f * O, 0.92f * O, 1.6f);
}

} // namespace vyra::corvessa
