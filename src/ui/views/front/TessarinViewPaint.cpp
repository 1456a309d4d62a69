// The layer front's painting: sky, THE SUN, the scrolling ice terrain with its cracks, the
// winds' wavering lines, their names and the corner texts. The wire lines all go through the
// view's trace canvas and reach the screen as one image; the paint keeps its paths and arrays
// between frames, so a frame allocates nothing it could keep.
#include "ui/views/front/TessarinView.h"

#include "params/ParamIndex.h"
#include "ui/views/front/FrontNoise.h"
#include "ui/views/look/LabelPlate.h"
#include "ui/views/look/Skin.h"
#include "ui/views/look/ViewColours.h"

#include <cmath>

namespace vyra::corvessa::ui
{

namespace
{
using front::latticeValue;
using front::terrainNoise;
using front::valueNoise;

// Builds a frame back to front: paint samples each wind's switch, level, peak and dot, then draws
// sky and THE SUN straight into the Graphics while the ridges and wind lines gather in the trace
// canvas. The ground-coloured ice body is filled before that canvas is drawn, so it covers the sky
// but not the wires. Ridge points pass through terrain.points, columnLimits turns them into a
// skyline, and cracks is left behind for distanceToCrack. View coordinates start at (1, 1) and
// canvas coordinates at (0, 0), multiplied by scale. Saved graphics states are nested, so each
// restore must keep its place.
int paramOf (int wind, int row) { return pidx::windRow (juce::jlimit (0, 3, wind), row); }

// Evaluates a cubic curve by its four weights, which sum to 1. At t = 0 it gives p0 and at t = 1
// it gives p3, so a wind line starts on its edge and ends at the dot's height.
juce::Point<float> bezier (juce::Point<float> p0, juce::Point<float> p1, juce::Point<float> p2, juce::Point<float> p3, float t)
{
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}
} // namespace

ViewColours frontColours (const SkinPalette& palette)
{
    // Palette colours are forced opaque because paint applies its own alpha to them later.
    const auto c = [&palette] (int k) { return palette.colour (k).withAlpha (1.0f); };
    ViewColours colours;
    colours[0] = c (3);
    colours[1] = palette.redGround ? juce::Colour (0xFFF4F7F8) : c (8);
    colours[2] = palette.redGround ? juce::Colour (0xFFFFD27A) : c (10);
    colours[3] = c (9);
    // Lightness is judged from the ground just stored, so colours[0] has to be set before the tear
    // lines are chosen.
    const bool light = isLightGround (colours[0]);
    colours[4] = juce::Colour (light ? 0xFFC42E26 : 0xFFFF3A4A);
    colours[5] = juce::Colour (light ? 0xFF147896 : 0xFF3AE6FF);
    return colours;
}

juce::String frontTimeCode (double seconds)
{
    // The whole seconds are split with integer arithmetic: 75.5 gives 75 whole seconds and 15
    // thirtieths, so "01:15:15". Minutes do not roll over into hours, so 3600 gives "60:00:00".
    const auto whole = (juce::int64) std::floor (std::max (0.0, seconds));
    const int thirtieths = (int) ((seconds - std::floor (seconds)) * 30.0);
    return juce::String::formatted ("%02d:%02d:%02d", (int) (whole / 60), (int) (whole % 60), thirtieths);
}

juce::String TessarinView::topLeftText() const
{
    juce::String text ("LA TESSARIN");
    bool any = false;
    for (int w = 0; w < 4; ++w)
    {
        if (! windIsOn (w))
            continue;
        any = true;
        // The level text follows the heard value while that is fresh, so it can differ from the
        // parameter's own setting; HOLD below is read raw.
        const float level = juce::jlimit (0.0f, 1.0f, shownValue (paramOf (w, pidx::wind::level)));
        text << "   " << windName (w) << " " << juce::roundToInt (100.0f * level) << "%";
    }
    if (! any)
        text << "   EVERY WIND IS STILL: TURN ONE ON ABOVE";
    if (rawValue (pidx::hold) > 0.5f)
        text << "   HOLD";
    return text;
}

void TessarinView::paint (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    const auto colours = frontColours (palette);
    const bool light = isLightGround (colours[0]);

    const auto box = innerBox();
    const float W = box.getWidth(), H = box.getHeight();
    const float horizonY = horizon();
    const float time = (float) clock;
    const int shown = shownWind();

    // Gathered once per frame, so the swelling terrain and the wind lines work from the same
    // levels and dot positions.
    std::array<bool, 4> on {};
    std::array<float, 4> level {}, peak {};
    std::array<juce::Point<float>, 4> dots {};
    for (int w = 0; w < 4; ++w)
    {
        on[(size_t) w] = windIsOn (w);
        level[(size_t) w] = juce::jlimit (0.0f, 1.0f, shownValue (paramOf (w, pidx::wind::level)));
        // The display level is tripled and capped, so quiet sound still shows: 0.2 gives 0.6, and
        // anything from a third upwards gives the full 1.
        peak[(size_t) w] = juce::jlimit (0.0f, 1.0f, 3.0f * display.level[(size_t) w]);
        dots[(size_t) w] = windDotPosition (w);
    }

    // 1. Ground, and the inner box's clip for steps 2 to 11.
    g.setColour (colours[0]);
    g.fillRoundedRectangle (box, 3.0f);
    // This state lasts until the restore after the tear lines; the sky and THE SUN nest their own
    // narrower clips inside it.
    g.saveState();
    g.reduceClipRegion (box.toNearestInt());

    // 2. Sky.
    const juce::Rectangle<float> sky (1.0f, std::min (1.0f, horizonY), W, std::max (0.0f, horizonY - 1.0f));
    g.setGradientFill (juce::ColourGradient::vertical (colours[0], 1.0f, colours[0].interpolatedWith (colours[1], 0.13f), horizonY));
    g.fillRect (sky);
    g.saveState();
    g.reduceClipRegion (sky.toNearestInt());

    // 3. THE SUN: its upper half, striped, the stripes drifting down.
    const auto sun = sunPosition();
    const float r = sun.getWidth() / 2.0f;
    const auto centre = sun.getCentre();
    g.saveState();
    sunClip.clear();
    // Angles run clockwise from twelve o'clock, so minus to plus a quarter turn is the upper half;
    // the inner size of 0 makes it a solid half disc.
    sunClip.addPieSegment (sun, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, 0.0f);
    g.reduceClipRegion (sunClip);
    g.setGradientFill (juce::ColourGradient::vertical (colours[2].withAlpha ((juce::uint8) (glitch.invert > 0.5f ? 128 : 224)), centre.y - r,
                                                       colours[2].withAlpha ((juce::uint8) 64), centre.y));
    g.fillRect (centre.x - r, centre.y - r, 2.0f * r, r);
    g.setColour (colours[0]);
    // The stripes lie 0.62 r / 8 = 0.0775 r apart, so wrapping the drift at 0.078 r puts each one
    // almost exactly where the next one was and hides the jump. A zero radius makes fmod return
    // NaN, which the isfinite test below turns into no drift.
    const float drift = std::fmod (3.0f * time, 0.078f * r);
    for (int i = 0; i < 9; ++i)
    {
        const float f = (float) i / 8.0f;
        // Stripes thicken downwards: with r = 45 the first is 0.8 high and the last 2.8. The last
        // starts at the centre line, where the half-disc clip cuts it off.
        g.fillRect (centre.x - r, centre.y - 0.62f * r + 0.62f * r * f + (std::isfinite (drift) ? drift : 0.0f), 2.0f * r, 0.8f + 4.0f * r * f / 90.0f);
    }
    g.restoreState();

    // 4. RES cuts across THE SUN's box, in the ground's colour (THE SUN's restore above put the
    // sky's gradient back as the fill).
    g.setColour (colours[0]);
    // RES gives 0 to 10 cuts, each 6% of the box height below the one before: RES 0.5 makes five,
    // the lowest at 30%.
    const int cuts = juce::roundToInt (10.0f * juce::jlimit (0.0f, 1.0f, shownValue (paramOf (shown, pidx::wind::res))));
    for (int k = 1; k <= cuts; ++k)
        g.fillRect (sun.getX(), sun.getY() + (float) k * 0.06f * sun.getHeight(), sun.getWidth(), 0.8f);
    g.restoreState();

    // 5. The canvas.
    trace.glowStrength = 0.5f;
    const float scale = trace.begin (g.getInternalContext(), box);
    const float shiftHeight = std::max (1.0f, H);
    // Takes view pixels and converts them to canvas pixels. The glitch shift is looked up from the
    // first point alone and applied to both, so a segment moves sideways without changing its
    // slope. Colour components are multiplied by alpha before they are handed over.
    const auto traceLine = [&] (juce::Point<float> a, juce::Point<float> b, juce::Colour colour, float alpha) {
        const float shift = glitch.rowShift (a.y - 1.0f, shiftHeight);
        trace.line ((a.x - 1.0f + shift) * scale, (a.y - 1.0f) * scale, (b.x - 1.0f + shift) * scale, (b.y - 1.0f) * scale,
                    colour.getFloatRed() * alpha, colour.getFloatGreen() * alpha, colour.getFloatBlue() * alpha, alpha);
    };

    // 6. The terrain, scrolling towards the viewer and swelling under each sounding wind.
    const float scroll = 0.12f * time;
    // The fraction slides every row forward and the whole part renumbers them. At 10 s scroll is
    // 1.2, so rowBase is 1 and phase 0.2. When phase wraps, the ridge that was row i becomes row i
    // + 1, and i - rowBase stays the same, so it keeps its shape and cracks instead of jumping.
    const float F = std::floor (scroll);
    const float phase = scroll - F;
    const int rowBase = (int) F;
    // The ground reaches 24 pixels past the bottom edge, so the nearest ridge can slide out of
    // view before it is renumbered.
    const float depth = (1.0f + H) - horizonY + 24.0f;
    for (int i = 0; i < 12; ++i)
    {
        const float z = (phase + (float) i) / 12.0f;
        // Squaring z crowds the far rows together for perspective: halfway through the rows is
        // only a quarter of the way down.
        const float base = horizonY + depth * z * z;
        const float amplitude = 6.0f + 46.0f * z;
        const float spreadOut = 0.9f + 1.4f * z;
        const float bump = 0.3f + 0.7f * z;
        const float noiseRow = (float) (i - rowBase) * 0.3f;
        for (int j = 0; j < 40; ++j)
        {
            const float u = (float) j / 39.0f;
            const float n = terrainNoise (4.0f * u, noiseRow, 5.3f);
            const float x = (u - 0.5f) * W * spreadOut + 1.0f + W / 2.0f;
            // 0 in the middle of the view and 1 at its sides. Near rows spread wider than the
            // view, hence the cap; a view without width counts as all side.
            const float e = W > 0.0f ? std::min (1.0f, std::abs (2.0f * (x - 1.0f) / W - 1.0f)) : 1.0f;
            // Leaves a low valley in the middle (factor 0.05) between high sides (1.25). The noise
            // must not be negative, since a negative base with a fractional power gives NaN.
            float height = (1.2f * std::pow (e, 1.8f) + 0.05f) * std::pow (n, 1.7f);
            for (int w = 0; w < 4; ++w)
            {
                if (! on[(size_t) w])
                    continue;
                // A bell centred on the wind's dot, measured in units of 8% of the width; one unit
                // away the swelling is down to about 37%.
                const float d = W > 0.0f ? (x - dots[(size_t) w].x) / (0.08f * W) : 0.0f;
                height += std::exp (-d * d) * 0.35f * peak[(size_t) w] * bump;
            }
            terrain.points[(size_t) i][(size_t) j] = { x, base - height * amplitude };
        }
    }

    // 7. Column limits and cracks.
    const int canvasWidth = trace.getWidth(), canvasHeight = trace.getHeight();
    if ((int) columnLimits.size() != canvasWidth)
        columnLimits.resize ((size_t) canvasWidth);
    // Starting below the last canvas row means nothing is hidden until the first ridge has been
    // entered.
    std::fill (columnLimits.begin(), columnLimits.end(), (float) canvasHeight + 1.0f);
    // The canvas gets a raw pointer, so it is taken after the resize, which may move the storage.
    // It is reset once the ridges are done, so the terrain does not hide the winds.
    trace.columnLimit = columnLimits.data();
    cracks.clear();
    const auto crackColour = colours[3].interpolatedWith (colours[1], 0.4f);

    // 8. The ridges, nearest first, each hiding what lies behind it.
    for (int row = 11; row >= 0; --row)
    {
        const float rho = (float) row / 12.0f;
        const float alpha = 0.12f + 0.42f * rho;
        const auto& points = terrain.points[(size_t) row];
        for (int j = 1; j < 40; ++j)
        {
            const auto a = points[(size_t) (j - 1)], b = points[(size_t) j];
            // Cracks appear from row 4 forwards. Shifting j right by two gives neighbouring
            // segments the same lattice value, so they crack in runs of up to four, and row -
            // rowBase ties the run to its moving ridge.
            if (rho > 0.3f && latticeValue (row - rowBase, j >> 2, 77) < 0.05f)
            {
                traceLine (a, b, crackColour, std::min (0.9f, 1.8f * alpha));
                // Stored in view pixels without the glitch shift, so the place to click stays
                // still while the drawn line jumps.
                cracks.push_back ({ a.x, a.y, b.x, b.y });
            }
            else
            {
                traceLine (a, b, colours[1], alpha);
            }
        }

        // The limits are lowered only after the whole ridge is drawn, so a ridge never hides
        // itself, and before the struts and the farther rows, which it must hide.
        for (int j = 1; j < 40; ++j)
        {
            const float x0 = (points[(size_t) (j - 1)].x - 1.0f) * scale, y0 = (points[(size_t) (j - 1)].y - 1.0f) * scale;
            const float x1 = (points[(size_t) j].x - 1.0f) * scale, y1 = (points[(size_t) j].y - 1.0f) * scale;
            // Skips segments without width, which would divide by zero below, and also any NaN.
            if (! (x0 < x1))
                continue;
            const int last = std::min ((int) x1, canvasWidth - 1);
            // Interpolates the ridge height at each whole column inside the segment: from 10.2 to
            // 13.6 it visits 11, 12 and 13. The smaller y is the higher one, so min keeps the
            // skyline.
            for (int c = std::max (0, (int) std::ceil (x0)); c <= last; ++c)
                columnLimits[(size_t) c] = std::min (columnLimits[(size_t) c], y0 + ((float) c - x0) * (y1 - y0) / (x1 - x0));
        }

        // Struts join every fourth point to the next farther ridge; row 0 has none behind it.
        if (row > 0)
            for (int j = 0; j < 40; j += 4)
                traceLine (points[(size_t) j], terrain.points[(size_t) (row - 1)][(size_t) j], colours[1], 0.6f * alpha);
    }

    // 9. The ice body under the skyline.
    trace.columnLimit = nullptr;
    iceBody.clear();
    // The outline starts and ends 40 pixels below the inner box, where the clip hides its base.
    iceBody.startNewSubPath (1.0f, H + 41.0f);
    // Every second column is enough for the fill. Canvas pixels go back to view pixels with 1.5
    // instead of 1, which sets the edge half a pixel under the skyline, and the cap keeps it from
    // dropping below the base.
    for (int c = 0; c < canvasWidth; c += 2)
        iceBody.lineTo ((float) c / scale + 1.0f, std::min (columnLimits[(size_t) c] / scale + 1.5f, H + 41.0f));
    iceBody.lineTo (1.0f + W, H + 41.0f);
    iceBody.closeSubPath();
    g.setColour (colours[0]);
    g.fillPath (iceBody);

    // 10. The winds, blowing in from their edges to their dots.
    for (int w = 0; w < 4; ++w)
    {
        if (! on[(size_t) w])
            continue;
        const float lv = level[(size_t) w];
        // Between 4 and 20 lines: level 0.5 draws 12.
        const int count = 4 + juce::roundToInt (16.0f * lv);
        const float spread = 4.0f + 12.0f * lv + 8.0f * peak[(size_t) w];
        const auto D = dots[(size_t) w];
        const auto colour = w == 0   ? colours[1]
                            : w == 1 ? colours[2].interpolatedWith (colours[1], 0.5f)
                                     : colours[1].interpolatedWith (colours[3], 0.25f);
        const float baseAlpha = (0.16f + 0.4f * lv) * (w == selectedWind || w == pressedWind ? 1.2f : 0.85f);
        // Falling with time makes the waver travel along the line towards the dot, faster for
        // louder winds: at level 0.2 it covers a third of the line each second.
        const float psi = -(0.8f + lv) * time;

        for (int i = 0; i < count; ++i)
        {
            // A separate noise lane for each line: with at most 20 lines in each of 4 winds, no
            // two get the same number.
            const float L = (float) (13 * i + 97 * w);
            const float jitter = 0.05f * (valueNoise (0.3f * time, L, 1.0f) - 0.5f);
            // Spreads the lines evenly, then lets them wander: four lines rest at 0.125, 0.375,
            // 0.625 and 0.875. The clamp keeps the start points within their stretch of the edge.
            const float q = juce::jlimit (0.0f, 1.0f, ((float) i + 0.5f) / (float) count + jitter);
            const float alpha = baseAlpha * (0.55f + 0.45f * latticeValue (i, w, 3));

            // The lines end in a fan as wide as the level: all on the dot at 0, up to 17 pixels to
            // either side at 1.
            const juce::Point<float> p3 (D.x + (q - 0.5f) * 34.0f * lv, D.y);
            juce::Point<float> p0, p1, p2;
            // Wind 0 enters from the top, 1 from the bottom, 2 from the right and 3 from the left;
            // q picks the place along that edge.
            switch (w)
            {
                case 0:
                    p0 = { 1.0f + W * (0.18f + 0.64f * q), 1.0f };
                    p1 = { p0.x + 30.0f, 1.0f + 0.5f * (D.y - 1.0f) };
                    p2 = D + juce::Point<float> (-20.0f, -40.0f);
                    break;
                case 1:
                    p0 = { 1.0f + W * (0.12f + 0.76f * q), 1.0f + H };
                    p1 = { p0.x, (1.0f + H) - 0.8f * ((1.0f + H) - D.y) };
                    p2 = { D.x, D.y + 26.0f };
                    break;
                case 2:
                    p0 = { 1.0f + W, 1.0f + H * (0.06f + 0.5f * q) };
                    p1 = { 1.0f + 0.65f * W, p0.y + 10.0f };
                    p2 = D + juce::Point<float> (60.0f, -30.0f);
                    break;
                default:
                    p0 = { 1.0f, 1.0f + H * (0.06f + 0.5f * q) };
                    p1 = { 1.0f + 0.35f * W, p0.y + 10.0f };
                    p2 = D + juce::Point<float> (-60.0f, -30.0f);
                    break;
            }

            juce::Point<float> previous;
            for (int k = 0; k < 16; ++k)
            {
                const float t = (float) k / 15.0f;
                // The sine is zero at both ends, so the waver is widest midway and leaves the edge
                // and the dot fixed.
                const float m = std::sin (juce::MathConstants<float>::pi * t) * spread;
                const float s = 3.0f * t + psi;
                // Two layers of noise, the finer at half weight; dividing by 0.75, the sum of the
                // weights, restores the scale of a single layer.
                const float f = (0.5f * valueNoise (s, L, 0.5f) + 0.25f * valueNoise (2.03f * s + 17.1f, 2.03f * L + 3.7f, 0.85f)) / 0.75f;
                const float gx = valueNoise (2.5f * t + 0.6f * time, L + 1.0f, 0.3f);
                const auto onCurve = bezier (p0, p1, p2, p3, t);
                const juce::Point<float> point (onCurve.x + m * (gx - 0.5f), onCurve.y + 2.0f * m * (f - 0.5f));
                if (k > 0)
                    traceLine (previous, point, colour, alpha);
                previous = point;
            }
        }
    }

    // 11. The traces out, the tear lines over them; the inner clip ends.
    trace.draw (g, colours[0], glitch.invert > 0.5f, light);
    g.saveState();
    // The tear lines are given only a size, so the origin moves to the inner box's corner for
    // them.
    g.setOrigin (1, 1);
    glitch.draw (g, { W, H }, colours);
    g.restoreState();
    // Ends the clip opened after the ground fill, so the names, corner texts and frame are not cut
    // by it.
    g.restoreState();

    // 12. The winds' names.
    const auto small = juce::Font (10.0f).withExtraKerningFactor (0.04f);
    const auto large = juce::Font (14.0f, juce::Font::plain).withExtraKerningFactor (0.06f);
    for (int w = 0; w < 4; ++w)
    {
        if (! on[(size_t) w])
            continue;
        const auto a = anchor (w);
        // Compared with selectedWind itself, not the clamped shownWind, so an index outside 0..3
        // leaves every name mixed.
        const bool mixed = w != selectedWind;
        switch (w)
        {
            case 0: drawLabelPlate (g, windName (w), a.x - 20.0f, a.y + 38.0f, small, colours, false, mixed, true); break;
            case 1: drawLabelPlate (g, windName (w), a.x - 14.0f, a.y - 22.0f, small, colours, false, mixed, true); break;
            case 2: drawLabelPlate (g, windName (w), a.x - 10.0f, a.y + 6.0f, small, colours, true, mixed, true); break;
            default: drawLabelPlate (g, windName (w), a.x + 10.0f, a.y + 6.0f, small, colours, false, mixed, true); break;
        }
    }

    // 13. The corner texts.
    drawCornerLabels (g, box, colours, small, large, topLeftText(), frontTimeCode (clock),
                      touch.hovered != nullptr ? touch.hovered->hint : juce::String(), touch.readout);

    // 14. The frame.
    g.setColour (palette.colour (6));
    // Comes last, so that nothing painted here covers the border.
    g.drawRoundedRectangle (box, 3.0f, 1.0f);
}

} // namespace vyra::corvessa::ui
