// The VAIVÉN strip's painting. It shows which shores exist, which of them the route visits, and
// where the crossing stands twice over: where the knobs send it (a ring) and what the audio
// thread plays (a dot, from the crossing's published values while VAIVÉN is on).
#include "ui/views/vaiven/VaivenStrip.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/views/look/Contrast.h"
#include "ui/views/look/LookAndFeel.h"
#include "ui/views/look/Skin.h"
#include "ui/views/look/SkinFont.h"

#include <cmath>

namespace vyra::corvessa::ui
{

namespace
{
/** Muted ink for keys off the route and missing shores: muted ink 35 % of the way to the
    raised ground, kept at least 3:1 against it. */
juce::Colour dimColour (const SkinPalette& pal)
{
    // The ink is made opaque before mixing, so the contrast is judged on a full colour and not on
    // one that lets the ground through.
    const auto mixed = pal.colour (7).withAlpha ((juce::uint8) 0xff).interpolatedWith (pal.colour (1), 0.35f);
    return ensureContrast (mixed, pal.colour (1), 3.0f);
}

/** To whole pixels, halves to even. */
int whole (float v)
{
    return (int) std::nearbyint (v);
}

juce::uint8 alphaByte (float v)
{
    // The ends are settled before the cast, so a value outside 0..1 cannot wrap round in the byte;
    // 0.55 becomes 140.
    if (v <= 0.0f)
        return 0;
    if (v >= 1.0f)
        return 0xff;
    return (juce::uint8) juce::roundToInt (v * 255.0f);
}

/** A point of the tide's orbit on the pad (0..1 both ways, y up) at cycle fraction t. */
juce::Point<float> orbitPoint (int shape, juce::Point<float> centre, float t)
{
    static const juce::Point<float> loop[] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f } };
    const float turn = juce::MathConstants<float>::twoPi * t;

    switch (shape)
    {
        case 1: // RAMP: a figure of eight
            // The vertical part runs at twice the speed, which crosses the loop at its centre: t =
            // 0 and t = 0.5 both give the centre, t = 0.25 the right-hand end.
            return centre + juce::Point<float> (0.3f * std::sin (turn), 0.18f * std::sin (2.0f * turn));
        case 2: // STEP: the square's corners
            // Each corner holds for a quarter of the cycle: t = 0.3 gives 1.2, so corner 1, bottom
            // right. The cap keeps t = 1 inside the table.
            return loop[std::min ((int) std::floor (4.0f * t), 3)];
        case 3: // HOLD: rests on a corner, then glides on to the next
        {
            const int q = std::min ((int) std::floor (4.0f * t), 3);
            // The first half of each quarter clamps to 0, which is the rest; the second half runs
            // from 0 to 1. At t = 0.4375, q is 1 and u is 0.5, halfway from the bottom right
            // corner to the top right.
            const float u = juce::jlimit (0.0f, 1.0f, (4.0f * t - (float) q - 0.5f) * 2.0f);
            // Eases the glide in and out: the slope is zero at both ends, and 0.5 stays 0.5.
            const float s = u * u * (3.0f - 2.0f * u);
            return loop[q] + (loop[(q + 1) % 4] - loop[q]) * s;
        }
        default: // SINE: a circle
            return centre + juce::Point<float> (0.3f * std::cos (turn), 0.3f * std::sin (turn));
    }
}
} // namespace

// The slot must hold a shore, as it is read without a check; both painters ask for that first. The
// text is made upper case again only when the stored name differs, and the reference returned
// points into the strip's own cache.
const juce::String& VaivenStrip::shownName (int k)
{
    const auto& name = processor.shores[(size_t) k]->name;
    if (nameSeen[(size_t) k] != name)
    {
        nameSeen[(size_t) k] = name;
        nameShown[(size_t) k] = name.toUpperCase();
    }
    return nameShown[(size_t) k];
}

void VaivenStrip::paint (juce::Graphics& g)
{
    if (padMode())
        paintPad (g);
    else
        paintRoute (g);
}

// Draws the keys first, then the line with its stops, the ring and last the dot, so that the dot
// lies on top where it meets the ring.
void VaivenStrip::paintRoute (juce::Graphics& g)
{
    const auto& pal = currentPalette();
    const auto dim = dimColour (pal);
    const bool on = raw (pidx::vaivenOn) > 0.5f;
    const float p = keyPitch();
    const int n = routeLength();

    for (int k = 0; k < 8; ++k)
    {
        const auto key = routeKey (k);
        // Key A counts as present without a look at slot 0, since it stands for the knobs.
        const bool exists = k == 0 || processor.shores[(size_t) k].has_value();
        const bool onRoute = k < n;

        drawPanelFrame (g, key, false);

        if (on && onRoute && exists)
        {
            g.setColour (pal.colour (9).withAlpha ((juce::uint8) 0x2e));
            g.fillRoundedRectangle ({ key.getX() + 1.0f, 1.0f, std::max (key.getWidth() - 2.0f, 0.0f), 28.0f }, 3.0f);
        }

        g.setFont (skinFont (11.0f));
        g.setColour (onRoute ? pal.colour (8) : dim);
        g.drawText (shoreLetter (k), juce::Rectangle<float> (key.getX(), 2.0f, key.getWidth(), 14.0f),
                    juce::Justification::centred, true);

        static const juce::String knobsText ("KNOBS"), plusText ("+");
        // All three choices are existing strings, so the reference binds without a copy. shownName
        // is reached only for a slot known to be filled.
        const auto& text = k == 0 ? knobsText : (exists ? shownName (k) : plusText);
        g.setFont (nameFont);
        g.setColour (exists && onRoute ? pal.colour (8).withAlpha ((juce::uint8) 0xcc) : dim);
        g.drawFittedText (text, { whole (key.getX() + 3.0f), 15, whole (std::max (key.getWidth() - 6.0f, 0.0f)), 15 },
                          juce::Justification::centred, 1, 0.6f);
    }

    // The route, with a stop under the centre of every key it visits.
    g.setColour (pal.colour (6).brighter (0.3f));
    // From the centre of key A to the centre of the last key on the route: at width 800 with 4
    // shores, from 50 to 350.
    g.drawLine (p / 2.0f, 43.0f, ((float) n - 0.5f) * p, 43.0f, 1.0f);
    for (int j = 0; j < n; ++j)
        g.fillEllipse (((float) j + 0.5f) * p - 2.0f, 41.0f, 4.0f, 4.0f);

    // The reverse of ferryValue: with a pitch of 100 and a span of 300, position 0.5 is drawn at x
    // = 200, the point where a press would give 0.5.
    const float span = (float) (n - 1) * p;
    const float knob = raw (pidx::vaivenPos);
    g.setColour (pal.colour (7));
    g.drawEllipse (p / 2.0f + knob * span - 5.0f, 38.0f, 10.0f, 10.0f, 1.0f);

    // While the crossing is off the dot takes the knob's own position and sits inside the ring.
    const float heard = on ? processor.vaiven.heardPosition.load (std::memory_order_relaxed) : knob;
    g.setColour (on ? pal.colour (9) : pal.colour (7));
    g.fillEllipse (p / 2.0f + heard * span - 4.0f, 39.0f, 8.0f, 8.0f);
}

// The order of drawing is the stacking: ground, grid, corner glows with their letters, orbit,
// cross-hair, ring, dot, then the key column. The corner weights worked out here serve both the
// glows and the bars in the keys.
void VaivenStrip::paintPad (juce::Graphics& g)
{
    const auto& pal = currentPalette();
    const auto dim = dimColour (pal);
    const bool on = raw (pidx::vaivenOn) > 0.5f;
    const float s = padSide();
    const float width = (float) getWidth();
    const juce::Rectangle<float> square (0.5f, 0.5f, s, s);

    auto px = [s] (float x) { return 0.5f + x * s; };
    // The reverse of puckValue: y = 0 is the bottom edge of the square and y = 1 the top.
    auto py = [s] (float y) { return 0.5f + s - y * s; };

    const juce::Point<float> knob (raw (pidx::vaivenPadX), raw (pidx::vaivenPadY));
    const auto shown = on ? juce::Point<float> (processor.vaiven.heardPadX.load (std::memory_order_relaxed),
                                                processor.vaiven.heardPadY.load (std::memory_order_relaxed))
                          : knob;
    const float gain = on ? 1.0f : 0.4f;

    g.setColour (pal.colour (3).darker (0.4f));
    g.fillRect (square);

    g.setColour (pal.colour (8).withAlpha ((juce::uint8) 0x12));
    for (int k = 1; k <= 7; ++k)
    {
        g.fillRect (juce::Rectangle<float> (0.5f + (float) k * s / 8.0f, 0.5f, 0.6f, s));
        g.fillRect (juce::Rectangle<float> (0.5f, 0.5f + (float) k * s / 8.0f, s, 0.6f));
    }

    g.setColour (pal.colour (8).withAlpha ((juce::uint8) 0x59));
    g.drawRect (square, 0.8f);

    // Corner weights of the shown point, in the order W, X, Y, Z (W bottom left, Y top left).
    const float u = shown.x, v = shown.y;
    // Bilinear weights, which add up to 1. A point at (0.25, 0.5) gives W 0.375, X 0.125, Y 0.375
    // and Z 0.125; a point on a corner gives that corner everything.
    const float weights[4] = { (1.0f - u) * (1.0f - v), u * (1.0f - v), (1.0f - u) * v, u * v };
    const juce::Point<float> corners[4] = { { 0.5f, 0.5f + s }, { 0.5f + s, 0.5f + s }, { 0.5f, 0.5f }, { 0.5f + s, 0.5f } };
    const juce::Point<float> labels[4] = { { 10.5f, s - 8.5f }, { s - 9.5f, s - 8.5f }, { 10.5f, 9.5f }, { s - 9.5f, 9.5f } };
    const auto missingCorner = ensureContrast (pal.colour (7), pal.colour (1), 5.0f);

    for (int c = 0; c < 4; ++c)
    {
        // A glow too faint to see is skipped. While off, the gain of 0.4 raises the bar: a weight
        // must then exceed 0.025.
        if (weights[c] * gain > 0.01f)
        {
            const auto accent = pal.colour (9);
            // The final `true` makes the gradient radial, centred on the corner and gone at 0.6 of
            // the side. It fills the whole square, so the glows of several corners overlap and
            // blend.
            g.setGradientFill (juce::ColourGradient (accent.withAlpha (alphaByte (weights[c] * gain * 0.55f)), corners[c],
                                                     accent.withAlpha ((juce::uint8) 0), corners[c] + juce::Point<float> (0.6f * s, 0.0f),
                                                     true));
            g.fillRect (square);
        }

        const bool exists = c == 0 || processor.shores[(size_t) c].has_value();
        g.setFont (skinFont (11.0f));
        g.setColour (exists ? pal.colour (8) : missingCorner);
        g.drawText (cornerName (c), juce::Rectangle<float> (labels[c].x - 8.0f, labels[c].y - 7.0f, 16.0f, 14.0f),
                    juce::Justification::centred, true);
    }

    if (raw (pidx::vaivenTide) > 0.5f)
    {
        const int shape = (int) raw (pidx::vaivenTideShape);
        // Keeping the centre 0.3 from each edge lets the circle, whose radius is 0.3, fit the pad
        // exactly. The corner shapes do not use the centre.
        const juce::Point<float> centre (juce::jlimit (0.3f, 0.7f, knob.x), juce::jlimit (0.3f, 0.7f, knob.y));
        orbit.clear();
        for (int i = 0; i <= 96; ++i)
        {
            // The 97th point wraps to t = 0, so the path ends exactly where it began and the loop
            // closes without a gap.
            const float t = (float) (i % 96) / 96.0f;
            const auto point = orbitPoint (shape, centre, t);
            const juce::Point<float> at (px (juce::jlimit (0.0f, 1.0f, point.x)), py (juce::jlimit (0.0f, 1.0f, point.y)));
            if (i == 0)
                orbit.startNewSubPath (at);
            else
                orbit.lineTo (at);
        }
        g.setColour (pal.colour (9).withAlpha ((juce::uint8) 0x59));
        g.strokePath (orbit, juce::PathStrokeType (0.8f));
    }

    g.setColour (pal.colour (8).withAlpha ((juce::uint8) 0x40));
    // Two thin bars cross at the shown point, and so follow what is heard while on and the knobs
    // while off.
    g.fillRect (juce::Rectangle<float> (0.5f, py (shown.y), s, 0.6f));
    g.fillRect (juce::Rectangle<float> (px (shown.x), 0.5f, 0.6f, s));

    g.setColour (pal.colour (7));
    g.drawEllipse (px (knob.x) - 6.0f, py (knob.y) - 6.0f, 12.0f, 12.0f, 1.0f);

    g.setColour (on ? pal.colour (9) : pal.colour (7));
    g.fillEllipse (px (shown.x) - 4.5f, py (shown.y) - 4.5f, 9.0f, 9.0f);

    static const juce::String knobsText ("THE KNOBS"), missingText ("+  A PRESET");
    for (int k = 0; k < 4; ++k)
    {
        const auto key = cornerKey (k);
        const bool exists = k == 0 || processor.shores[(size_t) k].has_value();

        drawPanelFrame (g, key, false);

        if (on && exists)
        {
            // Key k belongs to corner k, so its bar grows and brightens with that corner's weight.
            // At width 400 a weight of 0.5 fills 0.54 of 238 pixels, about 129, and a weight of 0
            // still leaves a stub of 8 %.
            g.setColour (pal.colour (9).withAlpha (alphaByte (0.35f * weights[k] + 0.1f)));
            g.fillRect (juce::Rectangle<float> (161.0f, key.getY() + 1.0f,
                                                std::max ((width - 162.0f) * (0.92f * weights[k] + 0.08f), 0.0f), 17.0f));
        }

        g.setFont (skinFont (10.5f));
        g.setColour (pal.colour (8));
        g.drawText (cornerName (k), juce::Rectangle<float> (160.0f, key.getY(), 20.0f, 19.0f), juce::Justification::centred, true);

        g.setFont (nameFont);
        // Unlike the letter on the pad, the text for a missing shore uses the dimmer ink here.
        g.setColour (exists ? pal.colour (8).withAlpha ((juce::uint8) 0xcc) : dim);
        g.drawFittedText (k == 0 ? knobsText : (exists ? shownName (k) : missingText),
                          { 184, whole (key.getY()), whole (std::max (width - 186.0f, 0.0f)), 19 },
                          juce::Justification::centredLeft, 1, 0.7f);
    }
}

} // namespace vyra::corvessa::ui
