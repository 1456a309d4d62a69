// The page tabs and a layer page's own painting: the header line, the wind's name block, its
// section panels with the notes on missing modules, the small drawings of the filter, the LFO
// and the two envelopes, the MORPH section's group bars and the marks on the VARIATION keys.
// Painting only: it reads what the host's last tick read, the processor's published values and
// the current rack.
#include "ui/editor/LayerPages.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/editor/ContentPainter.h"
#include "processor/audio/WindsDisplay.h"
#include "ui/editor/ProcessorLink.h"
#include "ui/views/look/Contrast.h"
#include "ui/views/look/LookAndFeel.h"
#include "ui/views/look/Skin.h"
#include "ui/views/look/SkinChip.h"
#include "ui/views/look/SkinFont.h"
#include "ui/views/morph/MorphEdit.h"

#include <cmath>

namespace vyra::corvessa::editor
{

namespace
{
using namespace vyra::pidx::wind;
namespace Role = vyra::tessarin;

juce::Font plainFont (float height, float kerning)
{
    return juce::Font (height, juce::Font::plain).withExtraKerningFactor (kerning);
}

// Values that don't truncate to a MIDI note from 0 to 127 give an empty string, so an unusable key
// limit leaves a gap in the line. The fraction is dropped and the last argument puts middle C in
// octave 3: 60.9 becomes note 60, written "C3".
juce::String noteName (float value)
{
    const int note = (int) value;
    if (! (value > -1.0f) || note < 0 || note > 127)
        return {};
    return juce::MidiMessage::getMidiNoteName (note, true, true, 3);
}

juce::Rectangle<float> toFloat (juce::Rectangle<int> r) { return r.toFloat(); }
} // namespace

juce::Rectangle<int> headerLineArea (const EditorLayout& layout) { return { 228, layout.layerFrames[0].getY() + 2, 620, 22 }; }

// The 192 taken off the width is the 178 pixels left of the drawing plus a 14 pixel margin at the
// frame's right edge.
juce::Rectangle<int> filterDrawingArea (const EditorLayout& layout)
{
    const auto L4 = layout.layerFrames[4];
    return { L4.getX() + 178, L4.getY() + 98, L4.getWidth() - 192, 50 };
}

// The size is tied to the wave drawing in paintLayerInfo: 6 + 108 + 6 pixels across, and a centre
// line at 43 with a swing of up to 38 either way, leaving 5 at top and bottom. Change both
// together.
juce::Rectangle<int> lfoDrawingArea (const EditorLayout& layout)
{
    const auto L8 = layout.layerFrames[8];
    return { L8.getX() + 14, L8.getY() + 62, 120, 86 };
}

// paintEnvelope counts on the height of 52: 5 pixels above the curve, 42 for its full level and 5
// below.
juce::Rectangle<int> envelopeDrawingArea (juce::Rectangle<int> frame)
{
    return { frame.getX() + 14, frame.getY() + 104, frame.getWidth() - 28, 52 };
}

// Builds the line from left to right: the wind's name, a note when it is off, the sample when the
// oscillator mode is 2, and the module count. The wind number is held to 0..3 before it indexes
// the rack's patches.
juce::String layerHeaderText (const VyraCorvessaProcessor& processor, int wind)
{
    const int w = juce::jlimit (0, 3, wind);
    const auto& patch = processor.rack.patches[(size_t) w];
    auto text = vyra::corvessa::ui::TessarinView::windName (w);
    if (! (rawValue (processor, vyra::pidx::windRow (w, on)) > 0.5f))
        text << " (OFF: IT KEEPS EVERY SETTING)";
    if ((int) rawValue (processor, vyra::pidx::windRow (w, oscMode)) == 2)
    {
        text << "   |   SAMPLE  ";
        if (patch.sample.isEmpty())
        {
            text << vyra::tessarin::snowSampleName;
        }
        else
        {
            text << juce::File::createFileWithoutCheckingPath (patch.sample).getFileName().toUpperCase();
            // Looked up with find, which adds no entry, so painting leaves the cache as it was. A
            // path without an entry and an entry holding null both read as missing.
            const auto found = processor.sampleCache.find (patch.sample);
            if (found == processor.sampleCache.end() || found->second == nullptr)
                text << " (MISSING: THE SNOW PLAYS)";
        }
    }
    text << "   |   " << (int) patch.modules.size() << " MODULES IN EL HIELO";
    return text;
}

// Paints in layers: the tabs on every page, then on a wind's page the header, the front panels
// unless the floor is shown, and last the shared MORPH, KEYS and VARIATIONS panels. Page -1 has no
// wind behind it and pages 0 to 3 are the winds, so the tab for a page is page + 1.
void LayerPages::paintLayerInfo (juce::Graphics& g)
{
    const auto& pal = currentPalette();
    const auto c = [&pal] (int k) { return pal.colour (k); };
    const auto accent = pal.hardFrames ? c (9) : c (8);
    const auto& layout = host.layout();
    const int page = host.currentPage();
    // Read once, so that each value taken through the heard lambda below belongs to the same
    // moment of this frame.
    const auto nowMs = host.milliseconds();
    const auto& winds = host.windsDisplay();
    const auto heard = [this, nowMs] (int index) { return heardValue (processor, index, nowMs); };

    // 1. The five page tabs, on every page.
    for (int t = 0; t < 5; ++t)
    {
        const auto T = toFloat (layout.tabFrames[(size_t) t]);
        // Tab 0 follows the talvenOn switch, and tabs 1 to 4 follow the on switch of winds 0 to 3.
        const int onParam = t == 0 ? vyra::pidx::talvenOn : vyra::pidx::windRow (t - 1, on);
        drawSkinChip (g, T, {}, rawValue (processor, onParam) >= 0.5f);
        if (t == page + 1)
        {
            g.setColour (accent.withAlpha ((juce::uint8) 0xD9));
            g.drawRoundedRectangle (T.getX() + 1.0f, T.getY() + 1.0f, T.getWidth() - 2.0f, T.getHeight() - 2.0f, 4.0f, 1.6f);
        }
        // The gains set where a meter is full: the output at a peak of 0.625 (times 1.6), a wind
        // at a level of 0.5 (times 2). Anything louder is held at 1, so the bar can't leave its
        // track.
        const float level = juce::jlimit (0.0f, 1.0f, t == 0 ? host.outputPeak() * 1.6f : winds.level[(size_t) (t - 1)] * 2.0f);
        const float meterHeight = T.getHeight() - 12.0f;
        const float bottom = T.getY() + T.getHeight() - 6.0f;
        g.setColour (c (3));
        g.fillRoundedRectangle (T.getRight() - 14.0f, T.getY() + 6.0f, 6.0f, meterHeight, 2.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 0xD9));
        // The bar grows upwards from a fixed bottom edge: its top is moved up by the same amount
        // as its height. In a track 20 pixels high, a level of 0.25 fills the lowest 5.
        g.fillRoundedRectangle (T.getRight() - 14.0f, bottom - meterHeight * level, 6.0f, meterHeight * level, 2.0f);
    }

    // Everything below indexes a wind's patch and parameters, which a negative page doesn't have.
    if (page < 0)
        return;

    const int w = juce::jlimit (0, 3, page);
    const auto& patch = processor.rack.patches[(size_t) w];
    const auto row = [w] (int r) { return vyra::pidx::windRow (w, r); };
    const auto hasRole = [&patch] (int role) { return patch.findModuleWithRole (role) != nullptr; };
    const auto& L = layout.layerFrames;
    const auto text14 = plainFont (14.0f, 0.06f);
    const auto caption = ensureContrast (c (7), c (1), 5.0f);
    const bool windOn = rawValue (processor, row (pidx::wind::on)) > 0.5f;
    const bool arpIsOn = rawValue (processor, row (pidx::wind::arpOn)) > 0.5f;

    // 3. The header line; 4. the warning beside it.
    g.setFont (text14);
    g.setColour (c (8).withAlpha ((juce::uint8) 0xD9));
    g.drawText (layerHeaderText (processor, w), headerLineArea (layout).toFloat(), juce::Justification::centredLeft, true);
    if (const auto& warning = host.warningText(); warning.isNotEmpty())
    {
        g.setColour (c (11));
        g.drawText (warning, juce::Rectangle<float> (640.0f, (float) L[0].getY() + 2.0f, 536.0f, 22.0f),
                    juce::Justification::centredRight, true);
    }

    // 5. The front's own panels and drawings.
    if (! host.floorShown())
    {
        const auto L2 = toFloat (L[2]);
        drawSkinChip (g, L2, vyra::corvessa::ui::TessarinView::windName (w), windOn);
        g.setFont (skinFont (26.0f));
        g.setColour (c (8).withAlpha ((juce::uint8) (windOn ? 230 : 102)));
        g.drawText (vyra::corvessa::ui::TessarinView::windName (w), juce::Rectangle<float> (L2.getX() + 16.0f, L2.getY() + 30.0f, L2.getWidth() - 32.0f, 34.0f),
                    juce::Justification::centredLeft, true);

        const int voices = winds.voices[(size_t) w];
        juce::String line;
        // Only a count of exactly 1 takes the singular, so silence reads "0 VOICES".
        line << voices << (voices == 1 ? " VOICE" : " VOICES") << "   KEYS " << noteName (rawValue (processor, row (keyLow)))
             << " .. " << noteName (rawValue (processor, row (keyHigh)));
        if (arpIsOn)
            line << "   ARP";
        g.setFont (plainFont (10.0f, 0.04f));
        g.setColour (caption);
        g.drawText (line, juce::Rectangle<float> (L2.getX() + 16.0f, L2.getY() + 66.0f, L2.getWidth() - 32.0f, 14.0f),
                    juce::Justification::centredLeft, true);

        struct Section
        {
            int frame;
            const char* title;
            int role; // -1: always lit; -2: lit by ARP
        };
        // Each frame number indexes layerFrames. The table starts at 3 because frame 2 is the name
        // block above, and frames 10 to 12 are painted at the end for front and floor alike. A new
        // row needs a role or one of the two negative marks.
        static const Section sections[] = {
            { 3, "OSC", Role::ModuleRole::osc },
            { 4, "FILTER", Role::ModuleRole::filter },
            { 5, "VOICE", -1 },
            { 6, "FILTER ENV", Role::ModuleRole::filterEnv },
            { 7, "AMP ENV", Role::ModuleRole::ampEnv },
            { 8, "LFO", Role::ModuleRole::lfo },
            { 9, "ARP", -2 },
        };
        for (const auto& s : sections)
        {
            const bool lit = s.role == -1 ? true : s.role == -2 ? arpIsOn
                                                                : hasRole (s.role);
            drawSkinChip (g, toFloat (L[(size_t) s.frame]), s.title, lit);
        }

        g.setFont (text14);
        g.setColour (c (11));
        // A second pass, made once the chips are down, so one font and colour setting serves all
        // the notes. VOICE and ARP carry negative roles and are skipped, as no module stands
        // behind them.
        for (const auto& s : sections)
        {
            if (s.role < 0 || hasRole (s.role))
                continue;
            const auto f = toFloat (L[(size_t) s.frame]);
            g.drawText ("NOT IN THE PATCH  |  ADD ONE IN EL HIELO",
                        juce::Rectangle<float> (f.getX() + 12.0f, f.getBottom() - 20.0f, f.getWidth() - 24.0f, 14.0f),
                        juce::Justification::centredLeft, true);
        }

        // The order of the four rows matters: paintEnvelope takes them as attack, decay, sustain
        // and release, and treats the third as a level, not a time.
        paintEnvelope (g, L[6], w, { filterAttack, filterDecay, filterSustain, filterRelease }, hasRole (Role::ModuleRole::filterEnv));
        paintEnvelope (g, L[7], w, { ampAttack, ampDecay, ampSustain, ampRelease }, hasRole (Role::ModuleRole::ampEnv));

        const juce::PathStrokeType stroke (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        // The filter's response.
        const auto B = filterDrawingArea (layout).toFloat();
        drawPanelFrame (g, B, false);
        {
            const int type = juce::roundToInt (heard (row (fltType)));
            // The floor keeps the division by cutoffHz below from meeting zero.
            const double cutoffHz = std::max (1.0e-3, (double) heard (row (cutoff)));
            const double R = heard (row (res));
            // Squaring the resonance spreads out the low end of the knob: 0 gives a Q of 0.5, 0.5
            // gives 2.75 and 1 gives 9.5.
            const double Q = 0.5 + 9.0 * R * R;
            const float width = std::max (0.0f, B.getWidth() - 12.0f);
            // One path object is reused for the filter, the LFO and both envelopes, so each
            // drawing has to clear it before adding points.
            scratch.clear();
            for (int j = 0; j <= 80; ++j)
            {
                // 81 points spaced evenly in pitch from 20 Hz to 20 kHz. The middle one, j = 40,
                // lies at about 632 Hz.
                const double f = 20.0 * std::pow (1000.0, j / 80.0);
                const double x = f / cutoffHz;
                // The denominator of a two-pole filter's magnitude, with x = 1 at the cutoff.
                // There it comes to 1/Q, so the low-pass curve reaches Q: a Q of 2.75 draws a peak
                // of about 8.8 dB. The small addend keeps it above zero for the divisions below.
                const double D = std::sqrt ((x / Q) * (x / Q) + (1.0 - x * x) * (1.0 - x * x)) + 0.000001;
                double m;
                // Types 1 and 2 share one curve, the two-pole low-pass multiplied by a second
                // two-pole slope without a peak. Type 3 is a band-pass that reaches 0 dB at the
                // cutoff, 4 a high-pass and 5 a notch. Any other number, 0 included, draws the
                // plain two-pole low-pass.
                switch (type)
                {
                    case 1:
                    case 2: m = (1.0 / D) / std::sqrt (x * x * x * x + 1.0); break;
                    case 3: m = (x / Q) / D; break;
                    case 4: m = x * x / D; break;
                    case 5: m = std::abs (1.0 - x * x) / D; break;
                    default: m = 1.0 / D; break;
                }
                // The addend keeps the logarithm finite where the magnitude is 0, as at the centre
                // of the notch, which then comes out at -120 dB.
                const double d = 20.0 * std::log10 (m + 0.000001);
                const float px = B.getX() + 6.0f + (float) j * width / 80.0f;
                // Maps 54 dB onto 40 pixels: -36 dB and below lie on the line at 45, +18 dB and
                // above at 5, and 0 dB falls at about 18.3 from the top.
                const float py = d < -36.0 ? B.getY() + 45.0f : B.getY() + 45.0f - 40.0f * (float) (std::min (d, 18.0) + 36.0) / 54.0f;
                if (j == 0)
                    scratch.startNewSubPath (px, py);
                else
                    scratch.lineTo (px, py);
            }
            // The curve is drawn even without a filter module, but in the faint caption colour
            // instead of the accent.
            g.setColour (hasRole (Role::ModuleRole::filter) ? accent.withAlpha ((juce::uint8) 0xE6) : c (7).withAlpha ((juce::uint8) 0x66));
            g.strokePath (scratch, stroke);
        }

        // The LFO's wave, two cycles.
        const auto panel = lfoDrawingArea (layout).toFloat();
        drawPanelFrame (g, panel, false);
        {
            const int wave = juce::roundToInt (heard (row (lfoWave)));
            // At least 0.05, so the shape can still be made out at zero amount, as a ripple of 1.9
            // pixels either way. The test for the lit colour further down reads the amount without
            // this floor.
            const float amount = juce::jlimit (0.05f, 1.0f, heard (row (lfoAmount)));
            // The start value depends on the wave number alone, not on time, so the random shapes
            // are meant to look the same at each repaint instead of flickering.
            TextureDraws draws ((juce::int64) wave * 17 + 3);
            float a = 2.0f * draws.nextFloat() - 1.0f;
            float b = 2.0f * draws.nextFloat() - 1.0f;
            scratch.clear();
            for (int k = 0; k <= 96; ++k)
            {
                // p counts cycles from 0 to 2 over the 97 points, and q is the position within the
                // current cycle, from 0 up to but not including 1.
                const float p = 2.0f * (float) k / 96.0f;
                const float q = p - std::floor (p);
                // The whole part of p changes at k = 48 and again at the last point, k = 96. The
                // old target then becomes the start value and a new target is drawn, so the smooth
                // random wave joins up from one cycle to the next.
                if (k > 0 && (int) p != (int) (2.0f * (float) (k - 1) / 96.0f))
                {
                    a = b;
                    b = 2.0f * draws.nextFloat() - 1.0f;
                }
                float v;
                // Each shape stays within -1..1. Wave 1 is a triangle that starts at -1 and peaks
                // at q = 0.5, 2 falls and 3 rises in a straight line, and 5 holds its random value
                // for a whole cycle. The default eases from a to b and is exactly halfway at q =
                // 0.5.
                switch (wave)
                {
                    case 0: v = std::sin (juce::MathConstants<float>::twoPi * q); break;
                    case 1: v = 1.0f - 4.0f * std::abs (q - 0.5f); break;
                    case 2: v = 1.0f - 2.0f * q; break;
                    case 3: v = 2.0f * q - 1.0f; break;
                    case 4: v = q < 0.5f ? 1.0f : -1.0f; break;
                    case 5: v = a; break;
                    default: v = a + (b - a) * q * q * (3.0f - 2.0f * q); break;
                }
                const juce::Point<float> point (panel.getX() + 6.0f + 108.0f * (float) k / 96.0f, panel.getY() + 43.0f - 38.0f * amount * v);
                if (k == 0)
                    scratch.startNewSubPath (point);
                else
                    scratch.lineTo (point);
            }
            // Lit only when the LFO can reach something: its module is in the patch, the amount is
            // above zero and the destination isn't 0.
            const bool moving = hasRole (Role::ModuleRole::lfo) && heard (row (lfoAmount)) > 0.0f
                                && juce::roundToInt (heard (row (lfoDest))) != 0;
            g.setColour (moving ? accent.withAlpha ((juce::uint8) 0xE6) : c (7).withAlpha ((juce::uint8) 0x66));
            g.strokePath (scratch, stroke);
        }

        if ((int) rawValue (processor, row (oscMode)) == 3)
        {
            const auto L3 = toFloat (L[3]);
            g.setFont (text14);
            g.setColour (caption);
            g.drawText ("FM: TWO OPERATORS  |  WAVE IS THE RATIO, MOD THE DEPTH",
                        juce::Rectangle<float> (L3.getX() + 14.0f, L3.getBottom() - 20.0f, L3.getWidth() - 28.0f, 14.0f),
                        juce::Justification::centredLeft, true);
        }
    }

    // 6. MORPH, THE KEYS and VARIATIONS, front and floor alike.
    const auto& links = processor.rack.morphLinks;
    const auto& morph = host.morphEdit();
    const int group = morph.group;
    // Counted afresh from the rack's links at each paint, so the panel's light and the text below
    // can't disagree about the number.
    const int held = (int) std::count_if (links.begin(), links.end(), [group] (const auto& link) { return link.group == group; });
    drawSkinChip (g, toFloat (L[10]), "09  MORPH", morph.on || held > 0);
    drawSkinChip (g, toFloat (L[11]), "13  THE KEYS", true);
    drawSkinChip (g, toFloat (L[12]), "14  VARIATIONS", true);

    for (int j = 0; j < 8; ++j)
    {
        const auto K = morphKeys[(size_t) j].getBounds().toFloat();
        g.setColour (c (3));
        g.fillRect (K.getX(), K.getY() + 48.0f, K.getWidth(), 3.0f);
        g.setColour (c (10));
        // The published amount is limited to 0..1, so the bar stays within the key's width. It is
        // painted over the full-width track, which shows through as the part not yet reached.
        g.fillRect (K.getX(), K.getY() + 48.0f, K.getWidth() * juce::jlimit (0.0f, 1.0f, winds.morph[(size_t) j]), 3.0f);
        if (j == group)
        {
            g.setColour (c (8));
            g.drawRoundedRectangle (K.getX() - 2.0f, K.getY() - 2.0f, K.getWidth() + 4.0f, K.getHeight() + 4.0f, 4.0f, 1.4f);
        }
    }

    const auto L10 = toFloat (L[10]);
    g.setFont (text14);
    g.setColour (caption);
    // Groups count from 0 in the code and from 1 on screen.
    g.drawText ("GROUP " + juce::String (group + 1) + " HOLDS " + juce::String (held) + (held == 1 ? " KNOB" : " KNOBS"),
                juce::Rectangle<float> (L10.getX() + 14.0f, L10.getY() + 190.0f, 200.0f, 14.0f), juce::Justification::centredLeft, true);

    // The VARIATION keys draw their own dots (VariationKey), over their look.
}

// Places the attack, decay, hold and release along the width by their share of the total, then
// joins them with curves. An inactive envelope keeps its shape and only loses the accent colour.
void LayerPages::paintEnvelope (juce::Graphics& g, juce::Rectangle<int> frame, int wind, const std::array<int, 4>& rows, bool active)
{
    const auto& pal = currentPalette();
    const auto B = envelopeDrawingArea (frame).toFloat();
    drawPanelFrame (g, B, false);

    const auto nowMs = host.milliseconds();
    const auto heard = [&] (int r) { return heardValue (processor, vyra::pidx::windRow (wind, r), nowMs); };
    // A logarithmic scale, so short times stay visible beside long ones: 0 gives 0, 99 gives about
    // 0.47 and 20000 gives about 1. Negative values count as 0, which keeps the logarithm defined.
    const auto time = [&] (int r) { return std::log10 (1.0f + std::max (heard (r), 0.0f)) / 4.3010516f; };
    const float a = time (rows[0]), d = time (rows[1]), r = time (rows[3]);
    const float s = heard (rows[2]);

    const float ox = B.getX() + 6.0f, oy = B.getY() + 5.0f, W = std::max (0.0f, B.getWidth() - 12.0f);
    const float yB = oy + 42.0f;
    // The sustain has no time of its own and gets a fixed share of 0.35, which also keeps the
    // total above zero when the three times are 0; the level then fills the whole width. With
    // shares of 0.2, 0.2 and 0.25 the total is 1, and the hold takes 35 percent.
    const float total = a + d + 0.35f + r;
    const float xA = ox + W * a / total;
    const float xD = xA + W * d / total;
    const float xS = xD + 0.35f * W / total;
    const float xR = ox + W;
    // Level 0 lies on the base line and level 1 at the attack's peak, 42 pixels higher; 0.5 lies
    // 21 pixels up. The value isn't limited here, so it has to arrive within 0..1.
    const float yS = yB - 42.0f * s;

    scratch.clear();
    scratch.startNewSubPath (ox, yB);
    // The control point sits early in the segment and already at the level being approached, so
    // each stage moves fast at first and then flattens out. Decay and release put it earlier
    // still, at 0.2, and bend more sharply.
    scratch.quadraticTo (ox + 0.4f * (xA - ox), oy, xA, oy);
    scratch.quadraticTo (xA + 0.2f * (xD - xA), yS, xD, yS);
    scratch.lineTo (xS, yS);
    scratch.quadraticTo (xS + 0.2f * (xR - xS), yB, xR, yB);
    g.setColour (active ? (pal.hardFrames ? pal.colour (9) : pal.colour (8)).withAlpha ((juce::uint8) 0xE6)
                        : pal.colour (7).withAlpha ((juce::uint8) 0x66));
    g.strokePath (scratch, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace vyra::corvessa::editor
