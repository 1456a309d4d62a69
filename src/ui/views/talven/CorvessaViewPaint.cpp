// THE TALVEN view's painting. THE MELT shows the last nine scope windows of THE TALVEN's output
// as glowing traces (the newest brightest) over a faint bowl, with glitch tears on loud jumps,
// the filter readout, a running time code and the current drag's readout. Each LAS VETAS lane
// shows its number and destination, a caption with its settings, a bar per step with a mark
// for its kind, the playhead, the drift the engine adds, the length bracket and a dot at the
// lane's output. Everything is drawn from the current palette, the snapshot copy and the values
// as heard; only the trace canvas changes.
#include "ui/views/talven/CorvessaView.h"

#include "params/ModDestinations.h"
#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/views/look/Contrast.h"
#include "ui/views/look/LabelPlate.h"
#include "ui/views/look/LookAndFeel.h"
#include "ui/views/look/Skin.h"
#include "ui/views/look/SkinFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vyra::corvessa::ui
{

namespace
{
/** `c` with its alpha times `f`, rounded to the nearest (halves to even) and at most 255. */
juce::Colour scaleAlpha (juce::Colour c, float f)
{
    const float a = std::nearbyint ((float) c.getAlpha() * f);
    return c.withAlpha ((juce::uint8) std::clamp (a, 0.0f, 255.0f));
}

juce::Colour withAlphaByte (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8) std::clamp (alpha, 0, 255));
}

/** Each of red, green and blue moved the fraction f of the way to 255; alpha kept. */
juce::Colour brightenedBy (juce::Colour c, float f)
{
    const auto channel = [f] (juce::uint8 v) { return (juce::uint8) (255.0f - (1.0f - f) * (255.0f - (float) v)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

juce::Colour accentColour (const SkinPalette& pal) { return pal.hardFrames ? pal.colour (9) : juce::Colour (0xff3c9c8cu); }
juce::Colour hotColour (const SkinPalette& pal) { return pal.hardFrames ? juce::Colour (0xffffb02au) : juce::Colour (0xffd86a3cu); }

const char* const rateNames[] = { "1/64", "1/32T", "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D", "1/4T", "1/4", "1/2", "1 BAR" };

int wholeNumber (float v) { return std::isfinite (v) ? (int) std::clamp (v, -1.0e6f, 1.0e6f) : 0; }

/** One segment into the canvas, in view coordinates, shifted by the glitch's band. */
struct TraceWriter
{
    TraceWriter (TraceCanvas& c, const GlitchBurst& glitch, float s, float h) : canvas (c), scale (s), meltH (h)
    {
        for (int band = 0; band < 24; ++band)
            shifts[(size_t) band] = glitch.bandShift (band);
    }

    TraceCanvas& canvas;
    float scale, meltH;
    std::array<float, 24> shifts {}; // this tick's shift of each of the glitch's bands

    float shiftAt (float y) const noexcept { return shifts[(size_t) GlitchBurst::bandOf (y - 2.0f, std::max (meltH, 1.0f))]; }

    void segment (float x0, float y0, float x1, float y1, juce::Colour c, float weight = 1.0f) const
    {
        const float shift = shiftAt (y0);
        const float a = c.getFloatAlpha() * weight;
        canvas.line ((x0 - 2.0f + shift) * scale, (y0 - 2.0f) * scale, (x1 - 2.0f + shift) * scale, (y1 - 2.0f) * scale,
                     c.getFloatRed() * weight * a, c.getFloatGreen() * weight * a, c.getFloatBlue() * weight * a, a);
    }

    /** Whether a flat segment from x on, in a band shifted by `shift` (shiftAt its y), would
        start on a whole canvas column: there the segment before it ends on that column too, and
        both add to it. */
    bool startsOnColumn (float x, float shift) const noexcept
    {
        const float column = (x - 2.0f + shift) * scale;
        return std::trunc (column) == column;
    }
};

/** A trace's consecutive flat segments (silence draws nothing else) gathered into one, which
    adds to every column exactly what they add one by one: a level segment adds the same to each
    column it crosses, and neighbours share no column unless their joint lies on a whole one, where
    the run is cut. */
struct FlatRun
{
    const TraceWriter& writer;
    juce::Colour colour;
    float weight = 1.0f;
    bool open = false;
    float x0 = 0.0f, x1 = 0.0f, y = 0.0f;
    float shift = 0.0f; // the glitch's shift at y, the same for the whole run

    /** True when the segment joins the run; otherwise the caller flushes and draws it. */
    bool extend (float from, float fromY, float to, float toY) noexcept
    {
        if (! open || fromY != y || toY != y || from != x1 || writer.startsOnColumn (from, shift))
            return false;
        x1 = to;
        return true;
    }

    void flush() noexcept
    {
        if (open)
            writer.segment (x0, y, x1, y, colour, weight);
        open = false;
    }

    /** Starts a run with a level segment, or draws a slanted one as it is. */
    void start (float from, float fromY, float to, float toY) noexcept
    {
        if (fromY == toY)
        {
            open = true;
            x0 = from;
            x1 = to;
            y = fromY;
            shift = writer.shiftAt (y);
            return;
        }
        writer.segment (from, fromY, to, toY, colour, weight);
    }
};
} // namespace

ViewColours CorvessaView::viewColours()
{
    const auto& pal = currentPalette();
    ViewColours colours { pal.colour (3).withAlpha (1.0f), pal.colour (8).withAlpha (1.0f), hotColour (pal), accentColour (pal),
                          juce::Colour (0xffff3a4au), juce::Colour (0xff3ae6ffu) };
    if (isLightGround (pal.colour (3)))
    {
        colours[4] = juce::Colour (0xffc42e26u);
        colours[5] = juce::Colour (0xff147896u);
    }
    return colours;
}

void CorvessaView::paint (juce::Graphics& g)
{
    const auto geo = geometry();
    const auto& pal = currentPalette();
    const auto colours = viewColours();

    {
        // THE MELT's opaque fill covers the frame's middle: only its edge is drawn.
        const juce::Graphics::ScopedSaveState framed (g);
        g.excludeClipRegion (meltInterior());
        drawPanelFrame (g, { 0.0f, 0.0f, geo.width, geo.height }, false);
    }
    g.setColour (pal.colour (3).withAlpha (1.0f));
    g.fillRect (geo.melt());

    paintMelt (g, geo, colours);
    paintMeltTexts (g, geo, colours);

    // Most ticks repaint only what changed in THE MELT: the lanes are then not laid out at all.
    if (g.clipRegionIntersects (geo.lanesReach().getSmallestIntegerContainer()))
        paintLanes (g, geo, audioIsLive());
}

bool CorvessaView::TraceKey::operator== (const TraceKey& other) const noexcept
{
    return std::memcmp (values.data(), other.values.data(), sizeof (values)) == 0 && colours == other.colours
           && scopeIndex == other.scopeIndex && glitchTick == other.glitchTick;
}

CorvessaView::TraceKey CorvessaView::traceKey (float scale) const
{
    const auto& pal = currentPalette();
    TraceKey key;
    key.values = { scale, (float) getWidth(), (float) getHeight(), snapshot.outputPeak, snapshot.heatGlow, wobblePhase,
                   glitch.amount, glitch.flash, glitch.invert };
    key.colours = { pal.colour (3).getARGB(), pal.colour (8).getARGB(), accentColour (pal).getARGB(), hotColour (pal).getARGB() };
    key.scopeIndex = scopeIndex;
    key.glitchTick = glitch.tick;
    return key;
}

bool CorvessaView::tracesCurrent (float scale) const
{
    return hasTraced && traceKey (scale) == traced && std::memcmp (tracedFrames.data(), scopeFrames.data(), sizeof (scopeFrames)) == 0;
}

void CorvessaView::traceMelt (float scale)
{
    const auto geo = geometry();
    const auto& pal = currentPalette();
    const auto meltArea = geo.melt();

    trace.glowStrength = 0.45f;
    const float s = trace.begin (scale, meltArea);
    const TraceWriter writer { trace, glitch, s, geo.meltH };

    // The bowl.
    const auto bowl = pal.colour (8).withAlpha (0.18f);
    float px = 12.0f, py = 10.0f;
    for (int j = 1; j <= 40; ++j)
    {
        const float J = (float) j / 40.0f;
        const float x = 12.0f + J * (geo.meltW - 20.0f);
        const float y = 10.0f + 2.0f * J * (1.0f - J) * (1.25f * geo.meltH - 8.0f);
        writer.segment (px, py, x, y, bowl);
        px = x;
        py = y;
    }

    // Nine scope windows, oldest first; quiet sound is magnified up to six times.
    const float gain = std::clamp (0.42f / std::max (snapshot.outputPeak, 0.08f), 0.5f, 6.0f);
    const auto traceColour = accentColour (pal).interpolatedWith (hotColour (pal), std::clamp (snapshot.heatGlow * 1.2f, 0.0f, 1.0f));
    const float centre = 2.0f + geo.meltH / 2.0f, reach = geo.meltH / 2.0f - 6.0f;
    for (int f = 0; f < 9; ++f)
    {
        const auto& frame = scopeFrames[(size_t) ((scopeIndex % 9 + 9 + f) % 9)];
        const float age = (float) (8 - f) / 8.0f;
        const float weight = 0.1f + 0.75f * (1.0f - age) * (1.0f - age);
        const float wobble = std::sin (wobblePhase + (float) f) * 3.0f * age;
        const auto colour = juce::Colour::fromFloatRGBA (traceColour.getFloatRed() * weight, traceColour.getFloatGreen() * weight,
                                                         traceColour.getFloatBlue() * weight, traceColour.getFloatAlpha() * weight);
        // The newest trace is drawn twice, the second line a pixel lower: its two runs are cut
        // together, so each column still gets the first line's light before the second's.
        FlatRun line { writer, colour }, lower { writer, colour, 0.6f };
        const bool twice = f == 8;
        float lastX = 0.0f, lastY = 0.0f;
        for (int k = 0; k < 1024; k += 3)
        {
            const float x = 8.0f + (float) k * (geo.meltW - 12.0f) / 1023.0f;
            const float y = centre - std::clamp (frame[(size_t) k] * gain, -1.0f, 1.0f) * reach + wobble;
            if (k > 0)
            {
                const bool joined = line.extend (lastX, lastY, x, y);
                const bool lowerJoined = twice && lower.extend (lastX, lastY + 1.0f, x, y + 1.0f);
                if (! joined || (twice && ! lowerJoined))
                {
                    if (joined)
                        line.x1 = lastX; // undo: the run ends where this segment starts
                    if (lowerJoined)
                        lower.x1 = lastX;
                    line.flush();
                    if (twice)
                        lower.flush();
                    line.start (lastX, lastY, x, y);
                    if (twice)
                        lower.start (lastX, lastY + 1.0f, x, y + 1.0f);
                }
            }
            lastX = x;
            lastY = y;
        }
        line.flush();
        lower.flush();
    }

    trace.convert (pal.colour (3).withAlpha (1.0f), glitch.invert > 0.5f, isLightGround (pal.colour (3)));
    traced = traceKey (scale);
    hasTraced = true;
    tracedFrames = scopeFrames;
}

void CorvessaView::paintMelt (juce::Graphics& g, const CorvessaGeometry& geo, const ViewColours& colours)
{
    const auto meltArea = geo.melt();

    juce::Graphics::ScopedSaveState clipped (g);
    g.reduceClipRegion (meltArea.toNearestInt());

    // The frame the tick made, unless what it is made from changed since (or no tick made one
    // at this scale): then it is made here, and a paint that does not cover THE MELT asks for
    // the rest of it.
    auto& context = g.getInternalContext();
    paintedScale = context.getPhysicalPixelScaleFactor();
    if (! tracesCurrent (paintedScale))
    {
        traceMelt (paintedScale);
        if (! g.getClipBounds().contains (meltArea.toNearestInt()))
            repaint (meltBounds());
    }
    trace.place (context);
    paintedOnDevice = trace.onDevicePixels();
    trace.drawConverted (g);

    juce::Graphics::ScopedSaveState moved (g);
    g.setOrigin (meltArea.getTopLeft().toInt());
    glitch.draw (g, { geo.meltW, geo.meltH }, colours);
}

std::array<CorvessaView::MeltLabel, 4> CorvessaView::meltLabels (const CorvessaGeometry& geo) const
{
    // As paintMeltTexts draws them: the three corners, then the view's hint.
    const auto melt = geo.melt();
    const auto label = [] (const juce::String& text, float x, float y, const juce::Font& font, bool alignRight, bool small) {
        return MeltLabel { text, labelPlateReach (text, x, y, font, alignRight, small) };
    };
    juce::String zoneHint;
    if (hoverPart == meltPart && touch.hovered != nullptr)
        zoneHint = touch.hovered->hint;
    const bool hintShows = hint.isNotEmpty() && hoverPart != meltPart && touch.active == nullptr;

    std::array<MeltLabel, 4> labels;
    labels[0] = label (meltReadout(), melt.getX() + 12.0f, melt.getY() + 18.0f, fontA, false, true);
    labels[1] = label (timeCode (clock), melt.getX() + 12.0f, melt.getBottom() - 8.0f, fontA, false, true);
    if (touch.readout.isNotEmpty())
    {
        labels[2] = label (touch.readout, melt.getRight() - 12.0f, melt.getBottom() - 8.0f, fontB, true, false);
        labels[2].text << "\n(readout)"; // the same words in the other font
    }
    else
        labels[2] = label (zoneHint, melt.getRight() - 12.0f, melt.getBottom() - 8.0f, fontA, true, true);
    labels[3] = label (hintShows ? hint : juce::String(), geo.meltW - 10.0f, 20.0f, fontA, true, true);
    return labels;
}

juce::RectangleList<int> CorvessaView::meltChanges()
{
    const auto geo = geometry();
    const auto whole = meltBounds();
    juce::RectangleList<int> area;

    // The corner texts, against what the last tick asked to show: a text that changes is
    // repainted where it was and where it goes.
    const auto labels = meltLabels (geo);
    const bool textsWereKnown = textsKnown;
    for (size_t k = 0; k < labels.size(); ++k)
    {
        const auto reach = labels[k].reach.getSmallestIntegerContainer().expanded (2).getIntersection (getLocalBounds());
        if (textsKnown && labels[k].text == shownTexts[k])
            continue;
        area.add (shownReach[k]);
        area.add (reach);
        shownTexts[k] = labels[k].text;
        shownReach[k] = reach;
    }
    textsKnown = true;

    // Tears cross the whole of THE MELT, in rows of their own each tick.
    const bool tears = glitch.tearsShow();
    const bool tore = tearsShown;
    tearsShown = tears;

    if (paintedScale <= 0.0f || ! textsWereKnown || tears || tore)
        return juce::RectangleList<int> (whole);

    if (! tracesCurrent (paintedScale))
    {
        const auto before = traced;
        const bool hadFrame = hasTraced;
        const int oldWidth = trace.getWidth(), oldHeight = trace.getHeight();
        traceMelt (paintedScale);
        if (! hadFrame || before.values[1] != traced.values[1] || before.values[2] != traced.values[2]
            || oldWidth != trace.getWidth() || oldHeight != trace.getHeight())
            return juce::RectangleList<int> (whole);

        // The image's pixels in view units; on the paint's pixels the image sits up to half a
        // pixel off its area, resampled its soft edges reach a few pixels further. Rows of tiles
        // that follow each other go as one rectangle, so the window is sent fewer pieces.
        const float s = trace.getScale();
        const auto corner = trace.getArea().getTopLeft();
        const float grow = paintedOnDevice ? 1.0f : 1.0f + 4.0f / s;
        const auto toView = [&] (juce::Rectangle<int> r) {
            return juce::Rectangle<float> (corner.x + (float) r.getX() / s, corner.y + (float) r.getY() / s, (float) r.getWidth() / s,
                                           (float) r.getHeight() / s)
                .expanded (grow)
                .getSmallestIntegerContainer()
                .getIntersection (whole);
        };
        juce::Rectangle<int> run;
        for (const auto& r : trace.changedPixels())
        {
            const int tileRow = r.getY() / TraceCanvas::tileSize, runLastRow = (run.getBottom() - 1) / TraceCanvas::tileSize;
            if (! run.isEmpty() && tileRow != runLastRow + 1)
            {
                area.add (toView (run));
                run = {};
            }
            run = run.isEmpty() ? r : run.getUnion (r);
        }
        if (! run.isEmpty())
            area.add (toView (run));
    }
    return area;
}

juce::String CorvessaView::meltReadout() const
{
    juce::String text = readoutText ? readoutText() : juce::String();
    if (snapshot.soundingVoices > 0)
        text << "   " << snapshot.soundingVoices << (snapshot.soundingVoices == 1 ? " VOICE" : " VOICES");
    if (snapshot.hold)
        text << "   HOLD";
    return text;
}

juce::String CorvessaView::timeCode (double seconds)
{
    seconds = std::isfinite (seconds) ? std::clamp (seconds, 0.0, 3.6e8) : 0.0;
    const auto whole = (juce::int64) seconds;
    // As "%02d:%02d:%02d" prints it, without the formatter, which every tick would call.
    const int parts[] = { (int) (whole / 60), (int) (whole % 60), (int) ((seconds - (double) whole) * 30.0) };
    char text[40];
    char* out = text;
    for (const int part : parts)
    {
        char digits[12];
        int count = 0;
        for (int v = part; v > 0 || count < 2; v /= 10)
            digits[count++] = (char) ('0' + v % 10);
        while (count > 0)
            *out++ = digits[--count];
        *out++ = ':';
    }
    out[-1] = 0;
    return juce::String (text);
}

juce::String CorvessaView::laneCaption (int lane, bool live) const
{
    const int l = std::clamp (lane, 0, 3);
    const int dest = wholeNumber (shownValue (pidx::laneRow (l + 1, pidx::lane::dest), live));
    if (dest < 1)
        return "OFF  -  RIGHT-CLICK A KNOB: SEND TO LANE " + juce::String (l + 1);

    const float amount = shownValue (pidx::laneRow (l + 1, pidx::lane::amount), live);
    const int rate = wholeNumber (shownValue (pidx::laneRow (l + 1, pidx::lane::rate), live));
    const int n = std::clamp (wholeNumber (shownValue (pidx::laneRow (l + 1, pidx::lane::length), live)), 1, 32);
    juce::String caption;
    caption << vyra::laneDestination (std::clamp (dest, 0, 61)).name << "   " << (amount >= 0.0f ? "+" : "")
            << (int) std::lround (amount * 100.0f) << "%   " << (rate >= 0 && rate < 13 ? rateNames[rate] : "") << "   " << n
            << " STEPS";
    return caption;
}

void CorvessaView::paintMeltTexts (juce::Graphics& g, const CorvessaGeometry& geo, const ViewColours& colours)
{
    juce::String zoneHint;
    if (hoverPart == meltPart && touch.hovered != nullptr)
        zoneHint = touch.hovered->hint;
    drawCornerLabels (g, geo.melt(), colours, fontA, fontB, meltReadout(), timeCode (clock), zoneHint, touch.readout);

    if (hint.isNotEmpty() && hoverPart != meltPart && touch.active == nullptr)
        drawLabelPlate (g, hint, geo.meltW - 10.0f, 20.0f, fontA, colours, true, false, true);
}

void CorvessaView::paintLanes (juce::Graphics& g, const CorvessaGeometry& geo, bool live)
{
    const auto& pal = currentPalette();
    const bool hard = pal.hardFrames;
    const auto accent = accentColour (pal);
    const auto shown = [this, live] (int index) { return shownValue (index, live); };
    const bool seqOn = shown (pidx::seqOn) > 0.5f;
    if (laneFontSkin != currentSkin)
    {
        laneFontSkin = currentSkin;
        laneNumberFont = skinFont (15.0f);
    }

    for (int l = 0; l < 4; ++l)
    {
        const float top = geo.laneTop (l);
        const float valueBottom = geo.valueBottom (l);
        const float kindTop = valueBottom + 1.0f;
        const int n = std::clamp (wholeNumber (shown (pidx::laneRow (l + 1, pidx::lane::length))), 1, 32);
        const int dest = wholeNumber (shown (pidx::laneRow (l + 1, pidx::lane::dest)));
        const bool laneLive = dest > 0 && seqOn;
        const bool sel = l == selectedLane;
        const auto ink = scaleAlpha (pal.colour (sel ? 8 : 7), laneLive ? 1.0f : 0.45f);

        // The key column: the lane's number and where it goes.
        if (sel)
        {
            g.setColour (withAlphaByte (pal.colour (8), 0x1f));
            g.fillRect (0.0f, top, 30.0f, geo.laneH);
        }
        g.setColour (ink);
        g.setFont (laneNumberFont);
        g.drawText (juce::String (l + 1), juce::Rectangle<float> (0.0f, top, 30.0f, std::max (0.6f * geo.laneH, 0.0f)),
                    juce::Justification::centred, true);
        const auto& destination = vyra::laneDestination (std::clamp (dest, 0, 61));
        g.setFont (fontA);
        g.drawFittedText (destination.name,
                          juce::Rectangle<int> (0, juce::roundToInt (top + 0.55f * geo.laneH), 30, juce::roundToInt (0.45f * geo.laneH)),
                          juce::Justification::centred, 2, 0.6f);

        // The caption on its plate.
        const auto caption = laneCaption (l, live);
        g.setColour (withAlphaByte (hard ? juce::Colours::black : pal.colour (3), 0xf0));
        g.fillRect (33.0f, top + 1.0f, captionFont.getStringWidthFloat (caption) + 10.0f, 15.0f);
        if (dest < 1)
            g.setColour (sel ? ensureContrast (pal.colour (7), pal.colour (1), 5.0f)
                             : ensureContrast (pal.colour (7).withAlpha (1.0f).interpolatedWith (pal.colour (1), 0.35f), pal.colour (1), 3.0f));
        else
            g.setColour (withAlphaByte (pal.colour (hard ? 9 : 8), sel ? 0xf2 : 0xb2));
        g.setFont (captionFont);
        g.drawText (caption, juce::Rectangle<float> (36.0f, top + 1.0f, geo.stepsW, 15.0f), juce::Justification::centredLeft, true);

        if (geo.stepsW > 0.0f)
        {
            g.setColour (pal.colour (6));
            g.fillRect (32.0f, std::round (valueBottom), geo.stepsW, 1.0f);
        }

        // The steps.
        const int playStep = snapshot.laneStep[l];
        for (int s = 0; s < 32; ++s)
        {
            const float x = geo.stepX (s);
            const float v = shown (pidx::firstStepValueRow + 32 * l + s);
            const int kind = wholeNumber (shown (pidx::firstStepActRow + 32 * l + s));
            const float w = std::max (geo.col - 2.0f, 1.0f);
            const float h = std::max (geo.valueH * v, 1.0f);
            const bool inside = s < n;
            const bool playhead = inside && snapshot.lanesRunning && s == playStep;

            juce::Colour c;
            bool lit = true;
            if (playhead)
            {
                c = brightenedBy (accent, 0.375f);
                c = scaleAlpha (c.withAlpha (accent.getAlpha()), 0.4f + 0.6f * std::max (snapshot.laneFlash[l], 0.4f));
            }
            else if (inside)
            {
                c = sel ? withAlphaByte (pal.colour (8), 0x9e) : withAlphaByte (pal.colour (7), 0xb2);
                lit = laneLive;
                if (! lit)
                    c = scaleAlpha (c, 0.5f);
            }
            else
            {
                c = withAlphaByte (pal.colour (6), 0x99);
                lit = laneLive;
                if (! lit)
                    c = withAlphaByte (c, 76);
            }

            const juce::Rectangle<float> bar (x + 1.0f, valueBottom - h, w, h);
            if (hard)
            {
                g.setColour (withAlphaByte (accent, 0x0f));
                g.fillRect (x + 1.0f, top, w, geo.valueH);
                juce::Colour d;
                if (playhead)
                    d = brightenedBy (accent, 1.0f / 3.0f);
                else if (kind == 1)
                    d = withAlphaByte (accent, 0x2e);
                else if (! inside)
                    d = withAlphaByte (accent, 0x12);
                else
                    d = withAlphaByte (accent, sel ? 0xcc : 0x80);
                if (! lit)
                    d = scaleAlpha (d, 0.5f);
                g.setColour (d);
                for (float y = valueBottom - 2.0f; y >= bar.getY() - 0.5f; y -= 3.0f)
                    g.fillRect (x + 1.0f, y, w, 2.0f);
            }
            else if (kind == 1)
            {
                g.setColour (scaleAlpha (c, 0.5f));
                g.drawRect (bar, 0.6f);
            }
            else
            {
                g.setColour (c);
                g.fillRect (bar);
            }

            // Drift: where the step is actually heard.
            const float offset = snapshot.laneMutation[l][s];
            if (inside && std::abs (offset) > 0.004f && geo.col - 2.0f > 0.0f)
            {
                g.setColour (juce::Colour (hard ? 0xccffb02au : 0xccd86a3cu));
                g.fillRect (x + 1.0f, std::round (valueBottom - std::clamp (v + offset, 0.0f, 1.0f) * geo.valueH), geo.col - 2.0f, 1.0f);
            }

            // The kind's mark.
            g.setColour (scaleAlpha (inside ? ink : pal.colour (6), 0.9f));
            switch (kind)
            {
                case 1:
                    g.drawRect (juce::Rectangle<float> (x + (geo.col - 4.0f) / 2.0f, kindTop + 2.0f, 4.0f, 4.0f), 0.7f);
                    break;
                case 2:
                    g.drawLine (x + 2.0f, kindTop + 7.0f, x + geo.col - 1.0f, kindTop + 1.0f, 0.9f);
                    break;
                case 3:
                case 4:
                case 5:
                    for (int i = 1; i <= kind - 1; ++i)
                        g.fillEllipse (x + (float) i * geo.col / (float) kind - 1.0f, kindTop + 3.0f, 2.0f, 2.0f);
                    break;
                case 6:
                    g.setFont (fontA);
                    g.drawText ("?", juce::Rectangle<float> (x, kindTop, geo.col, 8.0f), juce::Justification::centred, false);
                    break;
                case 7:
                    g.fillRect (x, std::round (kindTop + 4.0f), geo.col, 1.0f);
                    break;
                default:
                    break;
            }

            if (s % 4 == 0 && geo.valueH > 0.0f)
            {
                g.setColour (withAlphaByte (pal.colour (6), 0x80));
                g.fillRect (std::round (x), top, 1.0f, geo.valueH);
            }
        }

        // The length bracket and the output dot.
        const float lx = geo.stepX (n);
        bracket.clear();
        bracket.startNewSubPath (lx + 3.0f, top);
        bracket.lineTo (lx, top);
        bracket.lineTo (lx, kindTop + 8.0f);
        bracket.lineTo (lx + 3.0f, kindTop + 8.0f);
        g.setColour (pal.colour (sel ? 8 : 7));
        g.strokePath (bracket, juce::PathStrokeType (1.2f));

        if (laneLive)
        {
            g.setColour (brightenedBy (accent, 2.0f / 7.0f));
            g.fillEllipse (geo.width - 9.0f, valueBottom - geo.valueH * snapshot.laneValue[l] - 2.5f, 5.0f, 5.0f);
        }
    }
}

} // namespace vyra::corvessa::ui
