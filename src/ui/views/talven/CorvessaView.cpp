// THE TALVEN view's geometry, pointer handling and edits (its painting is CorvessaViewPaint).
//
// How a gesture becomes an undo step here: THE MELT names its step at the drag's first move
// (through the Touch); the step-kind menu names its step with a plain label; a wheel step on a
// lane opens an unnamed one; value drawing and length drags name nothing themselves and fall
// into the step the editor opens at the press and names at the release.
#include "ui/views/talven/CorvessaView.h"

#include "params/ModDestinations.h"
#include "params/ParamIndex.h"
#include "params/ParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/views/params/Heard.h"
#include "ui/views/look/Skin.h"

#include <algorithm>
#include <cmath>

namespace vyra::corvessa::ui
{

namespace
{
// Indexed by the kind stored in a step's parameter, 0 for ON to 7 for TIE. Reordering the names
// would change what stored steps are called, and kindDescriptions has to keep the same order.
const char* const kindNames[] = { "ON", "REST", "SLIDE", "x2", "x3", "x4", "MAYBE", "TIE" };

const char* const kindDescriptions[] = {
    "the step plays (and with TRIG, strikes the envelopes)",
    "the lane holds where it was; with TRIG, no strike",
    "the step glides into the next one",
    "the step strikes twice inside itself",
    "three strikes",
    "four strikes",
    "the step comes by the lane's CHANCE (the same dice every time the bar comes round)",
    "the step plays its value but strikes nothing: the note goes on",
};

juce::String meltHint()
{
    // The two escaped bytes are a middle dot in UTF-8, which juce::String takes correctly only
    // through CharPointer_UTF8.
    return juce::String (juce::CharPointer_UTF8 ("SIDEWAYS: CUTOFF  \xc2\xb7  UP: RESONANCE  \xc2\xb7  DOUBLE-CLICK: HOLD"));
}

// Lanes lie one after another, 32 rows each: lane 2, step 5 is row 69 after the first. Both parts
// are clamped, so the -1 that partAt leaves for no lane or step can't reach a neighbouring
// parameter.
int stepValueIndex (int lane, int step) { return pidx::firstStepValueRow + 32 * std::clamp (lane, 0, 3) + std::clamp (step, 0, 31); }
int stepActIndex (int lane, int step) { return pidx::firstStepActRow + 32 * std::clamp (lane, 0, 3) + std::clamp (step, 0, 31); }
// Lanes count from 0 in this view and from 1 in laneRow, hence the + 1 here and at the other
// laneRow calls.
int laneLengthIndex (int lane) { return pidx::laneRow (std::clamp (lane, 0, 3) + 1, pidx::lane::length); }

/** The raw value as a whole number, truncated (NaN and the far ends kept in int range). */
int wholeNumber (float v) { return std::isfinite (v) ? (int) std::clamp (v, -1.0e6f, 1.0e6f) : 0; }
} // namespace

//==============================================================================
CorvessaGeometry CorvessaGeometry::of (float w, float h) noexcept
{
    // The melt takes the top 36% less 4 pixels and four lanes share the height below y0. At 364 by
    // 400 that gives a melt of 360 by 140, y0 150, pitch 62.5, laneH 59.5, valueH 50.5, stepsW 320
    // and col 10. In a tiny view the sizes stop at 0, except laneH, which can reach -3; no point
    // then falls in a lane. Code that divides by col, meltW, meltH or valueH has to test it for 0
    // first.
    CorvessaGeometry g;
    g.width = w;
    g.height = h;
    g.meltW = std::max (w - 4.0f, 0.0f);
    g.meltH = std::max (std::max (0.36f * h, 0.0f) - 4.0f, 0.0f);
    g.y0 = 0.36f * h + 6.0f;
    g.pitch = std::max (h - g.y0, 0.0f) / 4.0f;
    g.laneH = g.pitch - 3.0f;
    g.valueH = std::max (g.laneH - 9.0f, 0.0f);
    g.stepsW = std::max (std::max (w - 32.0f, 0.0f) - 12.0f, 0.0f);
    g.col = g.stepsW / 32.0f;
    return g;
}

//==============================================================================
CorvessaView::CorvessaView (VyraCorvessaProcessor& p)
    : processor (p),
      fontA (juce::Font (juce::Font::getDefaultMonospacedFontName(), 10.0f, juce::Font::plain).withExtraKerningFactor (0.04f)),
      fontB (juce::Font (14.0f).withExtraKerningFactor (0.06f)),
      captionFont (fontB.boldened())
{
    glitch.amount = 0.35f;
    buildMelt();
}

CorvessaView::~CorvessaView()
{
    // A view that goes away during a drag gets no mouseUp, so the gestures still open are ended
    // here.
    endLaneGestures();
}

void CorvessaView::buildMelt()
{
    vyra::anima::Zone melt;
    melt.id = "melt";
    melt.hint = meltHint();
    melt.twoAxes = true;
    melt.cursor = juce::MouseCursor::UpDownLeftRightResizeCursor;
    melt.hitTest = [this] (juce::Point<float> point) { return geometry().inMelt (point); };
    melt.onPress = [this] (juce::Point<float>) {
        // Both starts are taken at the press, and each drag event adds the whole distance since
        // then. Cutoff is kept as its 0..1 proportion so that equal distances are equal knob
        // travel; resonance is used as it is, already in 0..1.
        meltStartCutoff = vyra::toNormalised (pidx::cutoff, rawValue (pidx::cutoff));
        meltStartResonance = rawValue (pidx::resonance);
    };
    melt.onDrag = [this] (const vyra::anima::Drag& drag, vyra::anima::Touch& t) {
        const auto geo = geometry();
        // Axis 2 is the sideways one. The melt's full width spans the whole cutoff range: at a
        // meltW of 360, 90 pixels to the right add 0.25 to the proportion. A melt without width
        // leaves the start value.
        if (drag.axis == 2)
        {
            auto* cutoff = parameter (pidx::cutoff);
            const float start = meltStartCutoff + (geo.meltW > 0.0f ? drag.delta.x / geo.meltW : 0.0f);
            t.setValue (cutoff, vyra::fromNormalised (pidx::cutoff, std::clamp (start, 0.0f, 1.0f)));
            t.readout = "CUTOFF  " + cutoff->getCurrentValueAsText();
            return;
        }
        auto* resonance = parameter (pidx::resonance);
        // Subtracted because y grows downwards. From 0.5 at a meltH of 140, 35 pixels up give
        // 0.75.
        const float start = meltStartResonance - (geo.meltH > 0.0f ? drag.delta.y / geo.meltH : 0.0f);
        t.setValue (resonance, std::clamp (start, 0.0f, 1.0f));
        t.readout = "RESONANCE  " + resonance->getCurrentValueAsText();
    };
    melt.stepName = [] (int axis) {
        return vyra::makeHistoryStepName (axis == 2 ? "CUTOFF  (THE MELT)" : "RESONANCE  (THE MELT)");
    };
    melt.parameter = [this] (int axis) { return parameter (axis == 2 ? pidx::cutoff : pidx::resonance); };
    touch.addZone (std::move (melt));

    touch.onStepName = [this] (const juce::String& name) { nameNextStep (name); };
    touch.onDoubleClick = [this] { processor.toggleHold(); };
    touch.onRightClick = [this] (juce::RangedAudioParameter* target, const juce::MouseEvent&) {
        // The melt offers two parameters, so whatever is not cutoff is taken for resonance.
        const int index = target == parameter (pidx::cutoff) ? pidx::cutoff : pidx::resonance;
        if (onMidiMenu)
            onMidiMenu (index, this);
    };
}

//==============================================================================
CorvessaGeometry CorvessaView::geometry() const noexcept
{
    return CorvessaGeometry::of ((float) getWidth(), (float) getHeight());
}

float CorvessaView::rawValue (int index) const
{
    // The ui:: is needed: a bare rawValue would find this member and hide the free function.
    // audioIsLive below has the same need.
    return ui::rawValue (processor, index);
}

juce::RangedAudioParameter* CorvessaView::parameter (int index) const
{
    return processor.parameters[(size_t) std::clamp (index, 0, pidx::numParams - 1)];
}

bool CorvessaView::audioIsLive() const
{
    return ui::audioIsLive (processor, juce::Time::getMillisecondCounter());
}

juce::Rectangle<int> CorvessaView::meltBounds() const noexcept
{
    // Rounded outwards and widened by a pixel, so it covers each pixel the melt's edge touches;
    // meltInterior rounds inwards and holds only whole ones.
    return geometry().melt().getSmallestIntegerContainer().expanded (1).getIntersection (getLocalBounds());
}

juce::Rectangle<int> CorvessaView::meltInterior() const noexcept
{
    const auto melt = geometry().melt();
    // An extent from 2.3 to 9.7 becomes 3 to 9. The max with 0 below keeps a melt thinner than a
    // pixel from giving a negative size.
    const int left = (int) std::ceil (melt.getX()), top = (int) std::ceil (melt.getY());
    const int right = (int) std::floor (melt.getRight()), bottom = (int) std::floor (melt.getBottom());
    return { left, top, std::max (0, right - left), std::max (0, bottom - top) };
}

juce::Rectangle<int> CorvessaView::opaqueInterior() const noexcept
{
    if (! currentPalette().colour (3).isOpaque())
        return meltInterior();
    return getLocalBounds().reduced (4);
}

bool CorvessaView::lanesChanged()
{
    // Collects the values the lanes depend on, in a fixed order, and reports whether one moved
    // since the last call. live is read once so that one pass follows one rule throughout. A pass
    // adds 417 values: 4 first, 103 for each lane, 1 last. Anything new that the lanes draw has to
    // be added here too, or a change in it alone would go unnoticed.
    const bool live = audioIsLive();
    const auto shown = [this, live] (int index) { return shownValue (index, live); };
    laneInputs.begin();
    laneInputs.add ((float) currentSkin);
    laneInputs.add ((float) selectedLane);
    laneInputs.add (live ? 1.0f : 0.0f);
    laneInputs.add (shown (pidx::seqOn));
    for (int l = 0; l < 4; ++l)
    {
        for (const int field : { pidx::lane::dest, pidx::lane::amount, pidx::lane::length, pidx::lane::rate })
            laneInputs.add (shown (pidx::laneRow (l + 1, field)));
        for (int s = 0; s < 32; ++s)
        {
            laneInputs.add (shown (pidx::firstStepValueRow + 32 * l + s));
            laneInputs.add (shown (pidx::firstStepActRow + 32 * l + s));
            laneInputs.add (snapshot.laneMutation[l][s]);
        }
        laneInputs.add ((float) snapshot.laneStep[l]);
        laneInputs.add (snapshot.laneFlash[l]);
        laneInputs.add (snapshot.laneValue[l]);
    }
    laneInputs.add (snapshot.lanesRunning ? 1.0f : 0.0f);

    // The key column: each lane's number and destination, inked by the selection, the skin and
    // whether the lane plays.
    keyColumnInputs.begin();
    keyColumnInputs.add ((float) currentSkin);
    keyColumnInputs.add ((float) selectedLane);
    keyColumnInputs.add (live ? 1.0f : 0.0f);
    keyColumnInputs.add (shown (pidx::seqOn));
    for (int l = 0; l < 4; ++l)
        keyColumnInputs.add (shown (pidx::laneRow (l + 1, pidx::lane::dest)));
    // Stored for laneRepaintArea, which therefore has to be asked after lanesChanged in the same
    // pass. The key column's inputs are all among the lane inputs as well, so a change in them is
    // also reported by the return value.
    keyColumnMoved = keyColumnInputs.changed();
    return laneInputs.changed();
}

juce::Rectangle<int> CorvessaView::laneRepaintArea() const noexcept
{
    // Right of the key column the lanes draw from x 32 to 4 short of the right edge.
    if (keyColumnMoved)
        return getLocalBounds();
    return getLocalBounds().reduced (4, 0);
}

float CorvessaView::shownValue (int index, bool live) const
{
    return heardValueWhile (processor, index, live);
}

void CorvessaView::nameNextStep (const juce::String& name)
{
    // The parameter tree records changes lazily: what came before belongs to the old step.
    processor.parameterState.copyState();
    processor.undoManager.beginNewTransaction (name);
}

void CorvessaView::setSelectedLane (int lane)
{
    // The callback gets the clamped lane, after it is stored, and also when the same lane is
    // chosen again.
    selectedLane = std::clamp (lane, 0, 3);
    if (onSelectLane)
        onSelectLane (selectedLane);
    repaint();
}

int CorvessaView::partAt (juce::Point<float> point, int& lane, int& step) const
{
    // lane and step are filled only as far as the hit goes: the melt leaves both at -1, the lane
    // key and the length handle set the lane, values and kinds set both. The order of the tests
    // settles overlaps, so the handle wins over the steps beneath it.
    lane = -1;
    step = -1;
    const auto geo = geometry();
    const float x = point.x, y = point.y;

    if (geo.inMelt (point))
        return meltPart;

    int found = -1;
    for (int l = 0; l < 4 && found < 0; ++l)
        if (x >= 0.0f && x < geo.width && y >= geo.laneTop (l) && y < geo.laneTop (l) + geo.laneH)
            found = l;
    if (found < 0)
        return none;
    lane = found;

    if (x < 30.0f)
        return laneKey;

    // Uses the set length, not the heard one, since the handle edits the set one. It catches 6
    // pixels to either side, and at full length everything right of the last step as well.
    const int n = wholeNumber (rawValue (laneLengthIndex (lane)));
    const float handle = geo.stepX (std::clamp (n, 1, 32));
    if (std::abs (x - handle) < 6.0f || (n >= 32 && x > 32.0f + geo.stepsW))
        return lengthHandle;

    if (geo.col <= 0.0f)
        return none; // no step column to hit
    // Clamped as a float first, because casting a float beyond int's range is undefined. At a col
    // of 10, x 87 gives 5.5 and so step 5.
    step = std::clamp ((int) std::clamp ((x - 32.0f) / geo.col, -1.0f, 33.0f), 0, 31);

    // The strip between the key at 30 and the steps at 32 counts as the first step's value.
    if (x < 32.0f)
        return stepValues;
    // The first 10 pixels below the value bars pick the kind, but only over the steps; the rest of
    // the lane draws values.
    const float bottom = geo.valueBottom (lane);
    if (y >= bottom && x < 32.0f + geo.stepsW)
        return y < bottom + 10.0f ? stepKinds : stepValues;
    return stepValues;
}

juce::String CorvessaView::partHint (int part, int lane)
{
    switch (part)
    {
        case meltPart: return meltHint();
        case laneKey: return "CLICK: LANE " + juce::String (lane + 1) + " UNDER THE DRAWING";
        case stepValues: return juce::String (juce::CharPointer_UTF8 ("DRAW: THE VALUES  \xc2\xb7  SHIFT: FINE  \xc2\xb7  ALT-CLICK: 0"));
        case stepKinds: return "CLICK: ON REST SLIDE x2 x3 x4 MAYBE TIE";
        case lengthHandle: return "DRAG: THE LANE'S LENGTH";
        default: return {};
    }
}

void CorvessaView::touchParameter (int index, float plainValue)
{
    // The first touch opens the parameter's gesture and it stays open, so each path here has to
    // reach endLaneGestures: mouseUp does it for presses and drags, the wheel and the menu do it
    // themselves.
    laneGestures.set (parameter (index), plainValue);
}

void CorvessaView::endLaneGestures()
{
    laneGestures.endAll();
}

//==============================================================================
void CorvessaView::mouseMove (const juce::MouseEvent& e)
{
    const auto point = e.position;
    if (geometry().inMelt (point))
    {
        // In the melt the touch owns hover and cursor, so the lane hover and its hint are dropped.
        hoverPart = meltPart;
        hoverLane = hoverStep = -1;
        hint.clear();
        const bool changed = touch.hover (point);
        setMouseCursor (touch.cursorAt (point));
        if (changed)
            repaint();
        return;
    }

    // Leaving the melt for the lanes has to be told to the touch, or it would keep its hover.
    if (hoverPart == meltPart)
    {
        touch.leave();
        hoverPart = none;
    }
    int lane = -1, step = -1;
    const int part = partAt (point, lane, step);
    if (part == hoverPart && lane == hoverLane && step == hoverStep)
        return;
    hoverPart = part;
    hoverLane = lane;
    hoverStep = step;
    hint = partHint (part, lane);
    setMouseCursor (part == lengthHandle ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void CorvessaView::mouseExit (const juce::MouseEvent&)
{
    touch.leave();
    // A drag may run outside the view, and hoverPart and hoverLane are then its target. Clearing
    // them here would stop the drawing.
    if (laneDrag)
        return;
    hoverPart = none;
    hint.clear();
    repaint();
}

void CorvessaView::mouseDown (const juce::MouseEvent& e)
{
    // Called ahead of any edit this press makes, since value drawing and length drags open no step
    // of their own.
    if (! e.mods.isRightButtonDown() && onPressStarts)
        onPressStarts();

    if (geometry().inMelt (e.position))
    {
        // Decided once at the press: a drag begun in the melt stays with the touch when the
        // pointer crosses the lanes, and a lane drag never turns into a melt drag.
        meltPressed = true;
        laneDrag = false;
        if (touch.press (e))
            repaint();
        return;
    }
    meltPressed = false;

    if (e.mods.isRightButtonDown())
        return;

    int lane = -1, step = -1;
    const int part = partAt (e.position, lane, step);
    // Until the release these hold what the drag works on. JUCE sends mouseDrag and not mouseMove
    // while a button is down, so the hover code doesn't move them meanwhile.
    hoverPart = part;
    hoverLane = lane;
    hoverStep = step;
    laneDrag = part != none;
    // No step drawn yet, so the first event of a drag has no gap to fill.
    lastStep = -1;
    const int l = std::clamp (lane, 0, 3);

    switch (part)
    {
        case laneKey:
            setSelectedLane (l);
            laneDrag = false;
            break;
        case stepValues:
            if (lane != selectedLane)
                setSelectedLane (l);
            if (e.mods.isAltDown())
            {
                // Sets this one step to 0. With laneDrag off, moving on with the button held draws
                // nothing; mouseUp still closes the gesture.
                touchParameter (stepValueIndex (l, step), 0.0f);
                laneDrag = false;
            }
            else
            {
                dragLane (e); // the click itself draws the value under the pointer
            }
            break;
        case stepKinds:
            laneDrag = false;
            showActMenu (lane, step);
            break;
        default:
            break; // the length handle waits for the drag
    }
    repaint();
}

void CorvessaView::mouseDrag (const juce::MouseEvent& e)
{
    if (meltPressed)
    {
        if (touch.drag (e))
            repaint();
        return;
    }
    if (! laneDrag)
        return;
    dragLane (e);
}

void CorvessaView::dragLane (const juce::MouseEvent& e)
{
    const auto geo = geometry();
    const int l = std::clamp (hoverLane, 0, 3);
    const float x = e.position.x, y = e.position.y;

    if (hoverPart == lengthHandle && geo.col > 0.0f)
    {
        // Rounds to the nearest step boundary: at a col of 10, x 108 lies 7.6 steps in and gives a
        // length of 8. Left of the steps the length stays at 1.
        const int n = (int) std::lround (std::clamp ((x - 32.0f) / geo.col, 0.0f, 33.0f));
        const int length = std::clamp (n, 1, 32);
        touchParameter (laneLengthIndex (l), (float) length);
        hint = "LANE " + juce::String (l + 1) + "  LENGTH " + juce::String (length);
    }
    else if (hoverPart == stepValues && geo.col > 0.0f)
    {
        // The step follows the pointer but the lane stays the pressed one, so a pointer above the
        // lane holds the value at 1 and doesn't draw into the lane above.
        const int s = std::clamp ((int) std::clamp ((x - 32.0f) / geo.col, -1.0f, 33.0f), 0, 31);
        const int index = stepValueIndex (l, s);
        float value = 0.0f;
        if (e.mods.isShiftDown())
        {
            // A slow nudge: each drag event adds again, faster the further from the press.
            const float d = std::round (y - e.mouseDownPosition.y);
            // Starts from the current value, not the one at the press: 50 pixels above the press
            // adds 0.01 at each event, and at the press height nothing is added.
            value = std::clamp (rawValue (index) + d * -0.002f * 0.1f, 0.0f, 1.0f);
        }
        else
        {
            // The bottom of the bars is 0 and their full height is 1: at a valueH of 50.5, 25.25
            // pixels up give 0.5.
            value = geo.valueH > 0.0f ? std::clamp ((geo.valueBottom (l) - y) / geo.valueH, 0.0f, 1.0f) : 0.0f;
            // A quick pointer skips steps between two events. Those strictly between get this
            // event's value, with no slope: going from step 3 to step 7 fills 4, 5 and 6 here, and
            // 7 is set below.
            if (lastStep >= 0 && std::abs (s - lastStep) >= 2)
                for (int between = std::min (s, lastStep) + 1; between < std::max (s, lastStep); ++between)
                    touchParameter (stepValueIndex (l, between), value);
        }
        touchParameter (index, value);
        lastStep = s;

        juce::String valueText;
        const auto& dest = vyra::laneDestination (wholeNumber (rawValue (pidx::laneRow (l + 1, pidx::lane::dest))));
        // A pitch destination shows semitones, the lane's amount times the value times 24: an
        // amount of 0.5 and a value of 0.5 read "6 st". Others show the bare value in percent.
        if (vyra::isPitchDestination (dest.kind))
            valueText = juce::String ((int) std::lround (rawValue (pidx::laneRow (l + 1, pidx::lane::amount)) * value * 24.0f)) + " st";
        else
            valueText = juce::String ((int) std::lround (value * 100.0f)) + "%";
        hint = "LANE " + juce::String (l + 1) + "  STEP " + juce::String (s + 1) + "  " + valueText;
    }
    repaint();
}

void CorvessaView::mouseUp (const juce::MouseEvent& e)
{
    if (meltPressed)
    {
        touch.release (e.position);
        meltPressed = false;
    }
    else
    {
        endLaneGestures();
        laneDrag = false;
        // The drag is over, so the hover may now move to whatever lies under the pointer; partAt
        // writes the lane and step straight into the members.
        hoverPart = partAt (e.position, hoverLane, hoverStep);
        hint = partHint (hoverPart, hoverLane);
    }
    repaint();
}

void CorvessaView::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (touch.doubleClick (e.position))
        repaint();
}

void CorvessaView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (geometry().inMelt (e.position))
    {
        if (touch.wheel (e, wheel))
            repaint();
        return;
    }

    int lane = -1, step = -1;
    const int part = partAt (e.position, lane, step);
    // Sideways movement counts when there is no vertical one, as some systems turn a wheel with
    // Shift held into a horizontal one, and Shift is the fine setting here. A deltaY of 0.2 adds
    // 0.05, or 0.01 with Shift.
    float d = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    d *= e.mods.isShiftDown() ? 0.05f : 0.25f;

    // As in nameNextStep, pending changes are recorded before the new step begins. Each wheel
    // event begins its own step.
    processor.parameterState.copyState();
    processor.undoManager.beginNewTransaction();
    if (part == stepValues)
    {
        const int index = stepValueIndex (lane, step);
        touchParameter (index, std::clamp (rawValue (index) + d, 0.0f, 1.0f));
    }
    endLaneGestures();
    repaint();
}

//==============================================================================
juce::PopupMenu CorvessaView::buildActMenu (int lane, int step) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("LANE " + juce::String (lane + 1) + "  STEP " + juce::String (step + 1));
    const int current = wholeNumber (rawValue (stepActIndex (lane, step)));
    // Item ids start at 1 because a dismissed menu returns 0. One step's kinds are 1 to 8 and the
    // whole lane's are 100 to 107, which applyActChoice takes apart again: 3 is SLIDE for this
    // step, 102 is SLIDE for every step.
    for (int kind = 0; kind < 8; ++kind)
        menu.addItem (kind + 1, juce::String (kindNames[kind]) + "   " + kindDescriptions[kind], true, kind == current);
    menu.addSeparator();

    juce::PopupMenu every;
    for (int kind = 0; kind < 8; ++kind)
        every.addItem (100 + kind, kindNames[kind]);
    menu.addSubMenu ("EVERY STEP OF LANE " + juce::String (lane + 1), every);
    return menu;
}

void CorvessaView::applyActChoice (int lane, int step, int result)
{
    if (result < 1)
        return;
    const bool every = result >= 100;
    const int kind = every ? result - 100 : result - 1;
    // Ids 9 to 99 and those from 108 up stand for no kind and change nothing.
    if (kind < 0 || kind > 7)
        return;

    // Records earlier edits into the step they belong to before either branch begins a new one.
    processor.parameterState.copyState();
    if (every)
    {
        processor.undoManager.beginNewTransaction ("VETA " + juce::String (lane + 1) + "  EVERY STEP " + kindNames[kind]);
        // Goes through all 32 steps, also those beyond the lane's length. Their gestures stay open
        // together until endLaneGestures, within the 40 that HeldGestures reserves room for.
        for (int s = 0; s < 32; ++s)
            touchParameter (stepActIndex (lane, s), (float) kind);
    }
    else
    {
        processor.undoManager.beginNewTransaction ("VETA " + juce::String (lane + 1) + "  STEP " + juce::String (step + 1) + "  "
                                                   + kindNames[kind]);
        touchParameter (stepActIndex (lane, step), (float) kind);
    }
    endLaneGestures();
    processor.parameterState.copyState(); // the step is whole now, not when the tree's timer runs
    repaint();
}

void CorvessaView::actMenuResult (juce::Component::SafePointer<CorvessaView> view, int lane, int step, int result)
{
    if (view != nullptr)
        view->applyActChoice (lane, step, result);
}

void CorvessaView::showActMenu (int lane, int step)
{
    // The menu answers after this method has returned, when the view may be gone, so the callback
    // holds a SafePointer and actMenuResult tests it. lane and step are copied because the hover
    // can move on meanwhile.
    juce::Component::SafePointer<CorvessaView> safe (this);
    buildActMenu (lane, step).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safe, lane, step] (int result) { actMenuResult (safe, lane, step, result); });
}

} // namespace vyra::corvessa::ui
