// The gesture zones on the instrument's own processor: which zone a press takes, the axis a
// drag locks to, Shift's fine factor, wheel steps, undo-step names, and change gestures that
// always end as often as they begin.

#include "SharedProcessorTest.h"

#include "params/ParamIndex.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/views/anima/Touch.h"

#include <map>

using vyra::anima::Drag;
using vyra::anima::Touch;
using vyra::anima::Zone;
using vyra::test::mouseAt;

namespace
{
// The left button is part of this set because a drag event reports the held button too; wheel
// events in these tests pass the bare Shift flag instead.
const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

// Builds one Touch with two zones side by side and feeds it synthetic mouse events through press,
// dragTo and wheel. The zone functions write to two real parameters and log to drags, presses and
// names, while gestures counts begins and ends, so a test can check the return value, the Touch's
// state and the effect on the processor together.
class TouchTest : public vyra::test::SharedProcessorTest
{
protected:
    void SetUp() override
    {
        // Each test starts from the default values, whatever was moved before it; several
        // expectations need room above the default to move into.
        for (int index : { cutoffIndex, resonanceIndex })
        {
            auto& p = param (index);
            p.setValueNotifyingHost (p.getDefaultValue());
            p.addListener (&gestures);
        }
        view.setBounds (0, 0, 400, 200);

        // THE MELT's shape: a two-axis zone on the left half, CUTOFF sideways and RESONANCE up.
        Zone melt;
        melt.id = "melt";
        melt.hint = "CUTOFF and RESONANCE";
        melt.twoAxes = true;
        melt.cursor = juce::MouseCursor::UpDownLeftRightResizeCursor;
        // The bounds are half open, so x = 200 belongs to the right zone alone and no point lies
        // in both.
        melt.hitTest = [] (juce::Point<float> p) { return p.x >= 0 && p.x < 200 && p.y >= 0 && p.y < 200; };
        // The start values are noted once per press, and onDrag adds the whole offset to them.
        // Adding to the current value instead would count the earlier part of a drag again at each
        // event.
        melt.onPress = [this] (juce::Point<float>) {
            ++presses;
            startCutoff = param (cutoffIndex).getValue();
            startResonance = param (resonanceIndex).getValue();
        };
        melt.onDrag = [this] (const Drag& d, Touch& t) {
            drags.push_back (d);
            // Axis 2 is sideways, and 200 px cover the full range: 100 px right adds 0.5 to the
            // normalised cutoff, which is then converted to the parameter's own units for
            // setValue. Resonance is handed over unconverted, which relies on its range being 0 to
            // 1. Its delta is subtracted because y grows downwards.
            if (d.axis == 2)
                t.setValue (&param (cutoffIndex), param (cutoffIndex).convertFrom0to1 (juce::jlimit (0.0f, 1.0f, startCutoff + d.delta.x / 200.0f)));
            else
                t.setValue (&param (resonanceIndex), juce::jlimit (0.0f, 1.0f, startResonance - d.delta.y / 200.0f));
            t.readout = "MOVING";
        };
        melt.stepName = [] (int axis) { return axis == 2 ? juce::String ("CUTOFF") : juce::String ("RESONANCE"); };
        // A right click uses this to find the parameter for its menu; it asks for axis 1, so here
        // it gets the resonance.
        melt.parameter = [this] (int axis) { return &param (axis == 2 ? cutoffIndex : resonanceIndex); };
        touch.addZone (melt);

        // A one-axis zone on the right half, with no press function and no parameter.
        Zone dot;
        dot.id = "dot";
        dot.hitTest = [] (juce::Point<float> p) { return p.x >= 200 && p.x < 400 && p.y >= 0 && p.y < 200; };
        dot.cursor = juce::MouseCursor::NormalCursor;
        // With no press function there is no start value to add to, so the value is counted from a
        // fixed 0.5: a delta of -6 gives 0.56.
        dot.onDrag = [this] (const Drag& d, Touch& t) {
            drags.push_back (d);
            t.setValue (&param (resonanceIndex), juce::jlimit (0.0f, 1.0f, 0.5f - d.delta.y / 100.0f));
        };
        dot.stepName = [] (int) { return juce::String ("DOT"); };
        touch.addZone (dot);

        touch.onStepName = [this] (const juce::String& name) { names.add (name); };
    }

    void TearDown() override
    {
        // The listener must go before the members do. They are destroyed in reverse order,
        // gestures ahead of touch, and a Touch that still holds an open gesture ends it in its
        // destructor, which would then call a dead listener.
        for (int index : { cutoffIndex, resonanceIndex })
            param (index).removeListener (&gestures);
    }

    bool press (juce::Point<float> at, juce::ModifierKeys mods = left) { return touch.press (mouseAt (view, at, at, mods)); }
    bool dragTo (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = left)
    {
        // mouseAt takes the current position first and the press point second, the reverse of this
        // helper's own order.
        return touch.drag (mouseAt (view, to, from, mods));
    }
    bool wheel (juce::Point<float> at, float deltaY, juce::ModifierKeys mods = {})
    {
        // The braces zero the remaining fields, so only the vertical movement is set.
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        return touch.wheel (mouseAt (view, at, at, mods), details);
    }

    // The counts are kept by the host's parameter index, so the position in the processor's own
    // list is translated first.
    int begins (int index) { return gestures.begins[processor->parameters[(size_t) index]->getParameterIndex()]; }
    int ends (int index) { return gestures.ends[processor->parameters[(size_t) index]->getParameterIndex()]; }

    static constexpr int cutoffIndex = vyra::pidx::cutoff;
    static constexpr int resonanceIndex = vyra::pidx::resonance;

    juce::Component view;
    Touch touch;
    vyra::test::ParameterGestures gestures;
    juce::StringArray names;
    std::vector<Drag> drags;
    // Counts presses on the left zone only; the right one has no press function.
    int presses = 0;
    float startCutoff = 0.0f, startResonance = 0.0f;
};
} // namespace

TEST_F (TouchTest, DragsLockToTheirFirstAxis)
{
    struct Case
    {
        const char* what;
        juce::Point<float> pressAt;
        juce::Point<float> offset;
        juce::ModifierKeys mods;
        int axis; // 0: not taken yet
    };
    // Sideways needs more than 1.4 times the vertical offset: for 6 down that is 8.4, so 9 locks
    // sideways and 8 does not. The row with 3 and 3 shows that the two offsets are not summed, as
    // 6 would lock. Shift quarters the offset after rounding: 19 gives 4.75, which stays under 5,
    // while rounding afterwards would make it 5 and lock.
    const Case cases[] = {
        { "two axes, 9 right 6 down: sideways (9 > 8.4)", { 100, 100 }, { 9, 6 }, left, 2 },
        { "two axes, 8 right 6 down: up/down", { 100, 100 }, { 8, 6 }, left, 1 },
        { "two axes, 3 and 3: under 5 px", { 100, 100 }, { 3, 3 }, left, 0 },
        { "two axes, 5 up: exactly 5 px locks", { 100, 100 }, { 0, -5 }, left, 1 },
        { "two axes, leftwards", { 100, 100 }, { -12, 2 }, left, 2 },
        { "two axes, Shift, 19 px: 4.75 scaled", { 100, 100 }, { 19, 0 }, shift, 0 },
        { "two axes, Shift, 20 px: 5 scaled", { 100, 100 }, { 20, 0 }, shift, 2 },
        { "one axis, 1 and 1: under 2 px", { 300, 100 }, { 1, 1 }, left, 0 },
        { "one axis, 2 sideways: locks up/down", { 300, 100 }, { 2, 0 }, left, 1 },
        { "offsets round to whole pixels", { 100, 100 }, { 4.4f, 0 }, left, 0 },
        { "offsets round to whole pixels (up)", { 100, 100 }, { 4.6f, 0 }, left, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        drags.clear();
        ASSERT_TRUE (press (c.pressAt, c.mods));
        // The drag that locks the axis is itself passed to the zone, so a taken case logs one
        // drag; one below the threshold returns false and logs none.
        EXPECT_EQ (dragTo (c.pressAt, c.pressAt + c.offset, c.mods), c.axis != 0);
        EXPECT_EQ (touch.current.axis, c.axis);
        EXPECT_EQ (drags.size(), c.axis != 0 ? 1u : 0u);
        // Ends the touch so that the next case starts without an axis.
        touch.release (c.pressAt + c.offset);
    }
    EXPECT_EQ (begins (cutoffIndex), ends (cutoffIndex));
    EXPECT_EQ (begins (resonanceIndex), ends (resonanceIndex));
}

TEST_F (TouchTest, ALockedDragMovesOnlyItsAxisAndScalesWithShift)
{
    const juce::Point<float> at (100, 100);
    const float cutoffBefore = param (cutoffIndex).getValue();
    ASSERT_TRUE (press (at));
    ASSERT_TRUE (dragTo (at, at + juce::Point<float> (0, -10)));   // locks up/down
    ASSERT_TRUE (dragTo (at, at + juce::Point<float> (150, -20))); // far sideways now
    EXPECT_EQ (touch.current.axis, 1);
    // The delta keeps both components after the lock; it is up to the zone to read the one its
    // axis names.
    EXPECT_EQ (drags.back().delta, juce::Point<float> (150, -20));
    EXPECT_EQ (drags.back().position, at + juce::Point<float> (150, -20));
    EXPECT_FLOAT_EQ (param (cutoffIndex).getValue(), cutoffBefore);
    EXPECT_EQ (begins (cutoffIndex), 0);

    // Pressing Shift mid-drag rescales the whole offset from the press.
    ASSERT_TRUE (dragTo (at, at + juce::Point<float> (40, -40), shift));
    // 40 px divided by 4 is 10, so the value moves back towards its start compared with the 20 px
    // before, rather than going on from there.
    EXPECT_EQ (drags.back().delta, juce::Point<float> (10, -10));
    EXPECT_NEAR (param (resonanceIndex).getValue(), startResonance + 10.0f / 200.0f, 1.0e-5f);
    touch.release (at);
}

TEST_F (TouchTest, OneNamedStepAndOneGesturePerTouch)
{
    const juce::Point<float> at (100, 100);
    ASSERT_TRUE (press (at));
    EXPECT_EQ (presses, 1);
    EXPECT_FALSE (dragTo (at, at + juce::Point<float> (2, 2)));
    EXPECT_TRUE (names.isEmpty()); // nothing taken yet, nothing named

    // The first offset, (10, 1), passes 5 px and locks sideways; the other nine must add neither a
    // name nor a gesture.
    for (int dx = 10; dx <= 100; dx += 10)
        ASSERT_TRUE (dragTo (at, at + juce::Point<float> ((float) dx, 1)));
    EXPECT_EQ (names, juce::StringArray ("CUTOFF"));
    EXPECT_EQ (begins (cutoffIndex), 1);
    EXPECT_EQ (ends (cutoffIndex), 0);
    EXPECT_EQ (touch.touched.size(), 1u);
    EXPECT_EQ (touch.readout, "MOVING");
    // The last drag asks for 100 / 200 = 0.5 more. Since the value stops at 1, this check also
    // needs a cutoff default below 0.6.
    EXPECT_GT (param (cutoffIndex).getValue(), startCutoff + 0.4f);

    touch.release (at + juce::Point<float> (100, 1));
    EXPECT_EQ (ends (cutoffIndex), 1);
    EXPECT_TRUE (touch.touched.empty());
    EXPECT_TRUE (touch.readout.isEmpty());
    EXPECT_EQ (touch.active, nullptr);
    EXPECT_FALSE (touch.named);

    // A press that never moves far enough names nothing and opens nothing.
    ASSERT_TRUE (press (at));
    touch.release (at);
    EXPECT_EQ (names.size(), 1);
    // The one gesture counted here is from the drag before; the bare press added none.
    EXPECT_EQ (begins (cutoffIndex) + begins (resonanceIndex), 1);

    // The next touch is named again, with the axis it locks to.
    ASSERT_TRUE (press (at));
    ASSERT_TRUE (dragTo (at, at + juce::Point<float> (0, -30)));
    touch.release (at);
    EXPECT_EQ (names, juce::StringArray ("CUTOFF", "RESONANCE"));
    EXPECT_EQ (begins (resonanceIndex), 1);
    EXPECT_EQ (ends (resonanceIndex), 1);
}

TEST_F (TouchTest, PressesOutsideEveryZoneTakeNothing)
{
    const juce::Point<float> outside (450, 50);
    EXPECT_FALSE (press (outside));
    EXPECT_EQ (touch.active, nullptr);
    EXPECT_FALSE (dragTo (outside, outside + juce::Point<float> (0, -50)));
    EXPECT_TRUE (names.isEmpty());

    // A zone without a hit test is never found; the first zone that holds wins.
    Touch other;
    // The zone without a hit test is added first, so it would win if a missing test counted as a
    // hit.
    Zone blind, first, second;
    blind.id = "blind";
    first.id = "first";
    first.hitTest = [] (juce::Point<float>) { return true; };
    second.id = "second";
    second.hitTest = [] (juce::Point<float>) { return true; };
    other.addZone (blind);
    other.addZone (first);
    other.addZone (second);
    ASSERT_NE (other.zoneAt ({ 1, 1 }), nullptr);
    EXPECT_EQ (other.zoneAt ({ 1, 1 })->id, "first");
    // A zone with no functions at all still takes the press and the drag.
    const juce::Point<float> at (10, 10);
    EXPECT_TRUE (other.press (mouseAt (view, at, at)));
    EXPECT_TRUE (other.drag (mouseAt (view, at + juce::Point<float> (0, 10), at)));
    other.setValue (nullptr, 1.0f);
    // Setting a null parameter is ignored, so no gesture is left waiting for the release.
    EXPECT_TRUE (other.touched.empty());
    other.release (at);
}

TEST_F (TouchTest, WheelStepsAreWholeStepsOfTheirOwn)
{
    const juce::Point<float> at (300, 50);
    EXPECT_TRUE (wheel (at, 0.1f));
    ASSERT_EQ (drags.size(), 1u);
    EXPECT_TRUE (drags[0].wheel);
    EXPECT_EQ (drags[0].axis, 1);
    EXPECT_EQ (drags[0].start, at);
    EXPECT_EQ (drags[0].position, at);
    // A wheel step becomes a drag of -60 px per unit: 0.1 gives -6.
    EXPECT_NEAR (drags[0].delta.y, -6.0f, 1.0e-5f); // away from the user: a drag upwards
    EXPECT_EQ (names, juce::StringArray ("DOT"));
    // The gesture opens and closes within the one wheel call, as no release will follow.
    EXPECT_EQ (begins (resonanceIndex), 1);
    EXPECT_EQ (ends (resonanceIndex), 1);
    EXPECT_TRUE (touch.readout.isEmpty());
    EXPECT_EQ (touch.active, nullptr); // a wheel step leaves no touch behind

    // Shift scales the step; the press function notes start values first.
    EXPECT_TRUE (wheel ({ 100, 100 }, -0.2f, juce::ModifierKeys::shiftModifier));
    // -0.2 gives 12 px downwards, and Shift's quarter makes it 3.
    EXPECT_NEAR (drags.back().delta.y, 3.0f, 1.0e-5f);
    EXPECT_EQ (presses, 1);
    // A wheel step takes axis 1 even in a two-axis zone, so it names and moves the resonance.
    EXPECT_EQ (names, juce::StringArray ("DOT", "RESONANCE"));
    EXPECT_EQ (begins (resonanceIndex), 2);
    EXPECT_EQ (ends (resonanceIndex), 2);
    EXPECT_TRUE (touch.readout.isEmpty()); // cleared even though the zone wrote one

    // Outside every zone nothing happens.
    EXPECT_FALSE (wheel ({ 450, 50 }, 1.0f));
    EXPECT_EQ (drags.size(), 2u);
    EXPECT_EQ (names.size(), 2);
}

TEST_F (TouchTest, WheelOverAZoneWithoutDragTriesNoOtherZone)
{
    Touch layered;
    Zone still, under;
    still.hitTest = [] (juce::Point<float>) { return true; };
    under.hitTest = [] (juce::Point<float>) { return true; };
    int underDrags = 0;
    under.onDrag = [&] (const Drag&, Touch&) { ++underDrags; };
    layered.addZone (still);
    layered.addZone (under);
    juce::MouseWheelDetails details {};
    details.deltaY = 1.0f;
    // The topmost zone takes the hit although it cannot use it; the result is false and the search
    // does not go on to the one below.
    EXPECT_FALSE (layered.wheel (mouseAt (view, { 5, 5 }, { 5, 5 }), details));
    EXPECT_EQ (underDrags, 0);
}

TEST_F (TouchTest, RightClickOpensTheUpDownParametersMenuAndLeavesTheDragAlone)
{
    juce::RangedAudioParameter* clicked = nullptr;
    int rightClicks = 0;
    touch.onRightClick = [&] (juce::RangedAudioParameter* p, const juce::MouseEvent&) { clicked = p; ++rightClicks; };

    const juce::Point<float> at (100, 100);
    ASSERT_TRUE (press (at));
    ASSERT_TRUE (dragTo (at, at + juce::Point<float> (30, 0)));
    // Noted before the right click to compare with afterwards; current is a copy, so later changes
    // to the touch do not reach it.
    const auto* active = touch.active;
    const auto current = touch.current;

    EXPECT_FALSE (press ({ 150, 20 }, right));
    EXPECT_EQ (rightClicks, 1);
    // The drag under way is locked to the cutoff, yet the click still gets the up/down parameter.
    EXPECT_EQ (clicked, &param (resonanceIndex));
    EXPECT_EQ (touch.active, active);
    EXPECT_EQ (touch.current.axis, current.axis);
    EXPECT_EQ (touch.current.start, current.start);
    EXPECT_EQ (touch.touched.size(), 1u);
    EXPECT_EQ (presses, 1);
    // A right-button drag is not taken either.
    EXPECT_FALSE (dragTo (at, at + juce::Point<float> (60, 0), right));

    // A zone without a parameter function, or no zone at all, calls nothing.
    EXPECT_FALSE (press ({ 300, 20 }, right));
    EXPECT_FALSE (press ({ 450, 20 }, right));
    EXPECT_EQ (rightClicks, 1);

    touch.release (at);
    EXPECT_EQ (ends (cutoffIndex), 1);
}

TEST_F (TouchTest, HoverLeaveReleaseAndDoubleClick)
{
    EXPECT_TRUE (touch.hover ({ 10, 10 }));
    EXPECT_EQ (touch.hovered->id, "melt");
    EXPECT_FALSE (touch.hover ({ 20, 20 })); // same zone: no repaint
    EXPECT_EQ (touch.cursorAt ({ 20, 20 }), juce::MouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor));
    EXPECT_EQ (touch.cursorAt ({ 300, 20 }), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (touch.cursorAt ({ 450, 20 }), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_TRUE (touch.leave());
    EXPECT_EQ (touch.hovered, nullptr);
    EXPECT_FALSE (touch.leave());

    // While a touch is under way the dragged zone stays hovered when the pointer leaves.
    const juce::Point<float> at (100, 100);
    ASSERT_TRUE (press (at));
    EXPECT_FALSE (touch.leave());
    // There was no hover call since the last leave, so the press itself set the hovered zone.
    EXPECT_EQ (touch.hovered->id, "melt");
    ASSERT_TRUE (dragTo (at, { 300, 100 }));
    // Released over the other zone: that zone is hovered now.
    touch.release ({ 300, 100 });
    ASSERT_NE (touch.hovered, nullptr);
    EXPECT_EQ (touch.hovered->id, "dot");
    // A release with no touch under way still updates the hovered zone, here to none.
    touch.release ({ 450, 100 });
    EXPECT_EQ (touch.hovered, nullptr);

    int doubles = 0;
    EXPECT_FALSE (touch.doubleClick ({ 100, 100 })); // no callback yet
    touch.onDoubleClick = [&] { ++doubles; };
    // Being over a zone is enough: the zone needs no function of its own for a double click.
    EXPECT_TRUE (touch.doubleClick ({ 300, 100 }));
    EXPECT_FALSE (touch.doubleClick ({ 450, 100 }));
    EXPECT_EQ (doubles, 1);
}

TEST_F (TouchTest, ATouchDestroyedMidDragEndsItsGestures)
{
    {
        Touch doomed;
        Zone z;
        z.hitTest = [] (juce::Point<float>) { return true; };
        z.onDrag = [this] (const Drag& d, Touch& t) { t.setValue (&param (resonanceIndex), 0.5f + d.delta.y / 400.0f); };
        doomed.addZone (z);
        const juce::Point<float> at (10, 10);
        ASSERT_TRUE (doomed.press (mouseAt (view, at, at)));
        ASSERT_TRUE (doomed.drag (mouseAt (view, at + juce::Point<float> (0, 40), at)));
        EXPECT_EQ (begins (resonanceIndex), 1);
        EXPECT_EQ (ends (resonanceIndex), 0);
    }
    // Without this end, the host would go on treating the parameter as held.
    EXPECT_EQ (ends (resonanceIndex), 1);
}

TEST_F (TouchTest, ADragIsOneNamedUndoStepOfTheProcessor)
{
    auto& undo = processor->undoManager;
    // Replaces the fixture's recorder, so names stays empty in this test.
    touch.onStepName = [&] (const juce::String& name) {
        processor->parameterState.copyState(); // the tree takes changes lazily: close the last step
        undo.beginNewTransaction (vyra::makeHistoryStepName (name));
    };
    // Writes the values reset in SetUp into the tree first, then clears the history, so that they
    // do not show up as an undo step.
    processor->parameterState.copyState();
    undo.clearUndoHistory();
    const float before = param (cutoffIndex).getValue();

    const juce::Point<float> at (100, 100);
    ASSERT_TRUE (press (at));
    for (int dx = 10; dx <= 80; dx += 10)
        ASSERT_TRUE (dragTo (at, at + juce::Point<float> ((float) dx, 0)));
    touch.release (at);
    // Moves the resonance to 0.5 + 30 / 100 = 0.8. It has to change a value, because a transaction
    // with no change in it leaves no step to count.
    EXPECT_TRUE (wheel ({ 300, 50 }, 0.5f));

    // Brings the wheel's change into the tree while its own step is still the current one; no
    // later step name would do it.
    processor->parameterState.copyState();
    ASSERT_EQ (undo.getUndoDescriptions().size(), 2);
    // The descriptions run from the newest step to the oldest.
    EXPECT_EQ (vyra::historyStepLabel (undo.getUndoDescriptions()[0]), "DOT");
    EXPECT_EQ (vyra::historyStepLabel (undo.getUndoDescriptions()[1]), "CUTOFF");

    undo.undo();
    undo.undo();
    // Two undos take back the wheel step and then the whole drag, all eight moves at once; the
    // tolerance covers the conversion to the parameter's units and back.
    EXPECT_NEAR (param (cutoffIndex).getValue(), before, 1.0e-5f);
}
