// EL HIELO's painting: the ground with its grid and specks, the module boxes with their ports,
// knobs, switches and choice boxes, the cables over them, the cable being pulled and the help
// strip, all in the current skin's palette. The floor is repainted whole every editor tick while
// it shows, so each paint walks the patch once for the boxes and once for the cables, and keeps
// its fonts and the knob track between paints.
#include "ui/views/floor/RackView.h"

#include "processor/VyraCorvessaProcessor.h"
#include "rackmodel/ModuleCatalogue.h"
#include "ui/views/floor/FloorGeometry.h"
#include "ui/views/floor/FloorNames.h"
#include "ui/views/floor/FloorTexts.h"
#include "ui/views/look/Skin.h"

namespace vyra::tessarin::ui
{

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Angles run clockwise from twelve o'clock, as JUCE's addCentredArc counts them, hence the sine
// for x and the negated cosine for y. Radius 7 at pi / 2 lies 7 to the right of the centre.
juce::Point<float> pointAtAngle (juce::Point<float> centre, float radius, float angle) noexcept
{
    return centre + juce::Point<float> (radius * std::sin (angle), -radius * std::cos (angle));
}

/** Each channel moved towards white by the factor (255 - (255 - c) / 1.06 for 0.06). */
juce::Colour brightenedGround (juce::Colour c, float amount) noexcept
{
    // With 0.06 a channel of 32 becomes 255 - 223 / 1.06 = 44.6, rounded to 45, while 255 stays
    // 255, so no channel can overflow. The alpha is passed on unchanged.
    const auto up = [amount] (juce::uint8 v) { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - (float) v) / (1.0f + amount)); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

/** The floor's 48-bit generator: multiply by 25214903917, add 11, keep 48 bits; a draw is the
    upper 32 bits over 2^32, kept below 1. */
struct SpeckGenerator
{
    // This is all the generator remembers, so the same starting state gives the same run of draws.
    juce::uint64 state;

    float next() noexcept
    {
        // The product may wrap at 64 bits without harm, since wrapping leaves the low 48 bits
        // correct and the mask keeps just those.
        state = (state * 25214903917ull + 11ull) & 0xFFFFFFFFFFFFull;
        // Draws close to 2^32 would round up to exactly 1 when narrowed to float; the cap keeps
        // them below it.
        return juce::jmin (0.9999999f, (float) ((double) (state >> 16) / 4294967296.0));
    }
};

// An OSC's knob 1 counts as a choice whatever kind the catalogue gives it, so paintKnob asks this
// before it looks at the kind.
bool isChoiceKnob (int type, int k) noexcept
{
    return moduleParamSpec (type, k).kind == ModuleParamKind::choice || (clampModuleType (type) == ModuleType::osc && k == 1);
}
} // namespace

// Later calls cover earlier ones: the cables must come after the boxes to run over them, and the
// help strip goes last so that no box or cable hides it.
void RackView::paint (juce::Graphics& g)
{
    const auto& palette = corvessa::skinPalette (corvessa::currentSkin);
    const auto bounds = getLocalBounds().toFloat();

    g.fillAll (palette.floorGround);

    // The grid, faint.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x09));
    // Columns stop short of both outer edges, while the rows below include the line that closes
    // the last one.
    for (int c = 1; c < rackfloor::columns; ++c)
        g.fillRect ((float) c * rackfloor::cellWidth, 0.0f, 1.0f, (float) rackfloor::rows * rackfloor::cellHeight);
    for (int r = 1; r <= rackfloor::rows; ++r)
        g.fillRect (0.0f, (float) r * rackfloor::cellHeight, bounds.getWidth(), 1.0f);

    // Specks from a fixed seed, so they never move.
    SpeckGenerator specks { 77 };
    for (int i = 0; i < 160; ++i)
    {
        // The three draws happen in this order, and changing their order or number would move the
        // specks. u1 sets the brightness, an alpha between about 5 and 15 of 255; u3 and u2 give
        // the place.
        const float u1 = specks.next(), u2 = specks.next(), u3 = specks.next();
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (255.0f * (0.02f + 0.04f * u1))));
        g.fillEllipse (bounds.getWidth() * u3, bounds.getHeight() * u2, 1.4f, 1.4f);
    }

    // Fetched once for all the boxes; a negative group means that paintKnob draws no reach arcs.
    const int group = editedGroup();
    for (const auto& module : patch().modules)
        paintModule (g, module, palette, group);

    paintCables (g);

    // The source is looked up on each paint, so if its module leaves the patch during the drag,
    // the loose cable is simply not drawn.
    if (dragKind == Drag::cable)
        if (const auto* source = rackfloor::findModule (patch(), dragModule))
        {
            const auto& spec = moduleCatalogue (source->type);
            if (juce::isPositiveAndBelow (dragPort, spec.outputCount))
                drawCable (g, rackfloor::outputCentre (*source, dragPort), lastPoint,
                           rackfloor::portKindColour (spec.outputs[(size_t) dragPort].kind).withAlpha ((juce::uint8) 0xcc), 2.0f, false);
        }

    paintHelpStrip (g, palette);
}

void RackView::paintModule (juce::Graphics& g, const RackModule& module, const corvessa::SkinPalette& palette, int group)
{
    const auto& spec = moduleCatalogue (module.type);
    const auto box = rackfloor::boxBounds (module);
    const auto family = rackfloor::familyColour (spec.family);
    const auto ink = palette.colour (8);

    g.setColour (juce::Colour (0xff221d1e));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (module.id == hoverModule ? ink.withAlpha ((juce::uint8) 0x80) : juce::Colour (0xff3a3233));
    // The outline is 1 wide and centred on its path, so half a pixel of inset keeps it inside the
    // box and sharp. The jmax stops a very narrow box from giving a negative width.
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, juce::jmax (box.getWidth() - 1.0f, 0.0f), 95.0f, 3.0f, 1.0f);

    g.setColour (family.withAlpha ((juce::uint8) 0xe6));
    g.fillRoundedRectangle (box.withHeight (rackfloor::titleHeight), 3.0f);
    // The fill above is rounded at all four corners; this plain strip over its lower part squares
    // the bottom ones, so the title bar meets the body with straight edges.
    g.fillRect (box.getX(), box.getY() + 8.0f, box.getWidth(), 9.0f);

    const juce::Rectangle<float> titleArea (box.getX() + 6.0f, box.getY(), juce::jmax (box.getWidth() - 12.0f, 0.0f), rackfloor::titleHeight);
    g.setColour (juce::Colour (0xff151112));
    g.setFont (titleFont);
    g.drawText (rackfloor::moduleTitle (module), titleArea, juce::Justification::centredLeft, true);

    g.setFont (monoFont);
    if (module.role != ModuleRole::none)
        g.drawText ("FRONT", titleArea, juce::Justification::centredRight, true);

    const auto portInk = ink.withAlpha ((juce::uint8) 0xb2);
    for (int i = 0; i < spec.inputCount; ++i)
    {
        const auto c = rackfloor::inputCentre (module, i);
        const juce::Rectangle<float> hole (c.x - 5.0f, c.y - 5.0f, 10.0f, 10.0f);
        g.setColour (juce::Colour (0xff0c0a0b));
        g.fillEllipse (hole);
        g.setColour (rackfloor::portKindColour (spec.inputs[(size_t) i].kind));
        g.drawEllipse (hole, 1.5f);
        g.setColour (portInk);
        rackfloor::drawName (g, monoFont, rackfloor::drawnInputName (monoFont, module, i), juce::Justification::centredLeft);
    }

    // The step count limits the loop over the display's arrays, so it is clamped to their size. A
    // wind out of range counts as no steps and leaves the outputs at their resting light.
    const int pairs = juce::isPositiveAndBelow (wind, numWinds) ? juce::jlimit (0, WindsDisplay::maxSteps, display.stepCounts[(size_t) wind]) : 0;
    for (int i = 0; i < spec.outputCount; ++i)
    {
        float lit = 0.25f;
        // Only the first output shows a level; the others stay at 0.25. If a module id occurs in
        // more than one step, the last one counts.
        if (i == 0 && pairs > 0)
        {
            float level = 0.0f;
            for (int s = 0; s < pairs; ++s)
                if (display.moduleIds[(size_t) wind][(size_t) s] == module.id)
                    level = display.stepOutputs[(size_t) wind][(size_t) s];
            // The sign does not matter and levels above 1 are capped: -0.5 gives 0.25 + 0.75 * 0.5
            // = 0.625, an alpha of 159. A level that is no number counts as 0, which keeps the
            // cast to uint8 below defined.
            lit = 0.25f + 0.75f * juce::jmin (std::isfinite (level) ? std::abs (level) : 0.0f, 1.0f);
        }

        const auto c = rackfloor::outputCentre (module, i);
        const juce::Rectangle<float> disc (c.x - 5.0f, c.y - 5.0f, 10.0f, 10.0f);
        const auto colour = rackfloor::portKindColour (spec.outputs[(size_t) i].kind);
        g.setColour (colour.withAlpha ((juce::uint8) juce::roundToInt (255.0f * lit)));
        g.fillEllipse (disc);
        g.setColour (colour);
        g.drawEllipse (disc, 1.5f);
        g.setColour (portInk);
        rackfloor::drawName (g, monoFont, rackfloor::drawnOutputName (monoFont, module, i), juce::Justification::centredRight);
    }

    for (int k = 0; k < spec.paramCount; ++k)
        paintKnob (g, module, k, group, palette);
}

// Draws a choice as a small plate with text, a toggle as a lamp and the rest as a dial with its
// arc. Hover and binding change the colours in each style's own way, and the name below is common
// to all.
void RackView::paintKnob (juce::Graphics& g, const RackModule& module, int k, int group, const corvessa::SkinPalette& palette)
{
    const auto& spec = moduleCatalogue (module.type);
    const auto& param = spec.params[(size_t) k];
    const auto ink = palette.colour (8);
    const auto centre = rackfloor::knobCentre (module, k);
    const auto cell = rackfloor::knobCell (centre);
    const bool hovered = module.id == hoverModule && k == hoverIndex;
    const bool bound = boundParam (module.id, k) >= 0;
    const float value = knobValue (module.id, k);

    if (isChoiceKnob (module.type, k))
    {
        const juce::Rectangle<float> plate (cell.getX() - 3.0f, cell.getY() + 4.5f, 28.0f, 13.0f);
        g.setColour (juce::Colour (hovered ? 0xff3b3233 : 0xff100d0e));
        g.fillRoundedRectangle (plate, 2.0f);
        g.setColour (bound ? palette.colour (10).withAlpha ((juce::uint8) 0x99) : juce::Colour (0xff4a3f40));
        g.drawRoundedRectangle (plate, 2.0f, 0.8f);
        g.setColour (ink);
        // The text may be squeezed to half its width to fit on the plate's single line before JUCE
        // shortens it.
        g.drawFittedText (knobValueText (module, k),
                          juce::Rectangle<int> (juce::roundToInt (plate.getX()), juce::roundToInt (plate.getY()), 28, 13),
                          juce::Justification::centred, 1, 0.5f);
    }
    else if (param.kind == ModuleParamKind::toggle)
    {
        const juce::Rectangle<float> lamp (cell.getX() + 4.0f, cell.getY() + 6.0f, 14.0f, 10.0f);
        g.setColour (value >= 0.5f ? ink : juce::Colour (0xff100d0e));
        g.fillRoundedRectangle (lamp, 2.0f);
        g.setColour (juce::Colour (0xff5a4c4d));
        g.drawRoundedRectangle (lamp, 2.0f, 0.8f);
    }
    else
    {
        const float n = moduleParamToNormalised (module.type, k, value);
        // The dial sweeps 1.6 pi, or 288 degrees, from the lower left: n = 0 gives 1.2 pi, n = 0.5
        // gives 2 pi, straight up, and n = 1 gives 2.8 pi.
        const float a = 1.2f * pi + 1.6f * pi * n;
        // Where the value arc begins: at the top for a range that crosses zero, so it grows to
        // either side, and at the left end for other ranges.
        const float s = (param.minimum < 0.0f && param.maximum > 0.0f) ? 2.0f * pi : 1.2f * pi;

        g.setColour (juce::Colour (0xff3e3536));
        // The outline lies around the origin and is only shifted into place, so one stored path
        // serves the dials of all modules.
        g.fillPath (trackOutline, juce::AffineTransform::translation (centre));

        scratch.clear();
        // The path is shared between drawings, so it has to be cleared first or old arcs would be
        // stroked again. The smaller angle goes first, because a value left of the top gives a
        // smaller than s.
        scratch.addCentredArc (centre.x, centre.y, rackfloor::knobRadius, rackfloor::knobRadius, 0.0f, juce::jmin (s, a), juce::jmax (s, a), true);
        g.setColour (bound ? ink : rackfloor::familyColour (spec.family));
        g.strokePath (scratch, juce::PathStrokeType (2.4f));

        g.setColour (juce::Colour (0xff0e0b0c));
        g.fillEllipse (cell.getX() + 4.0f, cell.getY() + 4.0f, 14.0f, 14.0f);

        g.setColour (ink);
        g.drawLine (juce::Line<float> (pointAtAngle (centre, 0.4f, a), pointAtAngle (centre, 7.0f, a)), 1.4f);

        // Without an edited group the reach counts as 0, and anything up to 0.001 is skipped as
        // too short to see.
        if (const float range = group >= 0 ? corvessa::ui::reachOf (edits.rack(), wind, module.id, k, group) : 0.0f; std::abs (range) > 0.001f)
        {
            const float t = n + range;
            // The end of the reach is held on the dial: n = 0.7 with a range of 0.5 gives t = 1.2,
            // drawn as 1, while a t below 0 stops at the left end.
            const float b = t < 0.0f ? 1.2f * pi : 1.2f * pi + 1.6f * pi * juce::jmin (t, 1.0f);
            scratch.clear();
            scratch.addCentredArc (centre.x, centre.y, 14.0f, 14.0f, 0.0f, juce::jmin (a, b), juce::jmax (a, b), true);
            g.setColour (palette.colour (10));
            g.strokePath (scratch, juce::PathStrokeType (2.0f));
        }
    }

    g.setColour (hovered ? ink : ink.withAlpha ((juce::uint8) 0x8c));
    const float mode = clampModuleType (module.type) == ModuleType::osc ? knobValue (module.id, 0) : 0.0f;
    rackfloor::drawName (g, monoFont, rackfloor::drawnKnobName (monoFont, module, k, mode), juce::Justification::centred);
}

void RackView::paintCables (juce::Graphics& g)
{
    const auto& current = patch();
    const int base = pidx::firstWindRow + pidx::rowsPerWind * juce::jlimit (0, numWinds - 1, wind);
    const float lfoDest = edits.rawValue (base + pidx::wind::lfoDest);
    const bool lfoAmount = edits.rawValue (base + pidx::wind::lfoAmount) > 0.0f;
    // Limited before the cast, and -1 when the value is no number. That matches no front cable,
    // since those have a front of 0 or more.
    const int litFront = std::isfinite (lfoDest) ? (int) juce::jlimit (-1.0f, 1000.0f, lfoDest) : -1;

    for (const auto& c : current.cables)
    {
        const auto* from = rackfloor::findModule (current, c.fromModule);
        const auto* to = rackfloor::findModule (current, c.toModule);
        // A cable that has lost either module has no end point to draw to, so it is passed over.
        if (from == nullptr || to == nullptr)
            continue;

        const auto& fromSpec = moduleCatalogue (from->type);
        const auto colour = rackfloor::portKindColour (fromSpec.outputs[(size_t) juce::jlimit (0, 3, c.fromPort)].kind);
        const auto p = rackfloor::outputCentre (*from, c.fromPort);
        const auto q = rackfloor::inputCentre (*to, c.toPort);

        // Thickness follows the size of the amount, up to 1: an amount of 0.5 gives 1.85, and 4
        // gives the same 2.5 as 1. A muted cable keeps its thickness and fades to a quarter.
        if (c.front < 0)
            drawCable (g, p, q, c.muted ? colour.withAlpha ((juce::uint8) 0x40) : colour,
                       1.2f + 1.3f * juce::jmin (std::abs (c.amount), 1.0f), false);
        else
            drawCable (g, p, q, colour.withAlpha ((juce::uint8) (c.front == litFront && lfoAmount ? 0xd9 : 0x29)), 1.2f, true);
    }
}

// Draws a hanging curve that leaves to the right of the output and arrives from the left of the
// input. At a distance of 100 the sag is 30 and the reach min (43, 40) = 40; at distance 0 they
// are 10 and 8, so even a very short cable bulges.
void RackView::drawCable (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour,
                          float thickness, bool dashed)
{
    const float d = from.getDistanceFrom (to);
    const float sag = 0.2f * d + 10.0f;
    const float reach = juce::jmin (0.35f * d + 8.0f, 40.0f);

    scratch.clear();
    scratch.startNewSubPath (from);
    scratch.cubicTo (from.x + reach, from.y + sag, to.x - reach, to.y + sag, to.x, to.y);

    if (dashed)
    {
        static const float pattern[] = { 4.0f, 4.0f };
        // The dashes come back as a finished outline in a second path, which is why they are
        // filled and not stroked. A dashed cable returns before the shadow is drawn.
        juce::PathStrokeType (thickness).createDashedStroke (dashes, scratch, pattern, 2);
        g.setColour (colour);
        g.fillPath (dashes);
        return;
    }

    // The shadow is 1.6 thicker and goes first, so 0.8 of it shows on either side of the cable.
    const juce::PathStrokeType shadow (thickness + 1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.strokePath (scratch, shadow);
    g.setColour (colour);
    g.strokePath (scratch, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void RackView::paintHelpStrip (juce::Graphics& g, const corvessa::SkinPalette& palette)
{
    auto area = getLocalBounds().toFloat();
    // Inside a viewport the visible part is converted to this component's coordinates, so the
    // strip stays at the bottom of what is seen while the floor scrolls. Without one it sits at
    // the bottom of the whole floor.
    if (auto* viewport = findParentComponentOfClass<juce::Viewport>())
        if (auto* viewed = viewport->getViewedComponent())
            area = getLocalArea (viewed, viewport->getViewArea()).toFloat();

    const auto strip = area.removeFromBottom (juce::jmin (rackfloor::helpStripHeight, area.getHeight()));
    g.setColour (brightenedGround (palette.floorGround, 0.06f));
    g.fillRect (strip);

    g.setColour (palette.colour (8).withAlpha ((juce::uint8) 0xbf));
    g.setFont (titleFont);
    g.drawText (hint.isNotEmpty() ? hint
                                  : juce::String ("DRAG AN OUTPUT TO AN INPUT: A CABLE   |   RIGHT-CLICK THE FLOOR: ADD A MODULE   |   "
                                                  "DRAG A TITLE: MOVE IT   |   CLICK AN INPUT: ITS CABLES"),
                strip.reduced (8.0f, 0.0f),
                juce::Justification::centredLeft, true);
}

} // namespace vyra::tessarin::ui
