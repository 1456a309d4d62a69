/*
 * Draws a strip of clickable cells that edits the acts of four lanes of 32 steps, sixteen steps at
 * a time. The cells share one numbering: 0 to 3 choose a lane, 4 turns the page, and 5 to 20 are
 * the steps shown. Mouse handlers turn a position into that number and change either the view
 * state or a step's parameter, directly or through an asynchronous menu. Painting walks the same
 * numbers and takes the run state and current step from the snapshot. A separate check gathers the
 * values a picture depends on and tells whether they changed.
 */
#include "ui/views/talven/StepKeys.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/views/params/ChangeGestures.h"
#include "ui/views/params/Heard.h"
#include "ui/views/look/Skin.h"

#include <algorithm>
#include <cmath>

namespace vyra::corvessa::ui
{

namespace
{
// The position in this table is the act value stored in the parameter, so the order must match
// actHelp and the tests on act numbers in mouseDown and paint.
const char* const actNames[] = { "ON", "REST", "SLIDE", "x2", "x3", "x4", "MAYBE", "TIE" };

// Each text needs its ": " after the name, because buildActMenu shows only what follows the first
// one.
const char* const actHelp[] = {
    "ON: the step plays (and with TRIG, strikes the envelopes)",
    "REST: the lane holds where it was; with TRIG, no strike",
    "SLIDE: the step glides into the next one",
    "x2: the step strikes twice inside itself",
    "x3: three strikes",
    "x4: four strikes",
    "MAYBE: the step comes by the lane's CHANCE (the same dice every time the bar comes round)",
    "TIE: the step plays its value but strikes nothing: the note goes on",
};

// Truncates towards zero, so 1.9 gives 1. NaN and infinities give 0, and the clamp keeps the cast
// to int within range.
int wholeNumber (float v) { return std::isfinite (v) ? (int) std::clamp (v, -1.0e6f, 1.0e6f) : 0; }

// Steps lie lane after lane, 32 rows each, both counted from 0: lane 2, step 5 is 69 rows after
// the first. Clamping keeps a bad lane or step inside the block.
int actIndex (int lane, int step) { return pidx::firstStepActRow + 32 * std::clamp (lane, 0, 3) + std::clamp (step, 0, 31); }

/** 255 - (255 - c) / (1 + a) per channel, truncated; alpha kept. */
juce::Colour brighter (juce::Colour c, float a)
{
    const auto ch = [a] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / (1.0f + a)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

/** c / (1 + a) per channel, truncated; alpha kept. */
juce::Colour darker (juce::Colour c, float a)
{
    const auto ch = [a] (juce::uint8 v) { return (juce::uint8) ((float) v / (1.0f + a)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}
} // namespace

template <typename Processor>
StepKeys<Processor>::StepKeys (Processor& p)
    : processor (p),
      labelFont (juce::Font (14.0f).withExtraKerningFactor (0.06f))
{
}

template <typename Processor>
StepKeys<Processor>::~StepKeys()
{
    onLaneChosen = nullptr;
}

template <typename Processor>
float StepKeys<Processor>::rawValue (int index) const
{
    return ui::rawValue (processor, index);
}

// paint and shownChanged both read through here, so the check compares the values that get drawn.
// Edits go by rawValue instead.
template <typename Processor>
float StepKeys<Processor>::shownValue (int index) const
{
    return heardValue (processor, index, juce::Time::getMillisecondCounter());
}

// Anything new that paint takes from parameters or the snapshot must be added here too. Hover and
// press are left out because their handlers repaint by themselves.
template <typename Processor>
bool StepKeys<Processor>::shownChanged()
{
    const int lane = std::clamp (selectedLane, 0, 3);
    inputs.begin();
    inputs.add ((float) currentSkin);
    inputs.add ((float) selectedLane);
    inputs.add ((float) page);
    inputs.add (shownValue (pidx::laneRow (lane + 1, pidx::lane::length)));
    // Only the visible page is compared: page 1 reads steps 16 to 31, and a change on the hidden
    // page does not count.
    for (int k = 0; k < 16; ++k)
        inputs.add (shownValue (actIndex (lane, std::min (k + 16 * page, 31))));
    inputs.add (snapshot.lanesRunning ? 1.0f : 0.0f);
    inputs.add ((float) snapshot.laneStep[lane]);
    return inputs.changed();
}

// Must use the same numbers as cellOf, or clicks land beside the drawn cells. Returns -1 for the
// gaps between cells and for the label band above y = 16.
template <typename Processor>
int StepKeys<Processor>::partAt (juce::Point<float> point) const noexcept
{
    const float x = point.x, y = point.y;
    const float w = (float) getWidth(), h = (float) getHeight();
    if (! (y >= 16.0f && y < h - 2.0f))
        return -1;
    for (int l = 0; l < 4; ++l)
        if (x >= 4.0f + 44.0f * (float) l && x < 44.0f + 44.0f * (float) l)
            return l;
    if (x >= 186.0f && x < 242.0f)
        return 4;
    // The steps share the width left after the fixed cells: at width 1068 the pitch is 50, so the
    // first step covers 264 up to 310, followed by a gap of 4.
    const float pitch = (w - 268.0f) / 16.0f;
    for (int k = 0; k < 16; ++k)
    {
        const float left = 264.0f + (float) k * pitch;
        if (x >= left && x < left + pitch - 4.0f)
            return 5 + k;
    }
    return -1;
}

template <typename Processor>
juce::Range<float> StepKeys<Processor>::cellOf (int part) const noexcept
{
    if (part < 4)
        return juce::Range<float>::withStartAndLength (4.0f + 44.0f * (float) part, 40.0f);
    if (part == 4)
        return juce::Range<float>::withStartAndLength (186.0f, 56.0f);
    const float pitch = ((float) getWidth() - 268.0f) / 16.0f;
    return juce::Range<float>::withStartAndLength (264.0f + (float) (part - 5) * pitch, pitch - 4.0f);
}

//==============================================================================
template <typename Processor>
void StepKeys<Processor>::mouseMove (const juce::MouseEvent& e)
{
    const int part = partAt (e.position);
    // Repaints only when the pointer crosses into another cell or gap, not on every movement.
    if (part == hoveredPart)
        return;
    hoveredPart = part;
    repaint();
}

template <typename Processor>
void StepKeys<Processor>::mouseExit (const juce::MouseEvent&)
{
    hoveredPart = -1;
    repaint();
}

template <typename Processor>
void StepKeys<Processor>::mouseDown (const juce::MouseEvent& e)
{
    // Runs before the hit test, so a press that hits no cell still reports.
    if (! e.mods.isRightButtonDown() && onPressStarts)
        onPressStarts();

    const int part = partAt (e.position);
    if (part < 0)
        return;

    if (part < 4)
    {
        pressedPart = part;
        selectedLane = part;
        if (onLaneChosen)
            onLaneChosen (part);
        repaint();
        return;
    }
    if (part == 4)
    {
        pressedPart = 4;
        page = 1 - page;
        repaint();
        return;
    }

    pressedPart = part;
    // On page 1, part 5 is step 16, which is labelled 17.
    const int step = part - 5 + 16 * page;
    if (e.mods.isRightButtonDown())
    {
        showActMenu (step);
        return;
    }
    // A press switches between REST (1) and ON (0). Any other act becomes REST first, so a SLIDE
    // pressed twice ends as ON and the slide is lost.
    const int index = actIndex (selectedLane, step);
    setWithinGesture (*processor.parameters[(size_t) index], wholeNumber (rawValue (index)) == 1 ? 0.0f : 1.0f);
    repaint();
}

template <typename Processor>
void StepKeys<Processor>::mouseUp (const juce::MouseEvent&)
{
    pressedPart = -1;
    repaint();
}

//==============================================================================
template <typename Processor>
juce::PopupMenu StepKeys<Processor>::buildActMenu (int step) const
{
    const int lane = selectedLane;
    juce::PopupMenu menu;
    menu.addSectionHeader ("LANE " + juce::String (lane + 1) + "  STEP " + juce::String (step + 1));
    const int current = wholeNumber (rawValue (actIndex (lane, step)));
    for (int act = 0; act < 8; ++act)
    {
        const juce::String help (actHelp[act]);
        // Item ids start at 1 because the menu returns 0 when it is dismissed; applyActChoice
        // takes the 1 off again.
        menu.addItem (act + 1, juce::String (actNames[act]) + "   " + help.fromFirstOccurrenceOf (": ", false, false), true, act == current);
    }
    return menu;
}

template <typename Processor>
void StepKeys<Processor>::applyActChoice (int lane, int step, int result)
{
    // Drops a dismissed menu and keeps result - 1 within actNames.
    if (result < 1 || result > 8)
        return;
    processor.parameterState.copyState(); // earlier changes stay in their own step
    processor.undoManager.beginNewTransaction ("VETA " + juce::String (lane + 1) + "  STEP " + juce::String (step + 1) + "  "
                                               + actNames[result - 1]);
    setWithinGesture (*processor.parameters[(size_t) actIndex (lane, step)], (float) (result - 1));
    // Copied again while the transaction named above is still the current one, so that this change
    // belongs to it.
    processor.parameterState.copyState();
    repaint();
}

template <typename Processor>
void StepKeys<Processor>::actMenuResult (juce::Component::SafePointer<StepKeys> keys, int lane, int step, int result)
{
    // The menu answers later, and the component may have been deleted by then; the safe pointer is
    // null in that case.
    if (keys != nullptr)
        keys->applyActChoice (lane, step, result);
}

template <typename Processor>
void StepKeys<Processor>::showActMenu (int step)
{
    juce::Component::SafePointer<StepKeys> safe (this);
    // The lane is fixed when the menu opens, so choosing another lane before the answer comes
    // cannot redirect the edit.
    const int lane = selectedLane;
    buildActMenu (step).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                       [safe, lane, step] (int result) { actMenuResult (safe, lane, step, result); });
}

//==============================================================================
template <typename Processor>
void StepKeys<Processor>::paint (juce::Graphics& g)
{
    const auto& pal = currentPalette();
    const float h = (float) getHeight();
    const int lane = std::clamp (selectedLane, 0, 3);
    // A length that reads as 0 or NaN still leaves one step active.
    const int length = std::clamp (wholeNumber (shownValue (pidx::laneRow (lane + 1, pidx::lane::length))), 1, 32);
    const auto c4 = pal.colour (4), c8 = pal.colour (8), c9 = pal.colour (9);

    g.setFont (labelFont);
    for (int part = 0; part < 21; ++part)
    {
        const auto cell = cellOf (part);
        const float x = cell.getStart(), w = cell.getLength();
        juce::String label;
        bool lit = false, playing = false, rest = false;

        if (part < 4)
        {
            label = "LANE " + juce::String (part + 1);
            lit = part == selectedLane;
        }
        else if (part == 4)
        {
            label = page == 0 ? "1 - 16" : "17 - 32";
            lit = page == 1;
        }
        else
        {
            const int k = part - 5;
            const int s = k + 16 * page;
            label = juce::String (s + 1);
            // Steps past the lane's length keep only their number and stay unlit, whatever act
            // they hold.
            if (s < length)
            {
                const int act = wholeNumber (shownValue (actIndex (lane, std::min (s, 31))));
                // ON and REST get no text: ON shows by its lit lamp, REST by a dark lamp and a
                // fainter label.
                if (act >= 2 && act <= 7)
                    label << "  " << actNames[act];
                rest = act == 1;
                lit = ! rest;
                playing = snapshot.lanesRunning && s == snapshot.laneStep[lane];
            }
            // A thin line in the gap before every fourth step marks groups of four.
            if (k % 4 == 0)
            {
                g.setColour (c8.withAlpha ((juce::uint8) 0x59));
                g.fillRect (x - 3.0f, 4.0f, 1.0f, h - 6.0f);
            }
        }

        g.setColour (c8.withAlpha ((juce::uint8) (rest ? 0x80 : 0xD9)));
        g.drawText (label, juce::Rectangle<float> (x, 3.0f, w, 12.0f), juce::Justification::centred, true);

        // The sizes are held at zero or more, so a very small component does not yield negative
        // rectangles.
        const float bx = x + 1.0f, bw = std::max (0.0f, w - 2.0f), bh = std::max (0.0f, h - 20.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
        // The shadow goes first and sits 1.5 lower than the button, so only its lower edge shows.
        g.fillRoundedRectangle (bx, 18.5f, bw, bh, 4.0f);
        const auto top = part == pressedPart ? c4 : brighter (c4, 0.18f);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, 17.0f, darker (c4, 0.4f), 0.0f, 17.0f + bh, false));
        g.fillRoundedRectangle (bx, 17.0f, bw, bh, 4.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (part == hoveredPart ? 0x38 : 0x17)));
        g.drawRoundedRectangle (bx, 17.0f, bw, bh, 4.0f, 0.8f);

        // The lamp takes the middle half of the button: for a width of 40 it is 20 wide and starts
        // 10 in.
        const float lw = bw / 2.0f, lx = bx + bw / 4.0f;
        if (lit || playing)
        {
            const float halo = playing ? 5.0f : 3.0f;
            g.setColour (c9.withAlpha ((juce::uint8) (playing ? 0x80 : 0x38)));
            g.fillRoundedRectangle (lx - halo, 23.5f - halo, std::max (0.0f, lw + 2.0f * halo), 5.0f + 2.0f * halo, 4.0f);
        }
        // The playing colour wins over lit, so a REST step still flashes as the lane passes it.
        g.setColour (playing ? brighter (c9, 0.5f) : lit ? c9
                                                         : c9.withAlpha ((juce::uint8) 0x1F));
        g.fillRoundedRectangle (lx, 23.5f, lw, 5.0f, 2.0f);
    }
}

// The member templates are defined in this source file, so other sources can link only against the
// instantiation made here; another processor type needs its own line.
template class StepKeys<VyraCorvessaProcessor>;

} // namespace vyra::corvessa::ui
