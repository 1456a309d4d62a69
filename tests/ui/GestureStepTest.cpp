// Every ordinary press is one undo step named after what it changed; presses on the views that
// name their own steps open no transaction of the editor's; right clicks reach the menus.

#include "EditorTestSupport.h"

#include "params/ParamTable.h"
#include "ui/editor/EditorText.h"

using namespace vyra;
using namespace vyra::test;

namespace
{
/** A view that, like the VAIVÉN strip, opens and names its own undo step at the press. */
struct SelfNamingView : juce::Component
{
    explicit SelfNamingView (VyraCorvessaProcessor& p) : processor (p) {}
    void mouseDown (const juce::MouseEvent&) override
    {
        processor.parameterState.copyState();
        processor.undoManager.beginNewTransaction (makeHistoryStepName (name));
    }
    VyraCorvessaProcessor& processor;
    juce::String name = vyra::corvessa::editor::vaivenWord() + "  A > B";
};

juce::StringArray stepLabels (VyraCorvessaProcessor& p)
{
    juce::StringArray labels;
    for (const auto& name : p.undoManager.getUndoDescriptions())
        labels.add (historyStepLabel (name));
    return labels;
}

const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
} // namespace

class Gestures : public EditorTest
{
protected:
    void press (juce::Component& on, juce::ModifierKeys mods = leftButton)
    {
        const juce::Point<float> at (2.0f, 2.0f);
        on.mouseDown (mouseAt (on, at, at, mods)); // the component's own handler runs first
        editor->mouseDown (mouseAt (on, at, at, mods));
    }

    void release (juce::Component& on)
    {
        const juce::Point<float> at (2.0f, 2.0f);
        editor->mouseUp (mouseAt (on, at, at));
    }

    void move (int index, float plainValue)
    {
        auto* parameter = processor.parameters[(size_t) index];
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        parameter->endChangeGesture();
    }

    juce::String textOf (int index, float plainValue)
    {
        auto* parameter = processor.parameters[(size_t) index];
        return parameter->getText (parameter->convertTo0to1 (plainValue), 24).trim();
    }
};

TEST_F (Gestures, APressIsOneStepNamedAfterWhatChanged)
{
    auto& e = open();
    setPlain (pidx::osc1Level, 0.5f);
    setPlain (pidx::heatOn, 1.0f);
    processor.parameterState.copyState();
    processor.undoManager.clearUndoHistory();

    const auto levelText = "LEVEL 1  " + textOf (pidx::osc1Level, 0.5f) + " > " + textOf (pidx::osc1Level, 0.7f);
    ASSERT_TRUE (levelText.contains ("%") || levelText.containsAnyOf ("0123456789"));

    const struct
    {
        const char* what;
        std::function<void()> gesture;
        juce::String label; // empty: no step
    } cases[] = {
        { "one knob", [&] { move (pidx::osc1Level, 0.7f); }, levelText },
        { "two at once", [&] { move (pidx::resonance, 0.6f); move (pidx::cutoff, 2000.0f); }, "CUTOFF + 1 MORE" },
        { "a switch flipped and back, both recorded", [&] {
             move (pidx::heatOn, 0.0f);
             processor.parameterState.copyState();
             move (pidx::heatOn, 1.0f);
         },
          "CHANGE" },
        // JUCE 7 records a parameter change only when the tree is flushed: a flip and back in
        // between records nothing, and so leaves no step.
        { "a switch flipped and back, nothing recorded", [&] { move (pidx::heatOn, 0.0f); move (pidx::heatOn, 1.0f); }, "" },
        { "nothing moved", [] {}, "" },
    };
    for (const auto& c : cases)
    {
        const int before = stepLabels (processor).size();
        press (e.content);
        c.gesture();
        release (e.content);
        const auto labels = stepLabels (processor);
        if (c.label.isEmpty())
        {
            EXPECT_EQ (labels.size(), before) << c.what;
            continue;
        }
        ASSERT_EQ (labels.size(), before + 1) << c.what;
        EXPECT_EQ (labels[0], c.label) << c.what;
    }
}

TEST_F (Gestures, AChangeThatArrivesAfterTheReleaseIsNamedLater)
{
    auto& e = open();
    processor.undoManager.clearUndoHistory();
    press (e.content);
    release (e.content);
    move (pidx::swing, 0.6f * paramTable()[pidx::swing].maximum);
    pumpMessages (400);
    processor.parameterState.copyState();
    ASSERT_EQ (stepLabels (processor).size(), 1);
    EXPECT_TRUE (stepLabels (processor)[0].startsWith ("SWING  "));

    // A second press within the 300 ms cancels the first release's later naming.
    press (e.content);
    release (e.content);
    press (e.content);
    move (pidx::swing, 0.2f * paramTable()[pidx::swing].maximum);
    pumpMessages (400);
    processor.parameterState.copyState();
    EXPECT_TRUE (processor.undoManager.getCurrentTransactionName().isEmpty()) << processor.undoManager.getCurrentTransactionName();
    release (e.content);
    EXPECT_TRUE (stepLabels (processor)[0].startsWith ("SWING  "));
    EXPECT_EQ (stepLabels (processor).size(), 2);
}

TEST_F (Gestures, AChoiceFromABoxIsOneStepNamedAfterIt)
{
    auto& e = open();
    auto& box = e.talvenPage.poles;
    processor.undoManager.clearUndoHistory();

    // The editor's part of a press on the box (the box's own would open its pop-up for real).
    const juce::Point<float> at (2.0f, 2.0f);
    const auto pressBox = [&] { e.mouseDown (mouseAt (box, at, at, leftButton)); };
    const auto releaseBox = [&] { e.mouseUp (mouseAt (box, at, at)); };
    const auto pick = [&] {
        // As the box's pop-up answers: the item, then the box's change message.
        box.setSelectedItemIndex ((box.getSelectedItemIndex() + 1) % box.getNumItems(), juce::sendNotificationSync);
    };
    const struct
    {
        const char* what;
        std::function<void()> gesture;
    } cases[] = {
        // The pop-up stays open after a click: the choice comes long after the release.
        { "picked from the pop-up after the release", [&] { pressBox(); releaseBox(); pumpMessages (400); pick(); } },
        { "dragged onto an item before the release", [&] { pressBox(); pick(); releaseBox(); } },
        { "stepped with an arrow key", [&] { pick(); } },
    };
    for (const auto& c : cases)
    {
        const int before = stepLabels (processor).size();
        const float was = plain (pidx::poles);
        c.gesture();
        pumpMessages (50);
        processor.parameterState.copyState();
        const auto labels = stepLabels (processor);
        ASSERT_EQ (labels.size(), before + 1) << c.what;
        EXPECT_EQ (labels[0], "POLES  " + textOf (pidx::poles, was) + " > " + textOf (pidx::poles, plain (pidx::poles))) << c.what;
    }

    // A box following its parameter (a host, an undo) is no choice of the player's: every
    // bound box, moved to its other end from outside, makes no step.
    const auto labels = stepLabels (processor);
    for (const auto& [bound, index] : e.bindings.heardChoices)
    {
        auto* parameter = processor.parameters[(size_t) index];
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    }
    pumpMessages (50);
    processor.parameterState.copyState();
    EXPECT_EQ (stepLabels (processor), labels);
}

TEST_F (Gestures, EveryBoundBoxMakesAPickAStepOfItsOwn)
{
    // Whichever page or builder binds a box (THE TALVEN's WAVE 3 and 4 TABLE come from a
    // builder of the bindings), a pick from it is one step named after its parameter.
    auto& e = open();
    std::vector<juce::ComboBox*> boxes;
    std::function<void (juce::Component&)> find = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (auto* box = dynamic_cast<juce::ComboBox*> (child); box != nullptr && box->getProperties().contains ("midiTarget"))
                boxes.push_back (box);
            find (*child);
        }
    };
    find (e.content);
    ASSERT_GE (boxes.size(), 40u);

    for (auto* box : boxes)
    {
        const int index = box->getProperties()["midiTarget"];
        auto* parameter = processor.parameters[(size_t) index];
        const int before = stepLabels (processor).size();
        const int next = (vyra::corvessa::editor::attachedItem (*box, *parameter) + 1) % box->getNumItems();
        box->setSelectedItemIndex (next, juce::sendNotificationSync);
        pumpMessages (20);
        processor.parameterState.copyState();
        const auto labels = stepLabels (processor);
        ASSERT_EQ (labels.size(), before + 1) << parameter->getName (64);
        EXPECT_TRUE (labels[0].startsWith (parameter->getName (64) + "  ") && labels[0].contains (" > ")) << labels[0];
    }
}

TEST_F (Gestures, ViewsThatNameTheirOwnStepsKeepOneNamedStep)
{
    using Slot = VyraCorvessaEditor::ViewSlot;
    float position = 0.1f;
    for (auto slot : { Slot::vaivenStrip, Slot::layerFront, Slot::keysStrip, Slot::floor })
    {
        position += 0.2f;
        auto& view = make<SelfNamingView> (processor);
        auto& e = open();
        e.plugView (slot, view);
        processor.undoManager.clearUndoHistory();

        press (view);
        move (pidx::vaivenPos, position);
        release (view);
        const auto labels = stepLabels (processor);
        ASSERT_EQ (labels.size(), 1) << (int) slot;
        EXPECT_EQ (labels[0], view.name) << (int) slot;
        editor.reset();
    }
}

TEST_F (Gestures, RightClicksReachTheirMenusAndNeverMoveAnything)
{
    auto& knob = make<vyra::corvessa::ui::Learnable<juce::Slider>>();
    auto& variation = make<juce::TextButton> ("3");
    auto& unlearnable = make<juce::TextButton> ("X");
    auto& e = open();
    e.attachSlider (knob, pidx::cutoff, "CUTOFF", "", "text");
    e.content.addAndMakeVisible (variation);
    e.content.addAndMakeVisible (unlearnable);
    unlearnable.getProperties().set ("midiTarget", -1);
    e.variationKeys = { nullptr, nullptr, &variation };

    int midiTarget = -2, variationSlot = -2, moduleMenus = 0;
    e.tools.showMidiMenu = [&] (int target, juce::Component*) { midiTarget = target; };
    e.tools.showVariationMenu = [&] (int slot) { variationSlot = slot; };
    e.tools.showModuleMenu = [&] (juce::Point<int>) { ++moduleMenus; return true; };

    const int gestures = e.gestureCount;
    press (knob, rightButton);
    EXPECT_EQ (midiTarget, pidx::cutoff);
    press (e.randomKey, rightButton);
    EXPECT_EQ (midiTarget, 100000);
    press (variation, rightButton);
    EXPECT_EQ (variationSlot, 2);
    press (e.content, rightButton);
    EXPECT_EQ (moduleMenus, 1);
    EXPECT_EQ (e.gestureCount, gestures); // none of these was an ordinary press

    // A negative target opens nothing and goes on as an ordinary press; so does the background
    // of a layer page.
    midiTarget = -2;
    press (unlearnable, rightButton);
    EXPECT_EQ (midiTarget, -2);
    EXPECT_EQ (e.gestureCount, gestures + 1);
    e.selectPage (1);
    press (e.content, rightButton);
    EXPECT_EQ (moduleMenus, 1);
    EXPECT_EQ (e.gestureCount, gestures + 2);
}

TEST_F (Gestures, AFerryDragOnTheStripIsOneStepWithTheStripsName)
{
    auto& e = open();
    auto& strip = e.vaivenStrip;
    processor.undoManager.clearUndoHistory();

    const juce::Point<float> down (20.0f, 40.0f), along (200.0f, 40.0f);
    strip.mouseDown (mouseAt (strip, down, down));
    e.mouseDown (mouseAt (strip, down, down));
    strip.mouseDrag (mouseAt (strip, along, down));
    strip.mouseUp (mouseAt (strip, along, down));
    e.mouseUp (mouseAt (strip, along, down));
    pumpMessages (350);

    const auto labels = stepLabels (processor);
    ASSERT_EQ (labels.size(), 1);
    EXPECT_EQ (labels[0], vyra::corvessa::editor::vaivenWord() + "  THE FERRY");
    EXPECT_GT (plain (pidx::vaivenPos), 0.0f);
}

TEST_F (Gestures, MorphEditDragsSetHowFarTheGroupReachesAKnob)
{
    const int cutoff = pidx::windRow (0, 23); // NORTE CUTOFF, bound to the FILTER's cutoff
    auto& knob = make<juce::Slider>();
    auto& e = open();
    e.attachSlider (knob, cutoff, "CUTOFF", "", "text");
    knob.setBounds (548, 382, 56, 56);
    e.morphEdit.knobs = { { &knob, cutoff } };
    e.morphEdit.group = 2;
    e.selectPage (0);
    e.morphEdit.on = true;
    processor.undoManager.clearUndoHistory();
    const auto rackBefore = processor.rack;

    const auto drag = [&] (float dy, juce::ModifierKeys extra) {
        const juce::Point<float> down (576.0f, 410.0f), to (576.0f, 410.0f - dy);
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra.getRawFlags());
        e.mouseDown (mouseAt (e.content, down, down, mods));
        e.mouseDrag (mouseAt (e.content, to, down, mods));
        return processor.morphRangeForHostParam (cutoff, 2);
    };

    const struct
    {
        float dy;
        int mods;
        float reach;
        const char* status;
    } cases[] = {
        { 80.0f, 0, 0.5f, "REACH +50% OF THE KNOB" },
        { 160.0f, juce::ModifierKeys::shiftModifier, 0.7f, "REACH +70% OF THE KNOB" },
        { 400.0f, 0, 1.0f, "REACH +100% OF THE KNOB" },
        { -480.0f, 0, -1.0f, "REACH -100% OF THE KNOB" },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (drag (c.dy, juce::ModifierKeys (c.mods)), c.reach, 1.0e-5f) << c.dy;
        EXPECT_TRUE (e.statusText.startsWith ("MORPH 3  |  NORTE CUTOFF  |  ")) << e.statusText;
        EXPECT_TRUE (e.statusText.endsWith (c.status)) << e.statusText;
        e.mouseUp (mouseAt (e.content, { 576.0f, 410.0f }, { 576.0f, 410.0f }));
    }

    // Each drag is one rack step named after the group and the knob; the knob itself never moved.
    const auto labels = stepLabels (processor);
    ASSERT_EQ (labels.size(), 4);
    EXPECT_EQ (labels[0], "MORPH 3  NORTE CUTOFF");
    for (int k = 0; k < 4; ++k)
        processor.undoManager.undo();
    EXPECT_TRUE (processor.rack == rackBefore);
    EXPECT_EQ (e.gestureCount, 0);

    // With MORPH EDIT off the same press is an ordinary one.
    e.morphEdit.on = false;
    e.mouseDown (mouseAt (e.content, { 576.0f, 410.0f }, { 576.0f, 410.0f }));
    EXPECT_EQ (e.gestureCount, 1);
    EXPECT_FALSE (e.morphEdit.dragsLayerKnob());
}

TEST_F (Gestures, AReachDragAfterAnUndoMidDragUndoesOnlyItsOwnReach)
{
    // A MORPH reach drawn on a layer front, an UNDO (of an earlier rack step) pressed while the
    // button is down, the drag carried on: the drag's step holds only the reach drawn after the
    // UNDO, so undoing it keeps the earlier step undone and leaves the redo alone.
    const int cutoff = pidx::windRow (0, 23);
    auto& knob = make<juce::Slider>();
    auto& e = open();
    e.attachSlider (knob, cutoff, "CUTOFF", "", "text");
    knob.setBounds (548, 382, 56, 56);
    e.morphEdit.knobs = { { &knob, cutoff } };
    e.morphEdit.group = 2;
    e.selectPage (0);
    e.morphEdit.on = true;
    processor.undoManager.clearUndoHistory();

    auto moved = processor.rack;
    moved.patches[0].modules[0].x += 1.0f;
    processor.applyRackAsStep (moved, "EARLIER");
    const juce::Point<float> down (576.0f, 410.0f);
    for (const bool dragsOn : { false, true })
    {
        SCOPED_TRACE (dragsOn);
        e.mouseDown (mouseAt (e.content, down, down));
        e.mouseDrag (mouseAt (e.content, down - juce::Point<float> (0.0f, 40.0f), down));
        e.onUndoKey();
        const auto afterUndo = processor.rack;
        const int steps = processor.undoManager.getUndoDescriptions().size();
        if (dragsOn)
            e.mouseDrag (mouseAt (e.content, down - juce::Point<float> (0.0f, 80.0f), down));
        e.mouseUp (mouseAt (e.content, down, down));

        EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), steps + (dragsOn ? 1 : 0));
        if (dragsOn)
        {
            EXPECT_NEAR (processor.morphRangeForHostParam (cutoff, 2), 0.5f, 1.0e-5f);
            processor.undoManager.undo();
        }
        EXPECT_TRUE (processor.rack == afterUndo);
        processor.undoManager.redo(); // the earlier step again, for the second round
    }
}

TEST_F (Gestures, AClickOnASliderThatJumpsToItIsAStepOfItsOwn)
{
    auto& e = open();
    setPlain (pidx::vaivenPad, 1.0f);
    e.timerCallback();
    auto& padX = e.talvenPage.padX;
    ASSERT_TRUE (padX.isVisible());
    padX.setPopupDisplayEnabled (false, false, nullptr); // its value bubble would need a window
    processor.parameterState.copyState();
    processor.undoManager.clearUndoHistory();

    // The step before: SWING moved by an ordinary press.
    const float swung = 0.6f * paramTable()[pidx::swing].maximum;
    press (e.content);
    move (pidx::swing, swung);
    release (e.content);
    const float padXBefore = plain (pidx::vaivenPadX);

    // A click near PAD X's right end: the slider jumps there in its own mouseDown, before the
    // editor's listener hears of the press.
    const juce::Point<float> at ((float) padX.getWidth() - 3.0f, (float) padX.getHeight() * 0.5f);
    padX.mouseDown (mouseAt (padX, at, at));
    editor->mouseDown (mouseAt (padX, at, at));
    padX.mouseUp (mouseAt (padX, at, at));
    editor->mouseUp (mouseAt (padX, at, at));
    ASSERT_GT (plain (pidx::vaivenPadX), padXBefore + 0.3f);
    processor.parameterState.copyState();

    const auto labels = stepLabels (processor);
    ASSERT_EQ (labels.size(), 2) << labels.joinIntoString (" | ");
    EXPECT_TRUE (labels[0].startsWith (paramTable()[pidx::vaivenPadX].name)) << labels[0];
    EXPECT_TRUE (labels[1].startsWith ("SWING  ")) << labels[1];

    processor.undoManager.undo();
    EXPECT_NEAR (plain (pidx::vaivenPadX), padXBefore, 1.0e-4f);
    EXPECT_NEAR (plain (pidx::swing), swung, 1.0e-3f);
}

TEST_F (Gestures, AnEditorClosedWhileAKnobIsHeldEndsTheHostsGesture)
{
    // The window closes under the mouse while CUTOFF's knob is dragged: no release comes, and
    // a host that saw the gesture begin would keep the row touched.
    HostGestures gestures { processor };

    auto& e = open();
    juce::Slider* cutoff = nullptr;
    for (const auto& [knob, index] : e.bindings.heardKnobs)
        if (index == pidx::cutoff)
            cutoff = knob;
    ASSERT_NE (cutoff, nullptr);
    cutoff->setPopupDisplayEnabled (false, false, nullptr); // its value bubble would need a window
    const juce::Point<float> down (4.0f, 4.0f), up (4.0f, 1.0f);
    cutoff->mouseDown (mouseAt (*cutoff, down, down));
    cutoff->mouseDrag (mouseAt (*cutoff, up, down));
    ASSERT_EQ (gestures.begun[pidx::cutoff], 1);
    ASSERT_EQ (gestures.ended[pidx::cutoff], 0);

    editor.reset();
    EXPECT_EQ (gestures.ended[pidx::cutoff], 1);
}
