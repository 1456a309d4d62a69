/*
 * Turns layout rectangles, palette colours and raw parameter values into drawing calls. The
 * textures take their values from a seeded generator in a fixed order, so adding, dropping or
 * swapping one draw changes every shape after it. The section frames are split between
 * paintSharedSections and paintTalvenSections, which together cover the 14 frames and look up
 * headings by frame index. Fonts and colours are mostly left changed on the graphics context, so
 * code that paints next must set its own.
 */
#include "ui/editor/ContentPainter.h"

#include "params/ParamIndex.h"
#include "ui/editor/EditorText.h"
#include "ui/views/look/Contrast.h"
#include "ui/views/look/LookAndFeel.h"
#include "ui/views/look/Skin.h"
#include "ui/views/look/SkinChip.h"
#include "ui/views/look/SkinFont.h"

namespace vyra::corvessa::editor
{

namespace
{
// The kerning is a fraction of the font height: 0.06 at height 14 adds 0.84 pixels between
// letters.
juce::Font plainFont (float height, float kerning)
{
    return juce::Font (height).withExtraKerningFactor (kerning);
}

juce::Rectangle<float> floatRect (int x, int y, int w, int h)
{
    return juce::Rectangle<int> (x, y, w, h).toFloat();
}
} // namespace

// Built on the first call and kept. The index is the zero-based frame number, so entry 9 carries
// the printed number 10; the order must match the layout's frames.
const std::array<juce::String, 14>& talvenHeadings()
{
    static const std::array<juce::String, 14> headings {
        utf8 ("01  LA FUNDICI\xc3\x93N"),
        "02  OSC",
        "03  WAVES",
        "04  FILTER",
        "05  FEEDBACK",
        "06  HEAT",
        "07  ENVELOPES",
        "08  VOICES",
        "09  TAPS",
        utf8 ("10  ECHO \xc2\xb7 SPACE"),
        "11  THE MIXER",
        "12  " + vaivenWord(),
        "13  LFO",
        "14  STEPS",
    };
    return headings;
}

juce::Colour ContentPainter::captionInk (const SkinPalette& pal)
{
    return ensureContrast (pal.colour (7), pal.colour (1), 5.0f);
}

void ContentPainter::paintBackground (juce::Graphics& g, const SkinPalette& pal)
{
    const auto c0 = pal.colour (0);
    constexpr float w = (float) designWidth, h = (float) designHeight;

    // The gradient depends only on the base colour and the frame style, so it is rebuilt when
    // either changes and reused on other paints.
    if (! ground.made || ground.base != c0.getARGB() || ground.hardFrames != pal.hardFrames)
    {
        const float top = pal.hardFrames ? 0.12f : 0.06f;
        const float bottom = pal.hardFrames ? 0.3f : 0.25f;
        ground.gradient = juce::ColourGradient (c0.brighter (top), 0.0f, 0.0f, c0.darker (bottom), 0.0f, h, false);
        ground.base = c0.getARGB();
        ground.hardFrames = pal.hardFrames;
        ground.made = true;
    }
    g.setGradientFill (ground.gradient);
    g.fillRect (0.0f, 0.0f, w, h);

    if (pal.hardFrames)
    {
        // Each streak takes five draws: y, x, length, shade and opacity. Lengths run from 40 to
        // 300 pixels and opacity from 0.018 to 0.048, so single streaks stay faint and the texture
        // comes from their number.
        TextureDraws draws (1977);
        for (int k = 0; k < 2600; ++k)
        {
            const float y = draws.nextFloat() * h;
            const float x = draws.nextFloat() * w;
            const float length = 40.0f + 260.0f * draws.nextFloat();
            const bool white = draws.nextBool();
            const float alpha = 0.018f + 0.03f * draws.nextFloat();
            g.setColour ((white ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
            g.fillRect (x, y, length, 0.7f);
        }
        // Skins with hard frames get streaks only; the dots below belong to the others.
        return;
    }

    TextureDraws draws (2026);
    const auto ink = pal.colour (8);
    for (int k = 0; k < 140; ++k)
    {
        // All four draws happen before the clip test. If a skipped dot left its draws untaken, the
        // dots after it would move with the repaint area. Here x comes before y, the reverse of
        // the streaks.
        const float x = draws.nextFloat() * w;
        const float y = draws.nextFloat() * h;
        const float size = 0.6f + 1.3f * draws.nextFloat();
        const float alpha = 0.03f + 0.05f * draws.nextFloat();
        // A dot the repaint does not reach is skipped, and one it reaches is filled under a clip
        // no larger than the dot: the renderer sizes a path's coverage to the clip's bounds,
        // which for a tick's scattered repaints span the window.
        const juce::Rectangle<float> dot (x, y, size, size);
        // The margin of 2 leaves room for soft edges. A dot from 10.4 to 11.6 has the whole-pixel
        // box 10 to 12, widened to 8 to 14.
        const auto around = dot.getSmallestIntegerContainer().expanded (2);
        if (! g.clipRegionIntersects (around))
            continue;
        // Restores the clip at the end of each pass; otherwise the clips would intersect and later
        // dots would vanish.
        const juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (around);
        g.setColour (ink.withAlpha (alpha));
        g.fillEllipse (dot);
    }
}

// Draws 26 jagged lines from top to bottom, each starting within 14 pixels of x0 and kept between
// minX and maxX. The path is a member that is cleared for each line, so its storage can be reused.
void ContentPainter::paintCracks (juce::Graphics& g, juce::int64 seed, float x0, float minX, float maxX)
{
    TextureDraws draws (seed);
    for (int k = 0; k < 26; ++k)
    {
        float x = x0 + 14.0f * draws.nextFloat();
        float y = 0.0f;
        crack.clear();
        crack.startNewSubPath (x, y);
        juce::uint32 v = 0;
        for (;;)
        {
            // The draw comes before the height test, so the last one moves no point and is left in
            // v for the colour choice below. With a height of 1124, y goes 0, 40 and on to 1160:
            // 29 segments and 30 draws.
            v = draws.next();
            if (! (y < (float) designHeight))
                break;
            x = juce::jlimit (minX, maxX, x + (TextureDraws::toFloat (v) - 0.5f) * 2.2f);
            y += 40.0f;
            crack.lineTo (x, y);
        }
        // Both colours are written without an alpha byte and so are fully transparent until
        // withAlpha sets their opacity, between 0.25 and 0.55.
        const auto colour = TextureDraws::toBool (v) ? juce::Colour (0x1c0f07) : juce::Colour (0x7a4a2c);
        const float alpha = 0.25f + 0.3f * draws.nextFloat();
        const float thickness = 0.5f + draws.nextFloat();
        g.setColour (colour.withAlpha (alpha));
        g.strokePath (crack, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

// Each strip is 16 pixels wide with a 2-pixel dark line on its inner side: 16 to 18 on the left,
// 1182 to 1184 on the right. The right-hand numbers and both gradients are fixed for a content
// width of 1200, so they must change together with it.
void ContentPainter::paintEdgeStrips (juce::Graphics& g, const SkinPalette& pal)
{
    if (! pal.hardFrames)
        return;

    constexpr float h = (float) designHeight;
    g.setGradientFill (leftEdge);
    g.fillRect (0.0f, 0.0f, 16.0f, h);
    paintCracks (g, 31, 1.0f, 0.5f, 15.5f);
    g.setColour (juce::Colour (0x8c000000));
    g.fillRect (16.0f, 0.0f, 2.0f, h);

    g.setGradientFill (rightEdge);
    g.fillRect (1184.0f, 0.0f, 16.0f, h);
    // A different seed keeps the right edge from repeating the left one's cracks.
    paintCracks (g, 47, 1185.0f, 1184.5f, 1199.5f);
    g.setColour (juce::Colour (0x8c000000));
    g.fillRect (1182.0f, 0.0f, 2.0f, h);
}

void ContentPainter::paintTitle (juce::Graphics& g, const SkinPalette& pal, float titleGlow)
{
    const auto font = skinFont (24.0f);
    // The measured width places the second word. If the first were 61.8 wide and the font 24 high,
    // it would start at 24 + 61 + 10 = 95, as both fractions are cut off.
    const int w1 = (int) font.getStringWidthFloat ("VYRA");
    const float h = font.getHeight();
    g.setFont (font);
    g.setColour (pal.colour (7));
    g.drawText ("VYRA", floatRect (24, 12, 120, 32), juce::Justification::centredLeft, true);
    // A full glow of 1 goes only halfway to the orange, so the palette's colour still shows.
    g.setColour (pal.colour (8).interpolatedWith (juce::Colour (0xffd86a3c), 0.5f * titleGlow));
    g.drawText ("CORVESSA", floatRect (24 + w1 + (int) (0.45f * h), 12, 260, 32), juce::Justification::centredLeft, true);
}

void ContentPainter::paintStatus (juce::Graphics& g, const SkinPalette& pal, const juce::String& text)
{
    if (text.isEmpty())
        return;
    g.setFont (plainFont (14.0f, 0.06f));
    g.setColour (pal.colour (8).withAlpha ((juce::uint8) 0xd9));
    // The box is centred on x = 600. Long text is squeezed to no less than 70 percent of its width
    // on a single line before it is shortened.
    g.drawFittedText (text, { 240, 49, 720, 13 }, juce::Justification::centred, 1, 0.7f);
}

void ContentPainter::paintPresetFrame (juce::Graphics& g, const SkinPalette& pal, Rect p)
{
    // The frame reaches 26 pixels past the key on both sides, hence 52 more in width.
    drawPanelFrame (g, floatRect (p.getX() - 26, p.getY(), p.getWidth() + 52, p.getHeight()), false);
    if (pal.hardFrames)
    {
        g.setColour (pal.colour (9).withAlpha ((juce::uint8) 0x0f));
        // The inset is 4 pixels at the sides and 6 above and below. A key narrower than 8 or lower
        // than 12 gives a size of 0 instead of a negative one.
        g.fillRect (floatRect (p.getX() + 4, p.getY() + 6, std::max (0, p.getWidth() - 8), std::max (0, p.getHeight() - 12)));
    }
}

void ContentPainter::paintSharedSections (juce::Graphics& g, const EditorLayout& layout, const std::function<float (int)>& raw)
{
    // Raw values are floats, so a switch counts as on above 0.5.
    const auto on = [&raw] (int index) { return raw (index) > 0.5f; };
    const auto& f = layout.talvenFrames;
    const auto& headings = talvenHeadings();
    drawSkinChip (g, f[9].toFloat(), headings[9], on (pidx::echoOn) || on (pidx::spaceOn));
    drawSkinChip (g, f[10].toFloat(), headings[10], true);
    drawSkinChip (g, f[11].toFloat(), headings[11], on (pidx::vaivenOn));
}

void ContentPainter::paintTalvenSections (juce::Graphics& g, const EditorLayout& layout, const std::function<float (int)>& raw)
{
    const auto on = [&raw] (int index) { return raw (index) > 0.5f; };
    const bool anyLfo = on (pidx::lfo1On) || on (pidx::lfo2On) || on (pidx::lfo3On) || on (pidx::lfo4On);
    // Pairs a frame index with whether its chip is lit; sections without a switch are always lit.
    // Frames 9 to 11 are left out because paintSharedSections draws them.
    const std::pair<int, bool> sections[] = {
        { 0, true },
        { 1, true },
        { 2, on (pidx::wavesOn) },
        { 3, true },
        { 4, on (pidx::fbOn) },
        { 5, on (pidx::heatOn) },
        { 6, true },
        { 7, true },
        { 8, on (pidx::tapsOn) },
        { 12, anyLfo },
        { 13, on (pidx::seqOn) },
    };
    for (const auto& [frame, lit] : sections)
        drawSkinChip (g, layout.talvenFrames[(size_t) frame].toFloat(), talvenHeadings()[(size_t) frame], lit);
}

void ContentPainter::paintWarning (juce::Graphics& g, const SkinPalette& pal, const EditorLayout& layout, const juce::String& text)
{
    if (text.isEmpty())
        return;
    const auto f0 = layout.talvenFrames[0];
    g.setFont (plainFont (14.0f, 0.06f));
    // The box starts 150 pixels into the frame and is 164 narrower than it, so the text ends 14
    // pixels before the frame's right edge.
    g.setColour (pal.colour (11));
    g.drawText (text, floatRect (f0.getX() + 150, f0.getY() + 8, f0.getWidth() - 164, 14), juce::Justification::centredRight, true);
}

void ContentPainter::paintTalvenMarks (juce::Graphics& g, const SkinPalette& pal, const EditorLayout& layout, const TalvenPaintState& state)
{
    const auto& f = layout.talvenFrames;
    const auto& t = layout.talven;

    // LFO dividers.
    g.setColour (pal.colour (6));
    const auto lfo = f[12];
    // The lines run from 30 below the frame's top to 12 above its bottom: a frame from 900 to 1000
    // gives a top of 930 and a height of 58. A frame of 42 or less gets none.
    const int top = lfo.getY() + 30, height = lfo.getBottom() - 12 - top;
    if (height > 0)
        for (int dx : { 292, 580, 868 })
            g.fillRect (lfo.getX() + dx, top, 1, height);

    paintWarning (g, pal, layout, state.warningText);

    // The lane's name under the view.
    const auto f0 = f[0];
    g.setFont (skinFont (16.0f));
    g.setColour (pal.colour (8).withAlpha ((juce::uint8) 0xcc));
    // Lanes count from zero inside and from one on screen, so lane 0 reads V1.
    g.drawText ("V" + juce::String (state.selectedLane + 1), floatRect (f0.getX() + 14, t.corvessaView.getBottom() + 10, 40, 28),
                juce::Justification::centredLeft, true);

    const auto ink = captionInk (pal);
    const auto small = plainFont (10.0f, 0.04f);
    // Centres a caption just below a box. The text area starts at the box's left edge but takes
    // its own width, so a caption is centred under the control only if that width matches it.
    const auto under = [&g] (const juce::String& text, Rect box, int width) {
        g.drawText (text, floatRect (box.getX(), box.getBottom() + 1, width, 11), juce::Justification::centred, true);
    };
    g.setColour (ink);
    g.setFont (small);
    under ("DEST", t.laneDest, 128);
    under ("RATE", t.laneRate, 70);
    under ("DIRECTION", t.laneDirection, 92);
    under ("TRIG", t.trig, t.trig.getWidth());
    under ("SCALE", t.scale, t.scale.getWidth());

    g.setFont (skinFont (13.0f));
    const int rowX1 = f[1].getX() + 14, rowX2 = f[2].getX() + 14;
    g.drawText ("1", floatRect (rowX1, t.osc1[0].getY(), 20, 34), juce::Justification::centredLeft, true);
    g.drawText ("2", floatRect (rowX1, t.osc2[0].getY(), 20, 34), juce::Justification::centredLeft, true);
    g.drawText ("3", floatRect (rowX2, t.wave3Table.getY(), 20, 22), juce::Justification::centredLeft, true);
    g.drawText ("4", floatRect (rowX2, t.wave4Table.getY(), 20, 22), juce::Justification::centredLeft, true);

    // The row numbers above switched to the skin font, so the small one is set again for the texts
    // that follow.
    g.setFont (small);
    const char* envelopeNames[] = { "1  FILTER", "2  AMP", "3  ANYWHERE" };
    for (int r = 0; r < 3; ++r)
        g.drawText (envelopeNames[r], floatRect (f[6].getX() + 14, t.envelopes[(size_t) r][0].getY() + 6, 84, 14),
                    juce::Justification::centredLeft, true);
    under ("POLES", t.poles, t.poles.getWidth());

    if (state.standalone)
        g.drawText ("THE APP'S OWN CLOCK", floatRect (t.tempo.getRight() + 6, t.tempo.getY() + 8, 110, 12),
                    juce::Justification::centredLeft, true);

    // The two captions exclude each other: without a pad the position caption is shown, with one
    // the pad's hint takes its place.
    if (! layout.padLaidOut)
        g.drawText ("FROM A TO THE LAST SHORE", floatRect (t.position.getRight() + 16, t.tideShape.getY() + 6, 150, 12),
                    juce::Justification::centredLeft, true);
    else
        g.drawText (utf8 ("PAD X  \xc2\xb7  PAD Y   RIGHT-CLICK: MIDI LEARN"), floatRect (t.padX.getX(), t.padX.getBottom() + 1, 240, 11),
                    juce::Justification::centredLeft, true);

    // Only whether a lane is recording matters here, not which one: the ring always goes around
    // the same key, 3 pixels outside it. It comes last because it changes the colour the captions
    // use.
    if (state.recLane >= 0)
    {
        const auto rec = t.recKey;
        g.setColour (juce::Colour (0xccd86a3c));
        g.drawRoundedRectangle (floatRect (rec.getX() - 3, rec.getY() - 3, rec.getWidth() + 6, rec.getHeight() + 6), 5.0f, 2.0f);
    }
}

void ContentPainter::paintKnobCaptions (juce::Graphics& g, const SkinPalette& pal, const std::vector<KnobLabel>& labels)
{
    g.setFont (plainFont (14.0f, 0.06f));
    g.setColour (captionInk (pal));
    for (const auto& [knob, label] : labels)
    {
        // A null or hidden knob is skipped, so no caption is left standing without its control.
        if (knob == nullptr || ! knob->isVisible())
            continue;
        // These bounds are relative to the knob's parent, so captions land correctly only if the
        // parent's origin is also that of the graphics context. The text box is 18 pixels wider on
        // each side: a 48-pixel knob gets 84 pixels for its label.
        const auto b = knob->getBounds();
        g.drawText (label, floatRect (b.getX() - 18, b.getBottom() + 1, b.getWidth() + 36, 15), juce::Justification::centredTop, true);
    }
}

} // namespace vyra::corvessa::editor
