// The layer front: geometry, what a point touches, the zones and the mouse.
#include "ui/views/front/TessarinView.h"

#include "params/ParamIndex.h"
#include "params/ParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/views/params/Heard.h"

#include <cmath>
#include <limits>

namespace vyra::corvessa::ui
{

namespace
{
// The wind is clamped to 0 to 3, so even a wind of -1 leads to a valid row.
int paramOf (int wind, int row) { return pidx::windRow (juce::jlimit (0, 3, wind), row); }

// The two bytes are UTF-8 for a middle dot; juce::String takes a plain char literal as ASCII, so
// the pointer type has to say so.
juce::String dot() { return juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")); }

// Drops a perpendicular onto the segment if its foot lies between the ends, otherwise takes the
// nearer end. For a segment from (0, 0) to (10, 0), point (5, 3) has t = 0.5 and distance 3, while
// (14, 3) has t = 1.4 and distance 5 to the right end. A segment of no length skips the division
// and uses the ends.
float distanceToSegment (juce::Point<float> p, const TessarinView::Segment& s)
{
    const double dx = (double) s.x1 - s.x0, dy = (double) s.y1 - s.y0;
    const double lengthSquared = dx * dx + dy * dy;
    if (lengthSquared > 0.0)
    {
        const double t = (((double) p.x - s.x0) * dx + ((double) p.y - s.y0) * dy) / lengthSquared;
        if (t >= 0.0 && t <= 1.0)
        {
            const double fx = s.x0 + t * dx, fy = s.y0 + t * dy;
            return (float) std::hypot ((double) p.x - fx, (double) p.y - fy);
        }
    }
    return std::min (p.getDistanceFrom ({ s.x0, s.y0 }), p.getDistanceFrom ({ s.x1, s.y1 }));
}
} // namespace

TessarinView::TessarinView (VyraCorvessaProcessor& p) : processor (p)
{
    // Stands in until the first takeTick replaces the whole display.
    display.bpm = 120.0;
    glitch.amount = 0.4f;
    buildZones();
}

TessarinView::~TessarinView() = default;

juce::String TessarinView::windName (int wind)
{
    static const char* const names[] = { "NORTE", "SUR", "ORIENTE", "PONIENTE" };
    return wind >= 0 && wind < 4 ? juce::String (names[wind]) : juce::String();
}

//==============================================================================
int TessarinView::shownWind() const noexcept { return juce::jlimit (0, 3, selectedWind); }

// Leaves a margin of 1 on each side and never goes negative, even before the view has a size.
juce::Rectangle<float> TessarinView::innerBox() const noexcept
{
    return { 1.0f, 1.0f, std::max (0.0f, (float) getWidth() - 2.0f), std::max (0.0f, (float) getHeight() - 2.0f) };
}

// With an inner height of 500 the horizon lies at 1 + 320 = 321.
float TessarinView::horizon() const noexcept { return 1.0f + 0.64f * innerBox().getHeight(); }

// Where a wind's line starts: top middle, bottom middle, right side and left side for winds 0 to
// 3. Any other number is treated as 3.
juce::Point<float> TessarinView::anchor (int wind) const noexcept
{
    const auto box = innerBox();
    const float w = box.getWidth(), h = box.getHeight();
    switch (wind)
    {
        case 0: return { 1.0f + w / 2.0f, 1.0f };
        case 1: return { 1.0f + w / 2.0f, 1.0f + h };
        case 2: return { 1.0f + w, 1.0f + 0.31f * h };
        default: return { 1.0f, 1.0f + 0.31f * h };
    }
}

float TessarinView::rawValue (int index) const
{
    return ui::rawValue (processor, index);
}

// The picture and the hit tests go by this value, while a drag starts from rawValue, the
// parameter's own setting.
float TessarinView::shownValue (int index) const
{
    return heardValue (processor, index, milliseconds());
}

bool TessarinView::windIsOn (int wind) const { return shownValue (paramOf (wind, pidx::wind::on)) >= 0.5f; }

// Pan moves the dot up to 0.38 of the width from the middle: at a width of 500, pan 0.5 puts it at
// 1 + 250 + 95 = 346. The 3 pixels for each wind keep dots with equal pan from covering each
// other.
juce::Point<float> TessarinView::windDotPosition (int wind) const
{
    const auto box = innerBox();
    const float w = box.getWidth(), h = box.getHeight();
    const float pan = juce::jlimit (-1.0f, 1.0f, shownValue (paramOf (wind, pidx::wind::pan)));
    return { 1.0f + w / 2.0f + 0.38f * w * pan, 1.0f + 0.64f * h + 0.06f * h + 3.0f * (float) wind };
}

// How near a point must come to a wind's line to touch it: 18 at level 0, 29 at 0.5 and 40 at full
// level.
float TessarinView::windReach (int wind) const
{
    return 18.0f + 22.0f * juce::jlimit (0.0f, 1.0f, shownValue (paramOf (wind, pidx::wind::level)));
}

// The sun's height shows the cutoff of the selected wind: at the lowest cutoff its centre sits on
// the horizon, at the highest it stands 0.57 of the height above it.
juce::Rectangle<float> TessarinView::sunPosition() const
{
    const auto box = innerBox();
    const float w = box.getWidth(), h = box.getHeight();
    const int cutoff = paramOf (shownWind(), pidx::wind::cutoff);
    const float c = toNormalised (cutoff, shownValue (cutoff));
    const float side = 0.4f * h;
    return juce::Rectangle<float> (side, side).withCentre ({ 1.0f + 0.74f * w, horizon() - 0.57f * h * c });
}

// Tells what lies under a point: 0 to 3 for a wind, 4 for the sun, 5 for the ice and -1 for
// nothing. The nearest wind that is on and within its reach is found first, and on a tie the lower
// number stays.
int TessarinView::partAt (juce::Point<float> p) const
{
    float best = 1000000000.0f;
    int result = -1;
    for (int w = 0; w < 4; ++w)
    {
        if (! windIsOn (w))
            continue;
        const auto a = anchor (w);
        const auto d = windDotPosition (w);
        const float reach = windReach (w);
        // Twenty sample points, the last at 0.95: the sum is kept in single precision.
        for (float t = 0.0f; t <= 1.0f; t += 0.05f)
        {
            const float distance = p.getDistanceFrom (a + (d - a) * t);
            if (distance < best && distance < reach)
            {
                best = distance;
                result = w;
            }
        }
    }

    // Above the horizon the sun goes before a wind, unless the wind's line passes within 10
    // pixels. A wind 25 away, though within its reach, therefore gives way to the sun.
    if (sunPosition().expanded (6.0f).contains (p) && p.y < horizon())
        return result >= 0 && best <= 10.0f ? result : 4;
    if (result >= 0)
        return result;
    return p.y > horizon() ? 5 : -1;
}

// With no cracks the result is the largest float, so the nearness test in mouseDown fails without
// a special case.
float TessarinView::distanceToCrack (juce::Point<float> p) const
{
    float best = std::numeric_limits<float>::max();
    for (const auto& s : cracks)
        best = std::min (best, distanceToSegment (p, s));
    return best;
}

// Pans within 0.02 of the middle read CENTRE; -0.5 reads 50% L.
juce::String TessarinView::panText (float pan)
{
    if (std::abs (pan) < 0.02f)
        return "CENTRE";
    return juce::String (juce::roundToInt (std::abs (pan) * 100.0f)) + (pan < 0.0f ? "% L" : "% R");
}

juce::RangedAudioParameter* TessarinView::parameterAt (int index) const
{
    return processor.parameters[(size_t) juce::jlimit (0, pidx::numParams - 1, index)];
}

//==============================================================================
void TessarinView::buildZones()
{
    using anima::Zone;
    // Every hitTest compares the single answer of partAt, so no two zones can claim the same
    // point. The lambdas hold this, so they must not outlive the view.
    for (int w = 0; w < 4; ++w)
    {
        Zone zone;
        zone.id = windName (w);
        zone.hint = "UP: " + windName (w) + " LEVEL" + dot() + "SIDEWAYS: PAN" + dot() + "DOUBLE-CLICK: HOLD";
        zone.twoAxes = true;
        zone.cursor = juce::MouseCursor::DraggingHandCursor;
        zone.hitTest = [this, w] (juce::Point<float> p) { return partAt (p) == w; };
        zone.onPress = [this, w] (juce::Point<float>) {
            pressedWind = w;
            // x keeps the level and y the pan as they were at the press, and onDrag works from
            // these. The sun uses the same pair for cutoff and resonance.
            dragStart = { rawValue (paramOf (w, pidx::wind::level)), rawValue (paramOf (w, pidx::wind::pan)) };
            if (onWindPressed)
                onWindPressed (w);
        };
        zone.onDrag = [this, w] (const anima::Drag& drag, anima::Touch& t) {
            const auto box = innerBox();
            if (drag.axis == 2)
            {
                // Divides by the 0.38 of the width that windDotPosition multiplies by, so the dot
                // follows the pointer at the same pace.
                const float pan = juce::jlimit (-1.0f, 1.0f, dragStart.y + drag.delta.x / (0.38f * box.getWidth()));
                t.setValue (parameterAt (paramOf (w, pidx::wind::pan)), pan);
                t.readout = windName (w) + "  PAN  " + panText (pan);
            }
            else
            {
                // Screen y grows downwards, so the movement is subtracted to make an upward drag
                // raise the level; 0.8 of the height covers the full range.
                const float level = juce::jlimit (0.0f, 1.0f, dragStart.x - drag.delta.y / (0.8f * box.getHeight()));
                t.setValue (parameterAt (paramOf (w, pidx::wind::level)), level);
                t.readout = windName (w) + "  LEVEL  " + juce::String (juce::roundToInt (level * 100.0f)) + "%";
            }
        };
        zone.stepName = [w] (int axis) {
            return makeHistoryStepName (windName (w) + (axis == 2 ? "  PAN" : "  LEVEL") + "  (LA TESSARIN)");
        };
        zone.parameter = [this, w] (int axis) {
            return parameterAt (paramOf (w, axis == 2 ? pidx::wind::pan : pidx::wind::level));
        };
        touch.addZone (std::move (zone));
    }

    Zone sun;
    sun.id = "sun";
    sun.hint = "THE SUN" + dot() + "UP: CUTOFF" + dot() + "SIDEWAYS: RES";
    sun.twoAxes = true;
    sun.cursor = juce::MouseCursor::DraggingHandCursor;
    sun.hitTest = [this] (juce::Point<float> p) { return partAt (p) == 4; };
    sun.onPress = [this] (juce::Point<float>) {
        const int s = shownWind();
        const int cutoff = paramOf (s, pidx::wind::cutoff);
        // The cutoff is kept normalised, so equal drags move the sun equally far; onDrag converts
        // it back with fromNormalised. At an inner height of 500, 160 pixels up add 160 / 320 =
        // 0.5.
        dragStart = { toNormalised (cutoff, rawValue (cutoff)), rawValue (paramOf (s, pidx::wind::res)) };
    };
    sun.onDrag = [this] (const anima::Drag& drag, anima::Touch& t) {
        const int s = shownWind();
        const auto box = innerBox();
        if (drag.axis == 2)
        {
            auto* res = parameterAt (paramOf (s, pidx::wind::res));
            t.setValue (res, juce::jlimit (0.0f, 1.0f, dragStart.y + drag.delta.x / (0.5f * box.getWidth())));
            t.readout = windName (s) + "  RES  " + res->getCurrentValueAsText();
        }
        else
        {
            const int index = paramOf (s, pidx::wind::cutoff);
            auto* cutoff = parameterAt (index);
            const float c = juce::jlimit (0.0f, 1.0f, dragStart.x - drag.delta.y / (0.64f * box.getHeight()));
            t.setValue (cutoff, fromNormalised (index, c));
            t.readout = windName (s) + "  CUTOFF  " + cutoff->getCurrentValueAsText();
        }
    };
    sun.stepName = [this] (int axis) {
        return makeHistoryStepName (windName (shownWind()) + (axis == 2 ? "  RES" : "  CUTOFF") + "  (THE SUN)");
    };
    sun.parameter = [this] (int axis) {
        return parameterAt (paramOf (shownWind(), axis == 2 ? pidx::wind::res : pidx::wind::cutoff));
    };
    touch.addZone (std::move (sun));

    // The ice has no parameter and no drag of its own. A click on a crack is handled in mouseDown
    // and mouseUp, outside the zones.
    Zone ice;
    ice.id = "ice";
    ice.hint = "THE ICE" + dot() + "DOUBLE-CLICK: HOLD" + dot() + "CLICK A CRACK: EL HIELO";
    ice.cursor = juce::MouseCursor::NormalCursor;
    ice.hitTest = [this] (juce::Point<float> p) { return partAt (p) == 5; };
    touch.addZone (std::move (ice));

    touch.onStepName = [this] (const juce::String& name) { nameNextStep (name); };
    touch.onDoubleClick = [this] { holdOnDoubleClick(); };
    touch.onRightClick = [this] (juce::RangedAudioParameter* parameter, const juce::MouseEvent& e) { frontRightClick (parameter, e); };
}

void TessarinView::nameNextStep (const juce::String& name)
{
    // Changes the parameter state has not copied into the history yet belong to the step before.
    processor.parameterState.copyState();
    processor.undoManager.beginNewTransaction (name);
}

void TessarinView::holdOnDoubleClick()
{
    processor.toggleHold();
    // Read after the toggle, so the message names the new state.
    if (onStatus)
        onStatus (rawValue (pidx::hold) > 0.5f ? "HOLD  |  THE ICE HOLDS THE NOTES" : "HOLD OFF  |  THE NOTES LET GO");
}

void TessarinView::frontRightClick (juce::RangedAudioParameter* parameter, const juce::MouseEvent&)
{
    if (parameter == nullptr || ! onMidiMenu)
        return;
    // The menu is opened by parameter index, so the pointer is searched for in the processor's
    // list; without a match nothing opens.
    for (int i = 0; i < pidx::numParams; ++i)
    {
        if (processor.parameters[(size_t) i] == parameter)
        {
            onMidiMenu (i, this);
            return;
        }
    }
}

void TessarinView::sendStatus (const juce::String& text)
{
    if (onStatus)
        onStatus (text);
}

//==============================================================================
void TessarinView::takeTick (const vyra::WindsDisplay& copy, double nowMs, bool showing)
{
    display = copy;
    // The first tick counts as a thirtieth of a second, having none before it. The limit of 0.2
    // keeps the animation from leaping after a stall, and a clock that runs backwards gives 0.
    tickSeconds = lastTick == 0.0 ? 1.0f / 30.0f : juce::jlimit (0.0f, 0.2f, (float) ((nowMs - lastTick) * 0.001));
    lastTick = nowMs;
    // While hidden, the display and lastTick are still updated but the clock stands still, so the
    // animation resumes where it stopped and not with a jump.
    if (! showing)
    {
        tickSeconds = 0.0f;
        return;
    }
    clock += tickSeconds;
    float peak = 0.0f;
    for (const float level : display.level)
        peak = std::max (peak, level);
    // The loudest wind drives the glitch, tripled and capped: a peak of 0.2 gives 0.6, and from a
    // third upwards it is at full.
    glitch.update (juce::jlimit (0.0f, 1.0f, 3.0f * peak), tickSeconds);
    repaint();
}

//==============================================================================
void TessarinView::mouseMove (const juce::MouseEvent& e)
{
    const bool changed = touch.hover (e.position);
    setMouseCursor (touch.cursorAt (e.position));
    if (changed)
        repaint();
}

void TessarinView::mouseExit (const juce::MouseEvent&)
{
    if (touch.leave())
        repaint();
}

void TessarinView::mouseDown (const juce::MouseEvent& e)
{
    // The press only arms the crack, within 7 pixels and on the ice; mouseUp opens the floor if
    // nothing has disarmed it by then.
    crackPressed = ! e.mods.isRightButtonDown() && partAt (e.position) == 5 && distanceToCrack (e.position) <= 7.0f;
    if (touch.press (e))
        repaint();

    if (onStatus)
    {
        auto text = touch.readout;
        if (text.isEmpty() && touch.hovered != nullptr)
            text = touch.hovered->hint;
        if (text.isNotEmpty())
            onStatus (text);
    }
}

void TessarinView::mouseDrag (const juce::MouseEvent& e)
{
    // From 5 pixels of movement on, the gesture counts as a drag and no longer as a click, even if
    // the pointer returns.
    if (juce::roundToInt (e.mouseDownPosition.getDistanceFrom (e.position)) >= 5)
        crackPressed = false;
    if (touch.drag (e))
    {
        repaint();
        if (touch.readout.isNotEmpty())
            sendStatus (touch.readout);
    }
}

void TessarinView::mouseUp (const juce::MouseEvent& e)
{
    touch.release (e.position);
    pressedWind = -1;
    // JUCE calls mouseDoubleClick after the second mouseUp, so the click count must be tested here
    // to keep that second release from opening the floor.
    if (crackPressed && e.getNumberOfClicks() == 1 && onOpenFloor)
        onOpenFloor();
    crackPressed = false;
    repaint();
}

void TessarinView::mouseDoubleClick (const juce::MouseEvent& e)
{
    crackPressed = false;
    if (touch.doubleClick (e.position))
        repaint();
}

void TessarinView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! touch.wheel (e, wheel))
        return;
    repaint();
    if (onStatus)
    {
        auto text = touch.readout;
        if (text.isEmpty() && touch.hovered != nullptr)
            text = touch.hovered->hint;
        onStatus (text);
    }
}

} // namespace vyra::corvessa::ui
