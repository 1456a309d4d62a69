// The HISTORY panel: its rows for every shape of history (redo steps, NOW, older steps, OPENED),
// the labels and times it shows, jumps with their status texts (never on a right click),
// following changes made on the processor at its next tick with the NOW row kept in view,
// closing, layout, and the colours and contrasts of its painting in every skin.

#include "ToolTestSupport.h"

#include "pad/PadPanelTestRig.h"

#include "params/ParamIndex.h"
#include "presets/FactoryBank.h"
#include "ui/tools/HistoryPanel.h"
#include "ui/views/look/Contrast.h"

namespace ui = vyra::corvessa::ui;
namespace pidx = vyra::pidx;
using ui::HistoryPanel;
using Row = HistoryPanel::Row;

namespace
{
void runPendingMessages()
{
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

struct Nothing : juce::UndoableAction
{
    bool perform() override { return true; }
    bool undo() override { return true; }
};

const juce::String sep = juce::String::charToString (vyra::historyStepSeparator);

/** A history of named steps, each one action. */
struct History
{
    void add (const juce::String& name)
    {
        undo.beginNewTransaction (name);
        undo.perform (new Nothing());
    }

    juce::UndoManager undo { 30000, 50 };
};

bool rowFullyVisible (HistoryPanel& panel, int row)
{
    auto* view = panel.list.getViewport();
    const int top = view->getViewPositionY(), height = view->getViewHeight(), h = panel.list.getRowHeight();
    return row * h >= top && (row + 1) * h <= top + height;
}
} // namespace

TEST (HistoryPanel, RowsJumpsAndTheirStatuses)
{
    vyra::test::LookScope look (2);
    History history;
    for (const char* name : { "ONE", "TWO", "THREE", "FOUR", "FIVE" })
        history.add (vyra::makeHistoryStepName (name));
    history.undo.undo();
    history.undo.undo();

    HistoryPanel panel (history.undo);
    juce::StringArray statuses;
    panel.onStatus = [&statuses] (const juce::String& text) { statuses.add (text); };
    panel.setSize (320, 400);
    panel.refreshHistory();

    // Three undo steps and two redo steps: six rows, the furthest redo step first.
    ASSERT_EQ (panel.getNumRows(), 6);
    EXPECT_EQ (panel.currentRow(), 2);
    const std::pair<Row::Kind, const char*> expected[] = {
        { Row::redo, "FIVE" },
        { Row::redo, "FOUR" },
        { Row::current, "NOW   THREE" },
        { Row::older, "TWO" },
        { Row::older, "ONE" },
        { Row::older, "OPENED" },
    };
    for (int row = 0; row < 6; ++row)
    {
        EXPECT_EQ (panel.describeRow (row).kind, expected[row].first) << row;
        EXPECT_EQ (panel.describeRow (row).label, expected[row].second) << row;
        EXPECT_EQ (panel.describeRow (row).time.isEmpty(), row == 5) << row;
    }

    const juce::MouseEvent click = vyra::test::mouseAt (panel, {}, {});
    panel.listBoxItemClicked (2, click); // NOW: nothing, and nothing said
    EXPECT_EQ (history.undo.getUndoDescriptions().size(), 3);
    EXPECT_TRUE (statuses.isEmpty());

    panel.listBoxItemClicked (0, click);
    EXPECT_EQ (history.undo.getUndoDescriptions().size(), 5);
    EXPECT_EQ (panel.currentRow(), 0); // read again at once
    EXPECT_EQ (panel.describeRow (0).label, "NOW   FIVE");

    panel.listBoxItemClicked (5, click); // OPENED: every kept step back
    EXPECT_FALSE (history.undo.canUndo());
    EXPECT_EQ (panel.getNumRows(), 6);
    EXPECT_EQ (panel.describeRow (5).label, "NOW   OPENED");
    EXPECT_EQ (panel.describeRow (5).kind, Row::current);

    panel.listBoxItemClicked (4, click);
    panel.listBoxItemClicked (5, click);
    EXPECT_EQ (statuses, juce::StringArray ({ "REDO  |  FORWARD 2 STEPS", "UNDO  |  BACK 5 STEPS", "REDO  |  FORWARD 1 STEP",
                                              "UNDO  |  BACK 1 STEP" }));

    // A row beyond the end asks for more than there is: nothing breaks, the text names what was asked.
    panel.listBoxItemClicked (0, click);
    panel.listBoxItemClicked (7, click);
    EXPECT_FALSE (history.undo.canUndo());
    EXPECT_EQ (statuses[statuses.size() - 1], "UNDO  |  BACK 7 STEPS");
}

TEST (HistoryPanel, ARightClickOnARowJumpsNowhere)
{
    vyra::test::LookScope look (2);
    History history;
    for (const char* name : { "ONE", "TWO", "THREE" })
        history.add (vyra::makeHistoryStepName (name));
    HistoryPanel panel (history.undo);
    juce::StringArray statuses;
    panel.onStatus = [&statuses] (const juce::String& text) { statuses.add (text); };
    panel.setSize (320, 400);
    panel.refreshHistory();

    // The row "ONE", two steps back, pressed and released on the list's component for it.
    panel.setVisible (true);
    auto* row = panel.list.getComponentAt (panel.list.getRowPosition (2, true).getCentre());
    ASSERT_TRUE (row != nullptr && panel.list.isParentOf (row));
    const auto click = [row] (juce::ModifierKeys mods) {
        const auto at = row->getLocalBounds().getCentre().toFloat();
        row->mouseDown (vyra::test::mouseAt (*row, at, at, mods));
        row->mouseUp (vyra::test::mouseAt (*row, at, at, mods));
    };

    click (juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (history.undo.getUndoDescriptions().size(), 3);
    EXPECT_TRUE (statuses.isEmpty());

    click (juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (history.undo.getUndoDescriptions().size(), 1);
    EXPECT_EQ (statuses, juce::StringArray ({ "UNDO  |  BACK 2 STEPS" }));
}

TEST (HistoryPanel, LabelsAndTimes)
{
    History history;
    HistoryPanel panel (history.undo);
    panel.refreshHistory();
    ASSERT_EQ (panel.getNumRows(), 1); // an empty history: the one current row
    EXPECT_EQ (panel.describeRow (0).label, "NOW   OPENED");
    EXPECT_EQ (panel.describeRow (0).kind, Row::current);

    const juce::int64 moment = 1700000000000;
    const struct
    {
        juce::String name;
        const char* label;
        juce::String time;
    } cases[] = {
        { "knob  cutoff", "KNOB  CUTOFF", {} }, // no separator: the whole name, no time
        { sep + "1700000000000", "CHANGE", juce::Time (moment).formatted ("%H:%M:%S") },
        { "Preset  Dark" + sep + "1700000000000", "PRESET  DARK", juce::Time (moment).formatted ("%H:%M:%S") },
        { "A" + sep + "0", "A", {} },
        { "B" + sep + "soon", "B", {} },
        { "C" + sep + "-5", "C", {} },
        { "D" + sep + "12" + sep + "13", "D", juce::Time ((juce::int64) 12).formatted ("%H:%M:%S") },
    };
    for (const auto& c : cases)
        history.add (c.name);
    panel.refreshHistory();
    const int n = (int) std::size (cases);
    for (int i = 0; i < n; ++i)
    {
        const auto row = panel.describeRow (n - 1 - i);
        EXPECT_EQ (row.label, (i == n - 1 ? "NOW   " : "") + juce::String (cases[i].label)) << i;
        EXPECT_EQ (row.time, cases[i].time) << i;
    }
}

TEST (HistoryPanel, KeepsTheNowRowInViewAfterEveryJump)
{
    vyra::test::LookScope look (0);
    History history;
    for (int i = 0; i < 30; ++i)
        history.add ("STEP " + juce::String (i));
    HistoryPanel panel (history.undo);
    panel.setSize (320, 400);
    panel.refreshHistory();
    ASSERT_TRUE (rowFullyVisible (panel, 0));

    const auto click = vyra::test::mouseAt (panel, {}, {});
    panel.listBoxItemClicked (30, click); // OPENED, far below the view
    ASSERT_EQ (panel.currentRow(), 30);
    EXPECT_TRUE (rowFullyVisible (panel, 30));
    EXPECT_FALSE (rowFullyVisible (panel, 0));

    panel.listBoxItemClicked (3, click); // far above it now
    EXPECT_EQ (panel.currentRow(), 3);
    EXPECT_TRUE (rowFullyVisible (panel, 3));

    // A history that did not change moves nothing.
    panel.list.getViewport()->setViewPosition (0, 200);
    panel.refreshHistory();
    EXPECT_EQ (panel.list.getViewport()->getViewPositionY(), 200);
}

//==============================================================================
TEST (HistoryPanel, FollowsTheProcessorAtItsNextTick)
{
    vyra::test::LookScope look (2);
    VyraCorvessaProcessor processor;
    processor.stopTimer();
    juce::StringArray statuses;
    int closes = 0;
    auto panel = ui::makeHistoryPanel (
        processor, [&closes] { ++closes; }, [&statuses] (const juce::String& t) { statuses.add (t); });
    EXPECT_TRUE (panel->isTimerRunning());
    EXPECT_EQ (panel->getTimerInterval(), 200);
    EXPECT_EQ (panel->getNumRows(), 1);

    // A knob moved elsewhere, in a named step: the parameter state holds the change back from
    // the history for a while, yet the next tick shows it.
    processor.undoManager.beginNewTransaction (vyra::makeHistoryStepName ("KNOB  CUTOFF"));
    auto& cutoff = *processor.parameters[pidx::cutoff];
    cutoff.setValueNotifyingHost (0.2f);
    panel->timerCallback();
    ASSERT_EQ (panel->getNumRows(), 2);
    EXPECT_EQ (panel->describeRow (0).label, "NOW   KNOB  CUTOFF");

    processor.loadFactoryPreset (3);
    panel->timerCallback();
    EXPECT_EQ (panel->describeRow (0).label, "NOW   PRESET  " + vyra::factoryBank()[3].name.toUpperCase());

    // A jump takes along what the parameter state still held back, into the step it was made in.
    processor.undoManager.beginNewTransaction (vyra::makeHistoryStepName ("KNOB  RESONANCE"));
    processor.parameters[pidx::resonance]->setValueNotifyingHost (0.9f);
    panel->listBoxItemClicked (1, vyra::test::mouseAt (*panel, {}, {}));
    EXPECT_EQ (statuses, juce::StringArray ("UNDO  |  BACK 1 STEP"));
    EXPECT_EQ (panel->describeRow (1).label, "NOW   PRESET  " + vyra::factoryBank()[3].name.toUpperCase());
    EXPECT_NE (processor.parameters[pidx::resonance]->getValue(), 0.9f);
}

TEST (HistoryPanel, EscapeAndCloseAskToClose)
{
    vyra::test::LookScope look (2);
    History history;
    HistoryPanel panel (history.undo);
    int closes = 0;

    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); // before onClose is set
    panel.onClose = [&closes] { ++closes; };
    EXPECT_TRUE (panel.getWantsKeyboardFocus());
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    for (const auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
        EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, mods, 0)));
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z')));
    EXPECT_EQ (closes, 1);

    EXPECT_EQ (panel.closeButton.getButtonText(), "CLOSE");
    EXPECT_EQ (panel.closeButton.getProperties()["style"].toString(), "pill");
    EXPECT_EQ (panel.closeButton.getTooltip(), "Close HISTORY (ESC)");
    panel.closeButton.triggerClick();
    runPendingMessages();
    EXPECT_EQ (closes, 2);
}

TEST (HistoryPanel, OnScreenReturnNeverPressesCloseUnasked)
{
    // On screen a press gives the keyboard focus to what was pressed, and a focused key takes
    // Return as a press of itself: a right click on CLOSE (which has no menu), or a press on it
    // let go elsewhere, would leave Return closing the panel. A click on a row leaves Return
    // doing nothing either; Escape still closes.
    vyra::padtest::ignoreXErrors();
    vyra::test::LookScope look (2);
    History history;
    history.add ("CUTOFF  1 > 2" + sep + "1000");
    history.add ("HEAT  ON > OFF" + sep + "2000");
    HistoryPanel panel (history.undo);
    panel.setBounds (100, 100, 320, 400);
    panel.refreshHistory();
    panel.addToDesktop (0);
    panel.setVisible (true);
    auto* peer = panel.getPeer();
    ASSERT_NE (peer, nullptr);
    int closes = 0;
    panel.onClose = [&closes] { ++closes; };

    const auto pointer = [&] (juce::Point<int> at, juce::ModifierKeys buttons) { vyra::test::pointerThroughPeer (*peer, at.toFloat(), buttons); };
    const auto close = panel.closeButton.getBounds().getCentre();
    const auto nowRow = panel.list.getBounds().getPosition() + juce::Point<int> (40, 12); // the top row
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    const struct
    {
        const char* what;
        juce::Point<int> down, up;
        juce::ModifierKeys buttons;
    } cases[] = {
        { "a right click on CLOSE", close, close, right },
        { "a press on CLOSE let go over the list", close, nowRow, left },
        { "a click on the NOW row", nowRow, nowRow, left },
    };
    for (const auto& c : cases)
    {
        const int before = closes;
        pointer (c.down, c.buttons);
        pointer (c.up, c.buttons);
        pointer (c.up, {});
        EXPECT_EQ (closes, before) << c.what;

        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        runPendingMessages();
        EXPECT_EQ (closes, before) << c.what;
        EXPECT_EQ (history.undo.getUndoDescriptions().size(), 2) << c.what; // and no jump
    }

    const int before = closes;
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, before + 1);
    panel.removeFromDesktop();
}

TEST (HistoryPanel, Layout)
{
    History history;
    HistoryPanel panel (history.undo);
    panel.setSize (320, 400);
    EXPECT_EQ (panel.list.getBounds(), juce::Rectangle<int> (12, 40, 296, 316));
    EXPECT_EQ (panel.closeButton.getBounds(), juce::Rectangle<int> (228, 364, 76, 24));
    EXPECT_EQ (panel.list.getRowHeight(), 24);

    panel.setSize (10, 20);
    EXPECT_EQ (panel.list.getBounds(), juce::Rectangle<int> (12, 40, 0, 0));
}

//==============================================================================
TEST (HistoryPanel, RowColoursAndContrastsInEverySkin)
{
    History history;
    for (const char* name : { "ONE", "TWO", "THREE" })
        history.add (vyra::makeHistoryStepName (name));
    history.undo.undo(); // rows: THREE (redo), NOW TWO, ONE, OPENED

    for (int skin = 0; skin < 4; ++skin)
    {
        vyra::test::LookScope look (skin);
        const auto& palette = vyra::corvessa::skinPalette (skin);
        const auto c1 = palette.colour (1), c9 = palette.colour (9);
        HistoryPanel panel (history.undo);
        panel.refreshHistory();
        const int w = 296, h = 24;
        auto paintRow = [&] (int row) {
            return vyra::test::paintImage (w, h, c1, [&] (juce::Graphics& g) { panel.paintListBoxItem (row, g, w, h, true); });
        };

        // The current row: a tinted rounded box with a bar at its left edge.
        const auto now = paintRow (1);
        EXPECT_TRUE (vyra::test::colourNear (now.getPixelAt (2, h / 2), c9)) << skin;
        EXPECT_TRUE (vyra::test::colourNear (now.getPixelAt (3, h / 2), c9)) << skin;
        EXPECT_TRUE (vyra::test::colourNear (now.getPixelAt (w - 5, h / 2), c1.overlaidWith (c9.withAlpha ((juce::uint8) (skin == 1 ? 0x29 : 0x38)))))
            << skin;
        EXPECT_TRUE (vyra::test::colourNear (now.getPixelAt (w - 5, 0), c1)) << skin;
        const auto nowInk = vyra::test::strongestInk (now, c1.overlaidWith (c9.withAlpha ((juce::uint8) (skin == 1 ? 0x29 : 0x38))), { 12, 1, 100, h - 2 });
        EXPECT_TRUE (vyra::test::colourNear (nowInk, palette.colour (8), 8)) << skin;

        // Only the current row is marked, selected or not; a redo row's texts stay legible.
        const auto redo = paintRow (0);
        EXPECT_TRUE (vyra::test::colourNear (redo.getPixelAt (2, h / 2), c1)) << skin;
        const auto redoInk = vyra::test::strongestInk (redo, c1, { 12, 1, w - 88, h - 2 });
        EXPECT_GE (vyra::corvessa::contrastRatio (redoInk, c1), 2.8f) << skin; // 3 : 1, less the edges' smoothing
        EXPECT_LT (vyra::corvessa::contrastRatio (redoInk, c1), vyra::corvessa::contrastRatio (palette.colour (8), c1)) << skin;

        // An older row's time in a quiet ink that still reaches 5 : 1.
        const auto older = paintRow (2);
        const auto timeInk = vyra::test::strongestInk (older, c1, { w - 70, 1, 60, h - 2 });
        EXPECT_GE (vyra::corvessa::contrastRatio (timeInk, c1), 4.8f) << skin;

        // OPENED has no time.
        const auto opened = paintRow (3);
        EXPECT_TRUE (vyra::test::colourNear (vyra::test::strongestInk (opened, c1, { w - 70, 1, 60, h - 2 }), c1)) << skin;
    }
}
