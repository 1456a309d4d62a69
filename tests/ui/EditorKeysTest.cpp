// The keyboard: the shortcut table, undo and redo, the page keys, and the Escape chain's order.

#include "EditorTestSupport.h"

#include "ui/editor/EditorKeys.h"
#include "ui/editor/EditorLayout.h"
#include "pad/PadPanelTestRig.h"

#include <functional>

using namespace vyra;
using namespace vyra::corvessa::editor;
using namespace vyra::test;

namespace
{
juce::KeyPress key (int code, int mods = 0) { return juce::KeyPress (code, juce::ModifierKeys (mods), 0); }
constexpr int ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier, alt = juce::ModifierKeys::altModifier;
} // namespace

TEST (EditorKeys, TheShortcutTable)
{
    const struct
    {
        const char* what;
        juce::KeyPress press;
        bool layerPage;
        KeyAction action;
        int page;
    } cases[] = {
        { "escape", key (juce::KeyPress::escapeKey), false, KeyAction::escape, -1 },
        { "shift escape", key (juce::KeyPress::escapeKey, shift), false, KeyAction::none, -1 },
        { "ctrl z", key ('Z', ctrl), false, KeyAction::undo, -1 },
        { "ctrl z lower case", key ('z', ctrl), false, KeyAction::undo, -1 },
        { "ctrl shift z", key ('Z', ctrl | shift), false, KeyAction::redo, -1 },
        { "ctrl y", key ('y', ctrl), false, KeyAction::redo, -1 },
        { "ctrl alt z", key ('Z', ctrl | alt), false, KeyAction::none, -1 },
        { "plain z", key ('Z'), false, KeyAction::none, -1 },
        { "ctrl 0", key ('0', ctrl), true, KeyAction::page, -1 },
        { "ctrl 4", key ('4', ctrl), false, KeyAction::page, 3 },
        { "ctrl 5", key ('5', ctrl), false, KeyAction::none, -1 },
        { "tab on a layer page", key (juce::KeyPress::tabKey), true, KeyAction::swapFloor, -1 },
        { "tab on THE TALVEN page", key (juce::KeyPress::tabKey), false, KeyAction::none, -1 },
    };
    for (const auto& c : cases)
    {
        const auto match = matchEditorKey (c.press, c.layerPage);
        EXPECT_EQ (match.action, c.action) << c.what;
        if (c.action == KeyAction::page)
        {
            EXPECT_EQ (match.page, c.page) << c.what;
        }
    }
}

TEST_F (EditorTest, UndoRedoAndThePageKeys)
{
    auto& e = open();
    processor.undoManager.clearUndoHistory();
    processor.undoManager.beginNewTransaction ("SWING");
    setPlain (pidx::swing, 50.0f);
    const float moved = plain (pidx::swing);

    EXPECT_TRUE (e.keyPressed (key ('Z', ctrl)));
    EXPECT_NE (plain (pidx::swing), moved);
    EXPECT_TRUE (e.keyPressed (key ('Y', ctrl)));
    EXPECT_FLOAT_EQ (plain (pidx::swing), moved);

    EXPECT_TRUE (e.keyPressed (key ('3', ctrl)));
    EXPECT_EQ (e.currentPage, 2);
    EXPECT_TRUE (e.keyPressed (key (juce::KeyPress::tabKey)));
    EXPECT_TRUE (e.floorShown);
    EXPECT_TRUE (e.keyPressed (key ('0', ctrl)));
    EXPECT_EQ (e.currentPage, -1);
    EXPECT_FALSE (e.keyPressed (key (juce::KeyPress::tabKey)));
    EXPECT_FALSE (e.keyPressed (key ('Q')));
}

TEST_F (EditorTest, EscapeDoesTheFirstThingThatApplies)
{
    auto& e = open();
    e.tools.makeHistoryPanel = [] { return std::make_unique<juce::Component>(); };

    // Learning armed with HISTORY open: only learning is cancelled.
    e.toggleHistory();
    ASSERT_NE (e.historyPanel, nullptr);
    EXPECT_TRUE (e.historyKey.getToggleState());
    processor.midiMap->learnTarget.store (314);
    EXPECT_TRUE (e.keyPressed (key (juce::KeyPress::escapeKey)));
    EXPECT_EQ (processor.midiMap->learnTarget.load(), -1);
    EXPECT_EQ (e.statusText, "MIDI LEARN CANCELLED");
    EXPECT_NE (e.historyPanel, nullptr);

    // The RANDOM dock goes before HISTORY.
    e.toggleRandomDock();
    ASSERT_NE (e.docks.getRandomDock(), nullptr);
    e.keyPressed (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (e.docks.getRandomDock(), nullptr);
    EXPECT_FALSE (e.randomKey.getToggleState());
    EXPECT_NE (e.historyPanel, nullptr);
    e.keyPressed (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (e.historyPanel, nullptr);
    EXPECT_FALSE (e.historyKey.getToggleState());

    // Nothing open and HOLD on: HOLD lets go, as one named step.
    setPlain (pidx::hold, 1.0f);
    processor.parameterState.copyState();
    processor.undoManager.clearUndoHistory();
    e.keyPressed (key (juce::KeyPress::escapeKey));
    EXPECT_LT (processor.rawValues[pidx::hold]->load(), 0.5f);
    EXPECT_EQ (e.statusText, "HOLD  |  LET GO  |  THE NOTES ARE RELEASED");
    ASSERT_EQ (processor.undoManager.getUndoDescriptions().size(), 1);
    EXPECT_EQ (historyStepLabel (processor.undoManager.getUndoDescriptions()[0]), "HOLD  OFF");

    // With HOLD off it does nothing, but is still used.
    e.showHint ("");
    EXPECT_TRUE (e.keyPressed (key (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (e.statusText.isEmpty());
}

TEST_F (EditorTest, ThePadPanelClosesTheDocksAndTheToggleKeysLight)
{
    auto& e = open();

    // The docks sit at the layout's places for their chips (RANDOM 15, RESET 17).
    e.onRandomKey();
    ASSERT_NE (e.docks.getRandomDock(), nullptr);
    EXPECT_TRUE (e.randomKey.getToggleState());
    EXPECT_EQ (e.docks.getRandomDock()->getBounds(), dockBounds ((int) e.docks.getRandomDock()->chips.size()));
    EXPECT_EQ (e.layout.panels.randomDock, e.docks.getRandomDock()->getBounds());
    e.onResetKey();
    ASSERT_NE (e.docks.getResetDock(), nullptr);
    EXPECT_EQ (e.docks.getResetDock()->getBounds(), juce::Rectangle<int> (24, 894, 716, 206));
    EXPECT_EQ (e.docks.getResetDock()->getParentComponent(), &e.content);
    e.toggleVyraPad();
    EXPECT_EQ (e.docks.getResetDock(), nullptr);
    EXPECT_EQ (e.docks.getRandomDock(), nullptr);
    ASSERT_NE (e.padOpener->getPanel(), nullptr);
    EXPECT_TRUE (e.padKey.getToggleState());
    EXPECT_EQ (e.padOpener->getPanel()->getBounds(), juce::Rectangle<int> (250, 800, 700, 300));
    // The newest panel lies above every other child.
    EXPECT_EQ (e.content.getChildComponent (e.content.getNumChildComponents() - 1), e.padOpener->getPanel());
    e.onPadKey();
    EXPECT_EQ (e.padOpener->getPanel(), nullptr);
    EXPECT_FALSE (e.padKey.getToggleState());

    // Without a factory a key opens nothing.
    e.tools.makeHistoryPanel = nullptr;
    e.onHistoryKey();
    EXPECT_EQ (e.historyPanel, nullptr);
    EXPECT_FALSE (e.historyKey.getToggleState());
}

TEST_F (EditorTest, OnScreenReturnAfterAClickPressesNoKeyAgain)
{
    // On screen a press used to give the keyboard focus to the key pressed, and a focused key
    // takes Return as a press of itself: after a click on HEAT, Return turned it off again;
    // after UNDO, Return undid once more. A click leaves the focus where it was.
    padtest::ignoreXErrors();
    auto& e = open();
    e.addToDesktop (0);
    e.setVisible (true);
    auto* peer = e.getPeer();
    ASSERT_NE (peer, nullptr);

    juce::Button* heat = nullptr;
    std::function<void (juce::Component&)> find = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->isShowing()
                                                                    && (int) button->getProperties().getWithDefault ("midiTarget", -1) == pidx::heatOn)
                heat = button;
            find (*child);
        }
    };
    find (e);
    ASSERT_NE (heat, nullptr);
    int undos = 0;
    e.undoKey.onClick = [&undos] { ++undos; };

    const auto click = [&] (juce::Component& key) {
        const auto at = e.getLocalPoint (&key, key.getLocalBounds().getCentre()).toFloat();
        for (const auto buttons : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
            pointerThroughPeer (*peer, at, buttons);
    };

    const float heatBefore = plain (pidx::heatOn);
    click (*heat);
    EXPECT_NE (plain (pidx::heatOn), heatBefore) << "the click did not reach HEAT";
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (20); // a key takes Return as a click posted to itself
    EXPECT_NE (plain (pidx::heatOn), heatBefore) << "Return pressed HEAT again";

    click (e.undoKey);
    ASSERT_EQ (undos, 1);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (20);
    EXPECT_EQ (undos, 1) << "Return pressed UNDO again";
    e.removeFromDesktop();
}

TEST_F (EditorTest, ArrowKeysStepAChoiceBoxFromTheItemSetWhileItShowsTheOneHeard)
{
    // While audio plays, a box shows the item heard (a lane may move the choice) in its text;
    // the framework's own stepping starts from the item whose text the box shows, and with the
    // heard text there it found none: Right jumped to the first item, Left did nothing.
    padtest::ignoreXErrors();
    auto& e = open();
    e.addToDesktop (0);
    e.setVisible (true);
    juce::ComboBox* box = nullptr;
    std::function<void (juce::Component&)> find = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (auto* b = dynamic_cast<juce::ComboBox*> (child); b != nullptr && (int) b->getProperties().getWithDefault ("midiTarget", -1) == pidx::lfo2Rate)
                box = b;
            find (*child);
        }
    };
    find (e);
    ASSERT_NE (box, nullptr);
    ASSERT_GE (box->getNumItems(), 12);

    const struct
    {
        int keyCode;
        float heard; // a choice index; < 0: audio is not live
        float expected;
    } cases[] = {
        { juce::KeyPress::rightKey, 5.0f, 11.0f },
        { juce::KeyPress::downKey, 5.0f, 11.0f },
        { juce::KeyPress::leftKey, 5.0f, 9.0f },
        { juce::KeyPress::upKey, 5.0f, 9.0f },
        { juce::KeyPress::rightKey, -1.0f, 11.0f },
        { juce::KeyPress::leftKey, -1.0f, 9.0f },
    };
    for (const auto& c : cases)
    {
        setPlain (pidx::lfo2Rate, 10.0f);
        pumpMessages (5);
        processor.heardValues[(size_t) pidx::lfo2Rate].store (c.heard < 0.0f ? 10.0f : c.heard);
        if (c.heard < 0.0f)
            processor.lastCallbackMs.store (nowMs - 5000);
        else
            audioPlayed();
        e.timerCallback();
        ASSERT_EQ (box->getText(), box->getItemText (c.heard < 0.0f ? 10 : (int) c.heard));

        box->grabKeyboardFocus();
        ASSERT_TRUE (box->hasKeyboardFocus (false));
        e.getPeer()->handleKeyPress (juce::KeyPress (c.keyCode));
        pumpMessages (5);
        EXPECT_EQ (plain (pidx::lfo2Rate), c.expected) << juce::KeyPress (c.keyCode).getTextDescription() << " heard " << c.heard;
    }

    // A box the player cannot see changes nothing, should the keys still reach it (a closing
    // pop-up may hand the focus back to a box on a page since hidden).
    setPlain (pidx::lfo2Rate, 10.0f);
    pumpMessages (5);
    box->setVisible (false);
    EXPECT_TRUE (e.boxChoices.keyPressed (juce::KeyPress (juce::KeyPress::rightKey), box));
    pumpMessages (5);
    EXPECT_EQ (plain (pidx::lfo2Rate), 10.0f);
    box->setVisible (true);
    e.removeFromDesktop();
}
