// Knobs on EL HIELO, on a real processor: unbound knobs are the module's stored values and turn
// as rack steps; bound knobs are the host rows of the wind's front and turn inside one host
// gesture and one named transaction; switches, choices, double-clicks and MORPH reaches; and
// the hover hints.

#include "FloorTestSupport.h"

#include "params/ParamTable.h"

using namespace vyra;
using namespace vyra::test;
using tessarin::ModuleType;

namespace
{
// Knobs of the starting patch: LFO PHASE (unbound, 0..1 at 0), LFO KEY RESET (an unbound
// switch), VCA GAIN (unbound, 0..2 at 1), VCA CURVE (an unbound choice), FILTER CUTOFF and
// TYPE (bound).
constexpr int phase = 5, keyReset = 4, gain = 0, curve = 1, cutoff = 1, type = 0;

class FloorKnobs : public FloorTest
{
protected:
    int cutoffParam() const { return processor->hostParamForKnob (0, filter, cutoff); }
};
} // namespace

TEST_F (FloorKnobs, AnUnboundKnobTurnsAsOneRackStep)
{
    const auto before = rack();
    const auto p = knobPoint (vca, gain);
    drag (p, p - juce::Point<float> (0.0f, 40.0f)); // a quarter turn up: 0.5 -> 0.75 of 0..2

    EXPECT_FLOAT_EQ (module (vca).values[gain], 1.5f);
    EXPECT_EQ (lastStep(), "VCA  GAIN  150%");
    EXPECT_EQ (steps(), 1);
    EXPECT_EQ (view->hint, "VCA  GAIN  150%");
    EXPECT_GE (compiles, 1);
    EXPECT_TRUE (gestures.begun.empty());

    processor->undoManager.undo();
    EXPECT_TRUE (rack() == before);
}

TEST_F (FloorKnobs, ABoundKnobTurnsItsHostRowInOneGestureAndOneStep)
{
    const int param = cutoffParam();
    ASSERT_GE (param, 0);
    const auto before = rack();
    const float start = plain (param);
    compiles = 0;

    const auto p = knobPoint (filter, cutoff);
    drag (p, p - juce::Point<float> (0.0f, 32.0f), 8);

    const float expected = tessarin::moduleParamFromNormalised (ModuleType::filter, cutoff,
                                                                tessarin::moduleParamToNormalised (ModuleType::filter, cutoff, start) + 0.2f);
    EXPECT_NEAR (plain (param), expected, 0.01f * expected);
    EXPECT_TRUE (rack() == before);
    EXPECT_EQ (compiles, 0); // the front's row plays it: nothing to recompile
    EXPECT_EQ (gestures.begun[param], 1);
    EXPECT_EQ (gestures.ended[param], 1);
    EXPECT_EQ (steps(), 1);
    EXPECT_TRUE (lastStep().startsWith ("FILTER  CUTOFF  ")) << lastStep();
    EXPECT_TRUE (lastStep().endsWith ("Hz")) << lastStep();

    processor->undoManager.undo();
    EXPECT_FLOAT_EQ (plain (param), start);
}

TEST_F (FloorKnobs, APressAndReleaseWithoutMovingRecordsNothing)
{
    for (const auto p : { knobPoint (vca, gain), knobPoint (filter, cutoff) })
        click (p);

    EXPECT_EQ (steps(), 0);
    EXPECT_EQ (gestures.begun[cutoffParam()], 1);
    EXPECT_EQ (gestures.ended[cutoffParam()], 1);
}

TEST_F (FloorKnobs, AFullTurnIs160PixelsAndShiftScalesIt)
{
    const auto p = knobPoint (lfo, phase);
    const struct
    {
        float up;
        bool shift;
        float reached;
    } cases[] = { { 160.0f, false, 1.0f }, { 300.0f, false, 1.0f }, { 160.0f, true, 0.2f }, { -50.0f, false, 0.0f } };

    for (const auto& c : cases)
    {
        drag (p, p - juce::Point<float> (0.0f, c.up), 5, c.shift);
        EXPECT_FLOAT_EQ (module (lfo).values[phase], c.reached) << c.up << (c.shift ? " with Shift" : "");
        processor->undoManager.undo();
    }
}

TEST_F (FloorKnobs, ABoundGestureEndsEvenWhenItsModuleVanishes)
{
    // The FILTER goes while its knob is held (a program change from MIDI, an undo): the host's
    // gesture still closes, and the step that replaced the rack keeps its own name.
    const int param = cutoffParam();
    const auto p = knobPoint (filter, cutoff);
    press (p);
    dragTo (p - juce::Point<float> (0.0f, 10.0f));

    auto without = rack();
    std::erase_if (without.patches[0].modules, [] (const auto& m) { return m.id == filter; });
    std::erase_if (without.patches[0].cables, [] (const auto& c) { return c.fromModule == filter || c.toModule == filter; });
    processor->applyRackAsStep (without, "PRESET  Somewhere");
    const float heldValue = plain (param);
    dragTo (p - juce::Point<float> (0.0f, 30.0f));
    release (p - juce::Point<float> (0.0f, 30.0f));

    EXPECT_EQ (gestures.begun[param], 1);
    EXPECT_EQ (gestures.ended[param], 1);
    EXPECT_EQ (plain (param), heldValue); // the knob is gone: the drag moves nothing
    EXPECT_EQ (lastStep(), "PRESET  Somewhere");
    EXPECT_EQ (view->dragKind, RackView::Drag::none);
}

TEST_F (FloorKnobs, AFloorClosedDuringABoundDragClosesTheHostsGesture)
{
    // The editor closes while the FILTER's knob is held: no release ever comes, and the host
    // must not stay in a gesture (touch automation would hold the row) after the floor is gone.
    const int param = cutoffParam();
    const auto p = knobPoint (filter, cutoff);
    press (p);
    dragTo (p - juce::Point<float> (0.0f, 10.0f));
    ASSERT_EQ (gestures.begun[param], 1);
    ASSERT_EQ (gestures.ended[param], 0);

    view.reset();

    EXPECT_EQ (gestures.ended[param], 1);

    // An unbound knob held at the close leaves no host gesture behind either.
    view = std::make_unique<RackView> (*processor);
    press (knobPoint (vca, gain));
    view.reset();
    EXPECT_EQ (gestures.ended[param], 1);
    EXPECT_EQ (gestures.ended.size(), gestures.begun.size());
}

TEST_F (FloorKnobs, AFloorClosedMidDragKeepsWhatTheDragDidAsOneNamedStep)
{
    // No release comes to a floor closed in the middle of a drag: what the drag changed must
    // still be one step that undo takes back, named as the release would have named it, by the
    // MORPH group the reach began in even when MORPH EDIT was switched off before the close.
    int group = -1;
    const auto title = tessarin::ui::rackfloor::boxBounds (module (vca)).getTopLeft() + juce::Point<float> (30.0f, 8.0f);
    const struct
    {
        const char* what;
        int group; // MORPH EDIT's group during the drag
        juce::Point<float> from, to;
        const char* step;
    } cases[] = {
        { "a module carried", -1, title, title + juce::Point<float> (288.0f, 208.0f), "MOVE  VCA" },
        { "an unbound knob", -1, knobPoint (vca, gain), knobPoint (vca, gain) - juce::Point<float> (0.0f, 40.0f), "VCA  GAIN  150%" },
        { "a reach", 2, knobPoint (lfo, phase), knobPoint (lfo, phase) - juce::Point<float> (0.0f, 80.0f), "MORPH 3  LFO PHASE" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        view = std::make_unique<RackView> (*processor);
        view->morphEditGroup = [&group] { return group; };
        group = c.group;
        const auto before = rack();
        const int stepsBefore = steps();

        press (c.from);
        dragTo (c.to);
        group = -1;
        view.reset();

        EXPECT_FALSE (rack() == before);
        EXPECT_EQ (steps(), stepsBefore + 1);
        EXPECT_EQ (lastStep(), c.step);
        processor->undoManager.undo();
        EXPECT_TRUE (rack() == before);
    }
}

TEST_F (FloorKnobs, AStepBegunDuringABoundDragKeepsItsName)
{
    // A program change from MIDI loads a preset while the FILTER's knob is held; the FILTER
    // stays, and the release must not rename the preset's step after the knob.
    const auto p = knobPoint (filter, cutoff);
    press (p);
    dragTo (p - juce::Point<float> (0.0f, 10.0f));
    processor->loadFactoryPreset (1);
    ASSERT_NE (patch().findModule (filter), nullptr);
    const auto presetStep = lastStep();
    ASSERT_TRUE (presetStep.startsWith ("PRESET  ")) << presetStep;
    release (p - juce::Point<float> (0.0f, 10.0f));

    EXPECT_EQ (lastStep(), presetStep);
    EXPECT_EQ (gestures.ended[cutoffParam()], gestures.begun[cutoffParam()]);
}

TEST_F (FloorKnobs, DoubleClicksGoBackToTheStart)
{
    const int param = cutoffParam();
    auto edited = rack();
    edited.patches[0].findModule (lfo)->values[phase] = 0.6f;
    processor->setRack (edited);
    processor->parameters[(size_t) param]->setValueNotifyingHost (0.9f);
    settle();

    doubleClick (knobPoint (lfo, phase));
    EXPECT_EQ (module (lfo).values[phase], 0.0f);
    EXPECT_EQ (lastStep(), "LFO  PHASE  START");

    doubleClick (knobPoint (filter, cutoff));
    EXPECT_NEAR (plain (param), paramTable()[(size_t) param].defaultValue, 0.5f);
    EXPECT_EQ (lastStep(), "FILTER  CUTOFF  START");
    EXPECT_EQ (steps(), 2);

    // A switch toggles once per press and resets nothing.
    doubleClick (knobPoint (lfo, keyReset));
    EXPECT_EQ (module (lfo).values[keyReset], 0.0f);
    EXPECT_EQ (steps(), 4);
}

TEST_F (FloorKnobs, SwitchesToggleAsSteps)
{
    click (knobPoint (lfo, keyReset));
    EXPECT_EQ (module (lfo).values[keyReset], 1.0f);
    EXPECT_EQ (lastStep(), "LFO  KEY RESET  ON");
    click (knobPoint (lfo, keyReset));
    EXPECT_EQ (module (lfo).values[keyReset], 0.0f);
    EXPECT_EQ (lastStep(), "LFO  KEY RESET  OFF");
    EXPECT_EQ (view->dragKind, RackView::Drag::none);
}

TEST_F (FloorKnobs, ChoicesPickFromTheirMenu)
{
    // Unbound: VCA CURVE, a rack step; picking the ticked entry again records nothing.
    click (knobPoint (vca, curve));
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (itemTexts (menus.back().menu), juce::StringArray ({ "VCA  CURVE", "LINEAR", "EXP" }));
    choose (2);
    EXPECT_EQ (module (vca).values[curve], 1.0f);
    EXPECT_EQ (lastStep(), "VCA  CURVE");
    click (knobPoint (vca, curve));
    for (juce::PopupMenu::MenuItemIterator it (menus.back().menu); it.next();)
        EXPECT_EQ (it.getItem().isTicked, it.getItem().text == "EXP") << it.getItem().text;
    choose (2);
    EXPECT_EQ (steps(), 1);

    // Bound: FILTER TYPE, its host row as a named step.
    const int param = processor->hostParamForKnob (0, filter, type);
    click (knobPoint (filter, type));
    choose (3);
    EXPECT_FLOAT_EQ (plain (param), 2.0f);
    EXPECT_EQ (lastStep(), "FILTER  TYPE");
    EXPECT_EQ (steps(), 2);
    click (knobPoint (filter, type));
    choose (3);
    EXPECT_EQ (steps(), 2);
    // ... and leaves no step of that name waiting for whatever changes next (a host's automation).
    processor->parameters[(size_t) cutoffParam()]->setValueNotifyingHost (0.3f);
    processor->parameterState.copyState();
    EXPECT_EQ (steps(), 2);

    // The OSC's WAVE is a choice among its MODE's names.
    click (knobPoint (osc, 1));
    const auto waves = tessarin::oscWaveNames ((int) processor->knobValue (0, osc, 0));
    EXPECT_EQ (itemTexts (menus.back().menu)[1], waves[0]);
    EXPECT_EQ (itemTexts (menus.back().menu).size(), waves.size() + 1);
}

TEST_F (FloorKnobs, MorphReachesAreDrawnAndTakenOut)
{
    int group = 2;
    view->morphEditGroup = [&group] { return group; };

    const auto before = rack();
    const auto p = knobPoint (lfo, phase);
    press (p);
    EXPECT_EQ (view->dragKind, RackView::Drag::reach);
    dragTo (p - juce::Point<float> (0.0f, 80.0f));
    EXPECT_EQ (view->hint, "MORPH 3  |  REACH +50% OF THE KNOB");
    release (p - juce::Point<float> (0.0f, 80.0f));

    ASSERT_EQ (rack().morphLinks.size(), 1u);
    EXPECT_EQ (rack().morphLinks[0], (tessarin::MorphLink { 0, lfo, phase, 2, 0.5f }));
    EXPECT_EQ (module (lfo).values[phase], 0.0f);
    EXPECT_EQ (lastStep(), "MORPH 3  LFO PHASE");
    EXPECT_EQ (steps(), 1);

    // A bound knob's reach is a rack change too: its host row stays where it is.
    const int param = cutoffParam();
    const float cutoffBefore = plain (param);
    const auto c = knobPoint (filter, cutoff);
    drag (c, c + juce::Point<float> (0.0f, 40.0f));
    EXPECT_EQ (rack().morphLinks.back(), (tessarin::MorphLink { 0, filter, cutoff, 2, -0.25f }));
    EXPECT_EQ (plain (param), cutoffBefore);
    EXPECT_TRUE (gestures.begun.empty());

    // Dragged back to nothing, the link goes and the hint says 0.
    press (c);
    dragTo (c - juce::Point<float> (0.0f, 40.0f));
    EXPECT_EQ (view->hint, "MORPH 3  |  REACH 0% OF THE KNOB");
    release (c - juce::Point<float> (0.0f, 40.0f));
    EXPECT_EQ (rack().morphLinks.size(), 1u);

    // A right press takes a knob out of the group; on a knob without a reach it does nothing.
    rightClick (p);
    EXPECT_TRUE (rack().morphLinks.empty());
    EXPECT_EQ (lastStep(), "MORPH 3  PHASE  OUT");
    EXPECT_EQ (statuses, juce::StringArray ("MORPH 3  |  THIS KNOB IS OUT OF THE GROUP"));
    const int stepsBefore = steps();
    rightClick (p);
    EXPECT_EQ (steps(), stepsBefore);

    // With MORPH EDIT on a switch still toggles and a choice still opens its menu.
    click (knobPoint (lfo, keyReset));
    EXPECT_EQ (lastStep(), "LFO  KEY RESET  ON");
    click (knobPoint (vca, curve));
    EXPECT_EQ (menus.size(), 1u);

    // Undo goes back through every step to the rack before.
    while (processor->undoManager.canUndo())
        processor->undoManager.undo();
    EXPECT_TRUE (rack() == before);

    // MORPH EDIT turned off during a reach drag: its steps are dropped.
    press (p);
    group = -1;
    dragTo (p - juce::Point<float> (0.0f, 80.0f));
    EXPECT_TRUE (rack().morphLinks.empty());
}

TEST_F (FloorKnobs, ARightPressOnABoundKnobOpensItsMidiMenu)
{
    int opened = -1;
    view->showMidiMenu = [&] (int index, juce::Component& near, std::function<void (const juce::String&)> status) {
        opened = index;
        EXPECT_EQ (&near, view.get());
        status ("MIDI  |  LEARNING");
    };
    view->morphEditGroup = [] { return 0; };

    rightClick (knobPoint (filter, cutoff));
    EXPECT_EQ (opened, cutoffParam());
    EXPECT_EQ (statuses, juce::StringArray ("MIDI  |  LEARNING"));

    opened = -1;
    rightClick (knobPoint (vca, gain));
    EXPECT_EQ (opened, -1);
}

TEST_F (FloorKnobs, HoverHints)
{
    const struct
    {
        juce::Point<float> at;
        int module, index;
        juce::String hint;
    } cases[] = {
        { inPoint (filter, 0), filter, -1, "FILTER  IN  (IN)  |  2 CABLES  |  CLICK: AMOUNT, MUTE, PULL" },
        { inPoint (vca, 1), vca, -1, "VCA  CTRL  (IN)  |  1 CABLE  |  CLICK: AMOUNT, MUTE, PULL" },
        { outPoint (osc, 0), osc, -1, "OSC  OUT  (OUT)  |  DRAG IT TO AN INPUT" },
        { knobPoint (vca, gain), vca, gain, "VCA  GAIN  100%" },
        { knobPoint (lfo, 3), lfo, 3, "LFO  AMOUNT  " + view->knobValueText (module (lfo), 3) + "  |  THE FRONT PANEL'S KNOB" },
        { knobPoint (osc, 4), osc, 4,
          "OSC  SHAPE  " + view->knobValueText (module (osc), 4) + "  |  "
              + juce::String (tessarin::moduleParamSpec (ModuleType::osc, 4).help) + "  |  THE FRONT PANEL'S KNOB" },
        { titlePoint (vca) + juce::Point<float> (0.0f, 70.0f), vca, -1, tessarin::moduleCatalogue (ModuleType::vca).help },
        { { 700.0f, 380.0f }, -1, -1, "" },
    };

    for (const auto& c : cases)
    {
        hover (c.at);
        EXPECT_EQ (view->hoverModule, c.module) << c.hint;
        EXPECT_EQ (view->hoverIndex, c.index) << c.hint;
        EXPECT_EQ (view->hint, c.hint);
    }
}
