// The tools as the editor reaches them: the top bar's preset, arrow and MIDI keys, a control's
// right click, a right click on a key without a menu of its own (nothing happens), and the
// HISTORY key with its panel's place, lit key, jumps on the status line and its close a
// message-loop turn later.

#include "EditorTestSupport.h"
#include "ToolTestSupport.h"

#include "presets/FactoryBank.h"
#include "ui/tools/HistoryPanel.h"
#include "ui/views/look/Learnable.h"

using namespace vyra;
using namespace vyra::test;

TEST_F (EditorTest, TheTopBarKeysReachTheirTools)
{
    CaughtMenus menus;
    auto& e = open();

    e.onPresetKey();
    ASSERT_EQ (menus.shown.size(), 1u);
    EXPECT_EQ (menus.shown[0].anchor, &e.presetKey);
    menus.shown[0].answer (6);
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_EQ (e.statusText, "PRESET  |  " + factoryBank()[5].name.toUpperCase() + "  |  UNDO BRINGS BACK WHAT YOU HAD");

    e.onNextPresetKey();
    EXPECT_EQ (processor.getCurrentProgram(), 6);
    e.onPreviousPresetKey();
    e.onPreviousPresetKey();
    EXPECT_EQ (processor.getCurrentProgram(), 4);

    e.onMidiKey();
    ASSERT_EQ (menus.shown.size(), 2u);
    EXPECT_EQ (menus.shown[1].anchor, &e.midiKey);
    menus.shown[1].answer (1005);
    EXPECT_EQ (processor.channel.load(), 5);
    EXPECT_TRUE (e.statusText.startsWith ("MIDI  |  CHANNEL 5"));
}

TEST_F (EditorTest, ARightClickOpensTheControlsMidiMenu)
{
    CaughtMenus menus;
    auto& knob = make<corvessa::ui::Learnable<juce::Slider>>();
    auto& e = open();
    e.attachSlider (knob, pidx::resonance, "RESONANCE", "", "text");

    const juce::Point<float> at (2.0f, 2.0f);
    const auto right = mouseAt (knob, at, at, juce::ModifierKeys::rightButtonModifier);
    knob.mouseDown (right);
    e.mouseDown (right);
    ASSERT_EQ (menus.shown.size(), 1u);
    EXPECT_EQ (menus.shown[0].anchor, &knob);
    EXPECT_EQ (menuRows (menus.shown[0].menu)[0].text, "RESONANCE  |  LAS VETAS");

    menus.shown[0].answer (1);
    EXPECT_EQ (processor.midiMap->learnTarget.load(), pidx::resonance);
    EXPECT_EQ (e.statusText, "MIDI LEARN  |  RESONANCE  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER");

    // SEND TO LANE from the same menu shows the lane it filled.
    e.selectLane (0);
    menus.shown[0].answer (12);
    EXPECT_EQ (e.selectedLane, 2);
    EXPECT_TRUE (e.statusText.startsWith ("LANE 3  >  RESONANCE"));
}

TEST_F (EditorTest, ARightClickOnAKeyWithoutAMenuChangesNothingWhereALeftClickActs)
{
    auto& e = open();
    e.selectPage (-1); // REC and KEEP show on THE TALVEN's page
    int presetMenus = 0, saves = 0, midiLinks = 0;
    e.tools.showPresetMenu = [&] { ++presetMenus; };
    e.tools.savePreset = [&] { ++saves; };
    e.tools.showMidiLinks = [&] { ++midiLinks; };
    e.onHistoryKey();
    auto* history = dynamic_cast<corvessa::ui::HistoryPanel*> (e.historyPanel.get());
    ASSERT_NE (history, nullptr);

    // Everything these keys can change, in one line (a panel closes a message-loop turn later).
    const auto state = [&] {
        pumpMessages (20);
        processor.parameterState.copyState();
        juce::String s;
        s << "menus " << presetMenus << " saves " << saves << " links " << midiLinks << " pad " << (int) e.padKey.getToggleState()
          << " history " << (int) (e.historyPanel != nullptr) << " rec " << processor.vetaRec.recLane << " status "
          << e.statusText << " steps " << processor.undoManager.getUndoDescriptions().joinIntoString ("/");
        return s;
    };

    const struct
    {
        const char* what;
        juce::Button& key;
    } keys[] = {
        { "PRESETS", e.presetKey },
        { "SAVE", e.saveKey },
        { "MIDI", e.midiKey },
        { "REC", e.recKey },
        { "KEEP", e.talvenPage.keepKey },
        { "pad", e.padKey },
        { "HISTORY's CLOSE", history->closeButton }, // last: its left click closes the panel
    };

    const auto click = [&e] (juce::Component& key, juce::ModifierKeys mods) { clickInEditor (e, key, mods); };

    for (const auto& k : keys)
    {
        SCOPED_TRACE (k.what);
        ASSERT_TRUE (k.key.isVisible());
        e.showHint ({});
        const auto before = state();

        click (k.key, juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ (state(), before);

        click (k.key, juce::ModifierKeys::leftButtonModifier);
        EXPECT_NE (state(), before);
    }
}

TEST_F (EditorTest, TheHistoryKeyOpensThePanelWhichClosesALittleLater)
{
    auto& e = open();
    processor.undoManager.clearUndoHistory();
    processor.loadFactoryPreset (3);
    processor.loadFactoryPreset (4);

    e.onHistoryKey();
    auto* panel = dynamic_cast<corvessa::ui::HistoryPanel*> (e.historyPanel.get());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), &e.content);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (856, 112, 320, 400));
    EXPECT_TRUE (e.historyKey.getToggleState());
    EXPECT_TRUE (panel->isTimerRunning());
    ASSERT_EQ (panel->getNumRows(), 3);

    // A jump speaks on the status line.
    panel->listBoxItemClicked (1, mouseAt (*panel, {}, {}));
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_EQ (e.statusText, "UNDO  |  BACK 1 STEP");

    // CLOSE and Escape close it once their handlers have returned.
    panel->closeButton.onClick();
    EXPECT_NE (e.historyPanel, nullptr);
    pumpMessages (20);
    EXPECT_EQ (e.historyPanel, nullptr);
    EXPECT_FALSE (e.historyKey.getToggleState());

    e.onHistoryKey();
    ASSERT_NE (e.historyPanel, nullptr);
    EXPECT_TRUE (e.historyPanel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_NE (e.historyPanel, nullptr);
    pumpMessages (20);
    EXPECT_EQ (e.historyPanel, nullptr);

    // Closed by hand before the late close runs: it finds nothing open and does nothing.
    e.onHistoryKey();
    e.closeHistoryLater();
    e.onHistoryKey();
    pumpMessages (20);
    EXPECT_EQ (e.historyPanel, nullptr);
    EXPECT_FALSE (e.historyKey.getToggleState());

    // A late close that arrives after the editor is gone does nothing.
    e.onHistoryKey();
    e.closeHistoryLater();
    editor.reset();
    pumpMessages (20);
}

TEST_F (EditorTest, TheHistoryPanelOpensWithTheNowRowInViewWhateverTheHistorysLength)
{
    auto& e = open();
    // The list shows a dozen whole rows of 24 px: histories shorter than it, about as long and
    // far longer, with and without steps to redo (each a step as a knob turn makes it).
    for (const int steps : { 5, 11, 12, 13, 14, 15, 16, 20, 40 })
        for (const int undone : { 0, 1, 3, 13 })
        {
            if (undone > steps)
                continue;
            processor.undoManager.clearUndoHistory();
            for (int i = 0; i < steps; ++i)
            {
                processor.undoManager.beginNewTransaction (makeHistoryStepName ("THE KEYS  " + juce::String (i)));
                setPlain (pidx::windRow (0, pidx::wind::keyHigh), (float) (i % 2 == 0 ? 100 : 120));
                processor.parameterState.copyState();
            }
            for (int i = 0; i < undone; ++i)
                processor.undoManager.undo();

            e.onHistoryKey();
            auto* panel = dynamic_cast<corvessa::ui::HistoryPanel*> (e.historyPanel.get());
            ASSERT_NE (panel, nullptr);
            ASSERT_EQ (panel->currentRow(), undone) << steps;
            const auto* view = panel->list.getViewport();
            const int top = view->getViewPositionY(), height = view->getViewHeight(), row = panel->list.getRowHeight();
            EXPECT_GE (height, std::min (panel->getNumRows(), 12) * row);
            EXPECT_GE (undone * row, top) << steps << " steps, " << undone << " undone";
            EXPECT_LE ((undone + 1) * row, top + height) << steps << " steps, " << undone << " undone";
            e.onHistoryKey();
        }
}
