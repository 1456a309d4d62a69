// THE TALVEN view on the instrument's own processor: where a point lies (THE MELT, a lane's key,
// values, kinds or length handle), the hints, drawing values (clicks, fast strokes, Shift,
// Alt-click, pitch lanes), dragging a lane's length, the step-kind menu and its undo steps,
// THE MELT's drags, wheel, right-click and double-click, and a view too small to hit.

#include "UiTestSupport.h"

#include "params/ModDestinations.h"
#include "params/ParamIndex.h"
#include "params/ParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/views/talven/CorvessaView.h"

#include <map>

using vyra::corvessa::ui::CorvessaView;
using vyra::test::mouseAt;
namespace pidx = vyra::pidx;

namespace
{
// Sends made-up mouse events straight to the view's handlers and reads the outcome from a real
// processor: its parameters, its undo manager and its gesture callbacks. The fixture fixes the
// view at 692 by 290, and most tests write positions as numbers for that size: columns start at x
// = 32 and are 20.25 wide, so STEP n has its middle at 32 + (n - 0.5) * 20.25. A gesture is press,
// dragTo and release in that order, with the press point passed along in each drag. Parameter
// changes reach the undo manager only when they are flushed to the state, so undo checks on them
// call copyState first.
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

// Listens to every parameter and counts gesture starts and ends by parameter index, so a test can
// see that each start has its one end.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    // The flag picks the map; an index seen for the first time starts from 0.
    void parameterGestureChanged (int index, bool starting) override { (starting ? begins : ends)[index]++; }
    std::map<int, int> begins, ends;
};

/** The view with its menu seen instead of shown. */
struct TestView : CorvessaView
{
    using CorvessaView::CorvessaView;
    // Records lane and step, both counted from 0, so no menu window opens during a test.
    void showActMenu (int lane, int step) override { menus.push_back ({ lane, step }); }
    std::vector<std::pair<int, int>> menus;
};

// Joins processor, view and gesture counter for one test; the helpers below speak in plain values
// and view pixels.
class CorvessaViewTest : public ::testing::Test
{
protected:
    CorvessaViewTest()
    {
        // The expected numbers in the tests hold for this size only.
        view.setSize (692, 290);
        for (auto* parameter : processor.parameters)
            parameter->addListener (&gestures);
    }

    ~CorvessaViewTest() override
    {
        // The counter is declared last and so destroyed first; still registered, it would leave
        // the parameters with a dangling pointer.
        for (auto* parameter : processor.parameters)
            parameter->removeListener (&gestures);
    }

    // Plain units in, such as 16 for a length of sixteen steps; the parameter itself works in 0 to
    // 1.
    void setPlain (int index, float plain)
    {
        auto* parameter = processor.parameters[(size_t) index];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    // The way back: reads the normalised value and converts it to plain units.
    float plain (int index) const
    {
        const auto* parameter = processor.parameters[(size_t) index];
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // copyState writes waiting parameter changes into the state tree, and with that into the undo
    // manager; without it the description could be that of an earlier step.
    juce::String lastStepLabel()
    {
        processor.parameterState.copyState();
        return vyra::historyStepLabel (processor.undoManager.getUndoDescription());
    }

    // The press point is also the current point, so nothing counts as moved yet.
    void press (juce::Point<float> at, juce::ModifierKeys mods = left) { view.mouseDown (mouseAt (view, at, at, mods)); }
    void dragTo (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = left)
    {
        view.mouseDrag (mouseAt (view, to, from, mods));
    }
    // Always with the left button and no other keys, whatever the press had.
    void release (juce::Point<float> from, juce::Point<float> to) { view.mouseUp (mouseAt (view, to, from, left)); }

    VyraCorvessaProcessor processor;
    // Refers to the processor, so it is declared after it and destroyed before it.
    TestView view { processor };
    GestureCounter gestures;
};

// One pointer position and what must lie there. The length goes to all four lanes; -1 in lane or
// step means there is none.
struct PartCase
{
    float x, y;
    int length;
    int part, lane, step;
};
} // namespace

TEST_F (CorvessaViewTest, TheGeometryAtItsDesignSize)
{
    const auto g = view.geometry();
    EXPECT_FLOAT_EQ (g.meltW, 688.0f);
    EXPECT_NEAR (g.meltH, 100.4f, 1.0e-4f);
    EXPECT_NEAR (g.y0, 110.4f, 1.0e-4f);
    // The pitch is 3 px more than the lane's height, which is the gap between two lanes.
    EXPECT_NEAR (g.pitch, 44.9f, 1.0e-4f);
    EXPECT_NEAR (g.laneH, 41.9f, 1.0e-4f);
    // From the lane's top at 110.4 the values take 32.9 px; the other 9 px of the lane's 41.9 are
    // the kinds row.
    EXPECT_NEAR (g.valueBottom (0), 143.3f, 1.0e-4f);
    EXPECT_FLOAT_EQ (g.stepsW, 648.0f);
    // 648 px shared by 32 columns.
    EXPECT_FLOAT_EQ (g.col, 20.25f);
}

TEST_F (CorvessaViewTest, PartsUnderThePointer)
{
    using V = CorvessaView;
    // LANE 1 runs from 110.4 to 152.3 and LANE 2 begins at 155.3, so 153 and 155.2 hit nothing
    // while 155.4 does. At LENGTH 16 the handle stands at 32 + 16 * 20.25 = 356; at LENGTH 32 it
    // stands at 680.
    const PartCase cases[] = {
        { 300.0f, 50.0f, 16, V::meltPart, -1, -1 },
        { 40.0f, 120.0f, 16, V::stepValues, 0, 0 }, // LANE 1, STEP 1
        { 40.0f, 148.0f, 16, V::stepKinds, 0, 0 },  // its kinds row, under 143.3
        { 20.0f, 130.0f, 16, V::laneKey, 0, -1 },
        { 20.0f, 153.0f, 16, V::none, -1, -1 }, // the gap between LANE 1 and LANE 2
        { 200.0f, 155.2f, 16, V::none, -1, -1 },
        { 20.0f, 155.4f, 16, V::laneKey, 1, -1 },
        { 350.5f, 130.0f, 16, V::lengthHandle, 0, -1 }, // 5.5 px from the handle at 356
        { 349.0f, 130.0f, 16, V::stepValues, 0, 15 },   // STEP 16
        { 350.5f, 130.0f, 32, V::stepValues, 0, 15 },
        { 675.0f, 130.0f, 32, V::lengthHandle, 0, -1 }, // LENGTH 32: from 674 ...
        { 690.0f, 130.0f, 32, V::lengthHandle, 0, -1 }, // ... and the whole right margin
        { 690.0f, 130.0f, 16, V::stepValues, 0, 31 },
        { 31.0f, 130.0f, 16, V::stepValues, 0, 0 }, // between the key and the first column
        { 600.0f, 260.0f, 16, V::stepValues, 3, 28 },
        { 600.0f, 282.0f, 16, V::stepKinds, 3, 28 },
        { 600.0f, 286.9f, 16, V::stepKinds, 3, 28 }, // the 9 px kinds row runs to the lane's end
    };
    for (const auto& c : cases)
    {
        for (int lane = 1; lane <= 4; ++lane)
            setPlain (pidx::laneRow (lane, pidx::lane::length), (float) c.length);
        // Odd starting values, so the checks below show that partAt writes both, with -1 where
        // there is no lane or step.
        int lane = 99, step = 99;
        EXPECT_EQ (view.partAt ({ c.x, c.y }, lane, step), c.part) << c.x << ", " << c.y;
        EXPECT_EQ (lane, c.lane) << c.x << ", " << c.y;
        EXPECT_EQ (step, c.step) << c.x << ", " << c.y;
    }
}

TEST_F (CorvessaViewTest, HintsNameWhatAPartDoes)
{
    const juce::String dot = juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  "));
    EXPECT_EQ (CorvessaView::partHint (1, -1), "SIDEWAYS: CUTOFF" + dot + "UP: RESONANCE" + dot + "DOUBLE-CLICK: HOLD");
    // The argument counts lanes from 0, the text from 1. The first argument is the part's number.
    EXPECT_EQ (CorvessaView::partHint (2, 2), "CLICK: LANE 3 UNDER THE DRAWING");
    EXPECT_EQ (CorvessaView::partHint (3, 0), "DRAW: THE VALUES" + dot + "SHIFT: FINE" + dot + "ALT-CLICK: 0");
    EXPECT_EQ (CorvessaView::partHint (4, 0), "CLICK: ON REST SLIDE x2 x3 x4 MAYBE TIE");
    EXPECT_EQ (CorvessaView::partHint (5, 0), "DRAG: THE LANE'S LENGTH");
    EXPECT_EQ (CorvessaView::partHint (0, 0), juce::String());

    // No length is set in this test, so it leans on the default length putting the handle near x =
    // 353.
    view.mouseMove (mouseAt (view, { 353.0f, 130.0f }, { 353.0f, 130.0f }, {}));
    EXPECT_EQ (view.hint, "DRAG: THE LANE'S LENGTH");
    EXPECT_EQ (view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    view.mouseMove (mouseAt (view, { 300.0f, 50.0f }, { 300.0f, 50.0f }, {}));
    EXPECT_EQ (view.hoverPart, CorvessaView::meltPart);
    // Hovering over THE MELT leaves the hint empty, although partHint has a text for that part.
    EXPECT_TRUE (view.hint.isEmpty());
    EXPECT_EQ (view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor));
}

TEST_F (CorvessaViewTest, DrawingValuesFillsTheStrokeAndSaysTheValue)
{
    // A click draws at once; the top of the value area is 1, its bottom 0.
    const juce::Point<float> start { 32.0f + 1.5f * 20.25f, 111.0f }; // LANE 1, STEP 2
    press (start);
    // 111 is 32.3 px above the value area's bottom, and 32.3 / 32.9 is about 0.98.
    EXPECT_NEAR (plain (pidx::l1v2), (143.3f - 111.0f) / 32.9f, 1.0e-4f);
    // Above the lane's top the value is held at 1.
    dragTo (start, { start.x, 90.0f });
    EXPECT_FLOAT_EQ (plain (pidx::l1v2), 1.0f);
    EXPECT_EQ (view.hint, "LANE 1  STEP 2  100%");

    // A fast stroke to STEP 7 fills STEPS 3 .. 6 with STEP 7's value.
    setPlain (pidx::l1v8, 0.123f);
    dragTo (start, { 32.0f + 6.5f * 20.25f, 143.3f - 0.25f * 32.9f });
    // Counts on the value parameters of neighbouring steps having neighbouring indices.
    for (int index = pidx::l1v3; index <= pidx::l1v7; ++index)
        EXPECT_NEAR (plain (index), 0.25f, 1.0e-4f) << index;
    // STEP 8 lies beyond the pointer, so the fill must stop before it.
    EXPECT_FLOAT_EQ (plain (pidx::l1v8), 0.123f);
    EXPECT_EQ (view.hint, "LANE 1  STEP 7  25%");

    // The bottom: 0.
    dragTo (start, { 32.0f + 6.5f * 20.25f, 200.0f });
    // y = 200 is well below LANE 1, yet the stroke stays with the lane it began on and is held at
    // 0.
    EXPECT_EQ (plain (pidx::l1v7), 0.0f);
    EXPECT_EQ (view.hint, "LANE 1  STEP 7  0%");
    release (start, { 32.0f + 6.5f * 20.25f, 200.0f });

    // Every gesture the stroke opened is closed again, once per parameter.
    for (int index = pidx::l1v2; index <= pidx::l1v7; ++index)
    {
        // STEP 7 was written more than once in this stroke but opened its gesture only once.
        EXPECT_EQ (gestures.begins[index], 1) << index;
        EXPECT_EQ (gestures.ends[index], 1) << index;
    }
    EXPECT_TRUE (view.laneGestures.empty());
    EXPECT_FALSE (view.laneDrag);

    // Moving on by one step fills nothing between.
    setPlain (pidx::l1v11, 0.5f);
    setPlain (pidx::l1v12, 0.5f);
    const juce::Point<float> ten { 32.0f + 9.5f * 20.25f, 143.3f - 0.8f * 32.9f };
    press (ten);
    dragTo (ten, { 32.0f + 10.5f * 20.25f, 143.3f - 0.8f * 32.9f });
    release (ten, ten);
    // From STEP 10 to STEP 11 there is no step between; STEP 12 lies ahead and keeps its 0.5.
    EXPECT_NEAR (plain (pidx::l1v11), 0.8f, 1.0e-4f);
    EXPECT_FLOAT_EQ (plain (pidx::l1v12), 0.5f);
}

TEST_F (CorvessaViewTest, AltClickZeroesAStepAndShiftNudgesIt)
{
    const juce::Point<float> step5 { 32.0f + 4.5f * 20.25f, 130.0f };
    setPlain (pidx::l1v5, 0.6f);
    press (step5, left.withFlags (juce::ModifierKeys::altModifier));
    EXPECT_EQ (plain (pidx::l1v5), 0.0f);
    // Alt-click starts no drag, so the move upwards that follows must leave the step at 0.
    EXPECT_FALSE (view.laneDrag);
    dragTo (step5, { step5.x, 112.0f });
    EXPECT_EQ (plain (pidx::l1v5), 0.0f);
    release (step5, step5);

    // Shift: every drag event adds 0.0002 per pixel above the press.
    setPlain (pidx::l1v5, 0.6f);
    const auto shift = left.withFlags (juce::ModifierKeys::shiftModifier);
    press (step5, shift);
    // With Shift the press does not jump to the pointer, whose height here would mean about 0.4.
    EXPECT_NEAR (plain (pidx::l1v5), 0.6f, 1.0e-6f);
    dragTo (step5, { step5.x, step5.y - 10.0f }, shift);
    dragTo (step5, { step5.x, step5.y - 10.0f }, shift);
    // The distance counts from the press, at each event anew: two events at 10 px add 2 * 10 *
    // 0.0002 = 0.004, though the pointer did not move between them.
    EXPECT_NEAR (plain (pidx::l1v5), 0.604f, 1.0e-5f);
    dragTo (step5, { step5.x, step5.y + 25.0f }, shift);
    // One event 25 px below the press takes 25 * 0.0002 = 0.005 away again.
    EXPECT_NEAR (plain (pidx::l1v5), 0.599f, 1.0e-5f);
    release (step5, step5);
}

TEST_F (CorvessaViewTest, PitchLanesSayTheirValueInSemitones)
{
    // Looked up by name, so the test does not depend on the order of the destinations.
    setPlain (pidx::lane2Dest, (float) vyra::findLaneDestination ("PITCH"));
    setPlain (pidx::lane2Amount, 0.5f);
    const auto geo = view.geometry();
    const juce::Point<float> at { 40.0f, geo.laneTop (1) + 0.5f };
    press (at);
    // Above the lane's top, so the value is 1; with AMOUNT at 0.5 the hint then says 12 semitones.
    dragTo (at, { 40.0f, geo.laneTop (1) - 20.0f });
    EXPECT_EQ (view.hint, "LANE 2  STEP 1  12 st");
    EXPECT_EQ (view.selectedLane, 1); // drawing on another lane selects it
    release (at, at);
}

TEST_F (CorvessaViewTest, TheLengthHandleDragsTheLanesLength)
{
    setPlain (pidx::lane3Length, 16.0f);
    const auto geo = view.geometry();
    // LENGTH 16 puts the handle at 32 + 16 * 20.25 = 356.
    const juce::Point<float> handle { 356.0f, geo.laneTop (2) + 10.0f };
    press (handle);
    EXPECT_EQ (view.hoverPart, CorvessaView::lengthHandle);
    EXPECT_EQ (plain (pidx::lane3Length), 16.0f); // the press alone changes nothing
    dragTo (handle, { 32.0f + 9.4f * 20.25f, handle.y });
    // 9.4 columns give a length of 9.
    EXPECT_EQ (plain (pidx::lane3Length), 9.0f);
    EXPECT_EQ (view.hint, "LANE 3  LENGTH 9");
    dragTo (handle, { 2000.0f, handle.y });
    // Far outside the view the length stops at the ends of its range, 32 here and 1 on the other
    // side, so a lane cannot be dragged to no steps.
    EXPECT_EQ (plain (pidx::lane3Length), 32.0f);
    dragTo (handle, { -300.0f, handle.y });
    EXPECT_EQ (plain (pidx::lane3Length), 1.0f);
    EXPECT_EQ (view.hint, "LANE 3  LENGTH 1");
    release (handle, handle);
    // Three changes of length in one drag still make a single gesture.
    EXPECT_EQ (gestures.begins[pidx::lane3Length], 1);
    EXPECT_EQ (gestures.ends[pidx::lane3Length], 1);
}

TEST_F (CorvessaViewTest, TheLaneKeyPicksTheLane)
{
    std::vector<int> picked;
    view.onSelectLane = [&] (int lane) { picked.push_back (lane); };
    // Lanes count from 0 here, so this is the key of the fourth lane.
    press ({ 15.0f, view.geometry().laneTop (3) + 5.0f });
    EXPECT_EQ (view.selectedLane, 3);
    EXPECT_EQ (picked, std::vector<int> { 3 });
    EXPECT_FALSE (view.laneDrag);
    view.setSelectedLane (9);
    // There is no lane 9, so the selection stays as it was.
    EXPECT_EQ (view.selectedLane, 3);
    EXPECT_EQ (picked.back(), 3);
}

TEST_F (CorvessaViewTest, TheKindsRowOpensTheStepKindMenu)
{
    // Kept to show that opening the menu leaves the step's kind alone.
    const auto before = plain (pidx::l1a3);
    press ({ 32.0f + 2.5f * 20.25f, 148.0f });
    ASSERT_EQ (view.menus.size(), 1u);
    // The first lane and its third step, both counted from 0.
    EXPECT_EQ (view.menus[0], std::make_pair (0, 2));
    EXPECT_EQ (plain (pidx::l1a3), before);
    EXPECT_FALSE (view.laneDrag);

    setPlain (pidx::l1a3, 4.0f);
    const auto menu = view.buildActMenu (0, 2);
    // This iterator stays on the top level, which is why the sub-menu gets one of its own below.
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.getItem().isSectionHeader);
    EXPECT_EQ (it.getItem().text, "LANE 1  STEP 3");
    const char* const texts[] = {
        "ON   the step plays (and with TRIG, strikes the envelopes)",
        "REST   the lane holds where it was; with TRIG, no strike",
        "SLIDE   the step glides into the next one",
        "x2   the step strikes twice inside itself",
        "x3   three strikes",
        "x4   four strikes",
        "MAYBE   the step comes by the lane's CHANCE (the same dice every time the bar comes round)",
        "TIE   the step plays its value but strikes nothing: the note goes on",
    };
    for (int k = 0; k < 8; ++k)
    {
        ASSERT_TRUE (it.next());
        // A kind's ID is its value plus 1, because a JUCE menu returns 0 when it is dismissed.
        // Kind 4, set above, is thus ticked at ID 5.
        EXPECT_EQ (it.getItem().itemID, k + 1);
        EXPECT_EQ (it.getItem().text, texts[k]);
        EXPECT_EQ (it.getItem().isTicked, k == 4) << k;
    }
    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.getItem().isSeparator);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().text, "EVERY STEP OF LANE 1");
    ASSERT_NE (it.getItem().subMenu, nullptr);
    juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu);
    for (int k = 0; k < 8; ++k)
    {
        ASSERT_TRUE (sub.next());
        // The sub-menu's IDs are 100 plus the kind, so one result number tells one step from the
        // whole lane.
        EXPECT_EQ (sub.getItem().itemID, 100 + k);
    }
    // Both menus must end here, so an added item fails the test.
    EXPECT_FALSE (sub.next());
    EXPECT_FALSE (it.next());
}

TEST_F (CorvessaViewTest, EachActChoiceIsOneStepWithAPlainName)
{
    auto& undo = processor.undoManager;

    view.applyActChoice (0, 2, 3);
    // Item 3 stands for kind 2, one less than its ID.
    EXPECT_EQ (plain (pidx::l1a3), 2.0f);
    EXPECT_EQ (undo.getUndoDescription(), "VETA 1  STEP 3  SLIDE");

    // The sub-menu sets all 32 kinds of the lane as one step.
    view.applyActChoice (1, 5, 107);
    // Item 107 means kind 7 for the whole lane, whichever step the menu was opened on.
    for (int s = 1; s <= 32; ++s)
        EXPECT_EQ (plain (pidx::stepAct (2, s)), 7.0f) << s;
    EXPECT_EQ (undo.getUndoDescription(), "VETA 2  EVERY STEP TIE");
    // A single undo must bring back all 32 steps and leave the choice made before it in LANE 1.
    undo.undo();
    for (int s = 1; s <= 32; ++s)
        EXPECT_EQ (plain (pidx::stepAct (2, s)), 0.0f) << s;
    EXPECT_EQ (plain (pidx::l1a3), 2.0f);

    // A dismissed menu, an unknown item and a view that has gone change nothing.
    const int steps = undo.getNumActionsInCurrentTransaction();
    view.applyActChoice (0, 2, 0);
    view.applyActChoice (0, 2, 42);
    // The result can arrive after the view is gone, so a null view must be accepted.
    CorvessaView::actMenuResult (nullptr, 0, 2, 1);
    EXPECT_EQ (plain (pidx::l1a3), 2.0f);
    // The count and the name together show that nothing was added to the last step and no new one
    // took its place.
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), steps);
    EXPECT_EQ (undo.getUndoDescription(), "VETA 1  STEP 3  SLIDE");
}

TEST_F (CorvessaViewTest, TheMeltDragsTheFilterAsNamedSteps)
{
    // Compared as normalised values, because the drag moves the cutoff evenly in that scale and
    // not in plain units.
    const float cutoffStart = vyra::toNormalised (pidx::cutoff, plain (pidx::cutoff));
    const juce::Point<float> centre { 300.0f, 50.0f };
    press (centre);
    dragTo (centre, { 300.0f + 3.0f, 51.0f }); // under the 5 px lock: nothing yet
    EXPECT_NEAR (vyra::toNormalised (pidx::cutoff, plain (pidx::cutoff)), cutoffStart, 1.0e-6f);
    dragTo (centre, { 300.0f + 172.0f, 52.0f });
    // 172 of THE MELT's 688 px are a quarter of the range. The whole way from the press counts,
    // including the first pixels before the lock.
    EXPECT_NEAR (vyra::toNormalised (pidx::cutoff, plain (pidx::cutoff)), cutoffStart + 0.25f, 1.0e-4f);
    EXPECT_TRUE (view.touch.readout.startsWith ("CUTOFF  "));
    // The drag locked to CUTOFF, so going up 40 px more must not reach RESONANCE.
    dragTo (centre, { 300.0f + 172.0f, 10.0f }); // locked sideways: RESONANCE stays
    EXPECT_EQ (plain (pidx::resonance), processor.parameters[pidx::resonance]->convertFrom0to1 (
                                            processor.parameters[pidx::resonance]->getDefaultValue()));
    release (centre, centre);
    EXPECT_TRUE (view.touch.readout.isEmpty());
    EXPECT_EQ (lastStepLabel(), "CUTOFF  (THE MELT)");

    // Up raises RESONANCE; the full height of THE MELT is the whole range.
    setPlain (pidx::resonance, 0.2f);
    press (centre);
    dragTo (centre, { 301.0f, 50.0f - 50.0f }); // drags count whole pixels
    // 50 of 100.4 px add about 0.498. The single pixel sideways is outweighed, so the drag locks
    // to the vertical.
    EXPECT_NEAR (plain (pidx::resonance), 0.2f + 50.0f / 100.4f, 1.0e-4f);
    release (centre, centre);
    EXPECT_EQ (lastStepLabel(), "RESONANCE  (THE MELT)");

    // A wheel step is a one-step RESONANCE drag of 60 px per unit.
    view.mouseWheelMove (mouseAt (view, centre, centre, {}), juce::MouseWheelDetails { 0.0f, 0.5f, false, false, false });
    // Half a unit of wheel counts as 30 px on top of the 50 dragged, which gives about 0.997 and
    // stays just inside the range.
    EXPECT_NEAR (plain (pidx::resonance), 0.2f + 80.0f / 100.4f, 1.0e-4f);
    EXPECT_EQ (lastStepLabel(), "RESONANCE  (THE MELT)");
}

TEST_F (CorvessaViewTest, RightClicksAndDoubleClicks)
{
    std::vector<std::pair<int, juce::Component*>> menus;
    view.onMidiMenu = [&] (int index, juce::Component* c) { menus.emplace_back (index, c); };

    // Reads every parameter, so the comparison below catches a change anywhere, not only where one
    // is expected.
    const auto values = [this] {
        std::vector<float> v;
        for (int i = 0; i < pidx::numParams; ++i)
            v.push_back (plain (i));
        return v;
    };
    const auto before = values();
    press ({ 300.0f, 50.0f }, right);
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus[0].first, pidx::resonance);
    EXPECT_EQ (menus[0].second, &view);
    // On a lane's values and on its kinds a right-click neither draws nor opens either menu.
    press ({ 100.0f, 130.0f }, right);
    press ({ 100.0f, 148.0f }, right);
    EXPECT_EQ (menus.size(), 1u);
    EXPECT_TRUE (view.menus.empty());
    EXPECT_EQ (values(), before);

    // A double-click on THE MELT toggles HOLD as its own step; on a lane it does nothing.
    view.mouseDoubleClick (mouseAt (view, { 100.0f, 130.0f }, { 100.0f, 130.0f }, left, 2));
    EXPECT_EQ (plain (pidx::hold), 0.0f);
    view.mouseDoubleClick (mouseAt (view, { 300.0f, 50.0f }, { 300.0f, 50.0f }, left, 2));
    EXPECT_EQ (plain (pidx::hold), 1.0f);
    EXPECT_EQ (lastStepLabel(), "HOLD  ON");
}

TEST_F (CorvessaViewTest, TheWheelOnALaneIsAnUnnamedStep)
{
    auto& undo = processor.undoManager;
    setPlain (pidx::l1v4, 0.5f);
    // Flushes the 0.5 into the state before the new transaction begins; otherwise it would land in
    // BEFORE with the change to STEP 9.
    processor.parameterState.copyState();
    undo.beginNewTransaction ("BEFORE");
    setPlain (pidx::l1v9, 0.3f);
    // Puts STEP 9's change into BEFORE, so the wheel's step has a named neighbour to be told apart
    // from.
    processor.parameterState.copyState();

    const juce::Point<float> step4 { 32.0f + 3.5f * 20.25f, 130.0f };
    view.mouseWheelMove (mouseAt (view, step4, step4, {}), juce::MouseWheelDetails { 0.0f, 0.4f, false, false, false });
    // A wheel movement of 0.4 adds 0.1, a quarter of it.
    EXPECT_NEAR (plain (pidx::l1v4), 0.6f, 1.0e-5f);
    processor.parameterState.copyState();
    // An empty name, not BEFORE: the wheel opened a transaction of its own.
    EXPECT_EQ (undo.getUndoDescription(), juce::String());
    undo.undo();
    EXPECT_NEAR (plain (pidx::l1v4), 0.5f, 1.0e-6f);
    EXPECT_NEAR (plain (pidx::l1v9), 0.3f, 1.0e-6f); // the step before is its own
    // Brings STEP 4 back to 0.6, where the next check starts.
    undo.redo();

    // Sideways wheels count when there is no vertical one; Shift makes the step finer.
    view.mouseWheelMove (mouseAt (view, step4, step4, juce::ModifierKeys (juce::ModifierKeys::shiftModifier)),
                         juce::MouseWheelDetails { -0.4f, 0.0f, false, false, false });
    // With Shift, -0.4 takes away only 0.02 where it would otherwise be 0.1, a fifth of the usual
    // step.
    EXPECT_NEAR (plain (pidx::l1v4), 0.58f, 1.0e-5f);

    // On a kinds cell: an empty transaction, no step.
    processor.parameterState.copyState();
    const int steps = undo.getUndoDescriptions().size();
    view.mouseWheelMove (mouseAt (view, { step4.x, 148.0f }, { step4.x, 148.0f }, {}),
                         juce::MouseWheelDetails { 0.0f, 0.4f, false, false, false });
    processor.parameterState.copyState();
    // The transaction the wheel opened stayed empty, so the list of undo steps is no longer than
    // before.
    EXPECT_EQ (undo.getUndoDescriptions().size(), steps);
    // Each wheel step closes the gesture it opens, since no release follows a wheel.
    EXPECT_EQ (gestures.begins[pidx::l1v4], gestures.ends[pidx::l1v4]);
}

TEST_F (CorvessaViewTest, AViewTooSmallForItsPartsHitsNothing)
{
    // The last has lanes but no step columns: only its keys and length handles can be hit.
    for (const auto& size : { juce::Point<int> (20, 10), juce::Point<int> (0, 0), juce::Point<int> (40, 30), juce::Point<int> (40, 200) })
    {
        view.setSize (size.x, size.y);
        // The sweep starts outside the view and runs past its edges, so positions below 0 and
        // beyond the size are pressed too.
        for (float x = -5.0f; x < 45.0f; x += 3.0f)
            for (float y = -5.0f; y < 205.0f; y += 7.0f)
            {
                press ({ x, y });
                dragTo ({ x, y }, { x + 7.0f, y - 9.0f });
                release ({ x, y }, { x, y });
            }
    }
    // A division by a width or height of 0 would show up here as an infinite or undefined value.
    for (int i = 0; i < pidx::numParams; ++i)
        ASSERT_TRUE (std::isfinite (plain (i))) << i;
    // The first step's value is still its default, so none of the presses and drags drew on it.
    EXPECT_EQ (plain (pidx::l1v1), processor.parameters[pidx::l1v1]->convertFrom0to1 (processor.parameters[pidx::l1v1]->getDefaultValue()));
}
