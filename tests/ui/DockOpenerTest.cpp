// The editor's two docks: what each holds (chips, help lines, quick picks, texts, first ticks),
// where a dock sits on the Content, and the opener: one dock at a time and never with the pad
// panel, the keys' lit states, the settings kept under "random" and "reset", the close a
// message-loop turn later, Escape, the actions' notes, and the editor timer's part (the
// ORIGINAL key's state and the MIDI action RANDOM).

#include "UiTestSupport.h"

#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/tools/DockContents.h"
#include "ui/tools/DockOpener.h"

namespace ui = vyra::corvessa::ui;
using ui::DockOpener;
using ui::RandomDock;
namespace pidx = vyra::pidx;

namespace
{
// No message loop runs during a test, so posted work such as triggerClick or a dock's delayed
// close happens only when this is called. It dispatches until the queue is empty, and a message
// may post another that is handled in the same call. The cap of 100 keeps a message that reposts
// itself from hanging the test.
void runPendingMessages()
{
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// The names come in the order of the dock's chips, not in the order in which they were ticked.
juce::StringArray tickedOf (const RandomDock& dock)
{
    juce::StringArray names;
    for (const auto& chip : dock.chips)
        if (chip->getToggleState())
            names.add (chip->name);
    return names;
}

/** An editor's worth of what the opener uses: a Content, the two keys, a settings file in a
    folder of its own, the page, and counters for the pad panel, the layout and the strip. */
class DockOpenerTest : public ::testing::Test
{
protected:
    // The opener comes last, because makeOpener dereferences the processor. The folder gets a name
    // not yet in use, so tests do not read each other's settings.
    void SetUp() override
    {
        content.setSize (1200, 1124);
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vyra-docks", {}, false);
        folder.createDirectory();
        openSettings();
        processor = std::make_unique<VyraCorvessaProcessor>();
        opener = makeOpener();
    }

    // The opener goes first, as it refers to the processor and to the fixture's components. The
    // settings go before the folder, because a PropertiesFile saves pending changes when it is
    // destroyed and would otherwise write into a folder just deleted.
    void TearDown() override
    {
        opener.reset();
        processor.reset();
        settings.reset();
        folder.deleteRecursively();
    }

    void openSettings()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        // With a delay this long, a value found on disk right after a dock closes must have been
        // saved explicitly and not by the timer.
        options.millisecondsBeforeSaving = 3000;
        settings = std::make_unique<juce::PropertiesFile> (folder.getChildFile ("VYRA CORVESSA.settings"), options);
    }

    std::unique_ptr<DockOpener> makeOpener()
    {
        DockOpener::Host host;
        host.content = &content;
        host.randomKey = &randomKey;
        host.resetKey = &resetKey;
        // Evaluated at each call, so a test can take the settings away after SetUp by clearing
        // withSettings. The file object itself stays, for checking that it was left alone.
        host.settings = [this] { return withSettings ? settings.get() : nullptr; };
        host.currentPage = [this] { return page; };
        host.closePadPanel = [this] { ++padCloses; };
        host.layoutContent = [this] { ++layouts; };
        host.repaintStrip = [this] { ++stripRepaints; };
        return std::make_unique<DockOpener> (*processor, std::move (host));
    }

    /** What the file on disk holds under `key`. */
    juce::String storedOnDisk (const juce::String& key)
    {
        // A second PropertiesFile reads the file afresh, so it sees what has been saved and not
        // what the fixture's object still holds in memory.
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return juce::PropertiesFile (folder.getChildFile ("VYRA CORVESSA.settings"), options).getValue (key);
    }

    int steps()
    {
        // copyState first writes parameter values that are still waiting into the state tree.
        // Without it the undo manager could lack changes just made, and the count would depend on
        // timing.
        processor->parameterState.copyState();
        return processor->undoManager.getUndoDescriptions().size();
    }

    vyra::test::LookScope look { 2 };
    juce::Component content;
    juce::TextButton randomKey, resetKey;
    juce::File folder;
    std::unique_ptr<juce::PropertiesFile> settings;
    bool withSettings = true;
    int page = -1, padCloses = 0, layouts = 0, stripRepaints = 0;
    std::unique_ptr<VyraCorvessaProcessor> processor;
    std::unique_ptr<DockOpener> opener;
};
} // namespace

//==============================================================================
TEST (DockContents, ChipsQuickPicksAndTextsOfBothDocks)
{
    vyra::test::LookScope look (2);
    // The order matters beyond the looks: the stored ticks are written in it. The two docks share
    // the first 13 groups; RANDOM then has WINDS and RACK, RESET has LAYERS, RACK, MORPH and
    // SHORES.
    EXPECT_EQ (ui::randomDockChipNames(), juce::StringArray ({ "VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES",
                                                               "TAPS", "ECHO", "SPACE", "MIXER", "LFO", "WINDS", "RACK" }));
    EXPECT_EQ (ui::resetDockChipNames(), juce::StringArray ({ "VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES",
                                                              "TAPS", "ECHO", "SPACE", "MIXER", "LFO", "LAYERS", "RACK", "MORPH", "SHORES" }));

    // A name without a help line comes back unchanged. The lookup minds upper and lower case, so
    // "osc" is not found although OSC is a group.
    const std::pair<const char*, const char*> help[] = {
        { "FEEDBACK", "FEEDBACK: its light, TUNE, AMOUNT, DAMP" },
        { "SHORES", "SHORES: VAIV\xc3\x89N's shores B .. H, emptied (A is always the knobs)" },
        { "MIXER", "MIXER: SPREAD, WIDTH (RESET also puts back OUT)" },
        { "NOT A GROUP", "NOT A GROUP" },
        { "osc", "osc" },
    };
    for (const auto& [name, line] : help)
    {
        EXPECT_EQ (ui::dockGroupHelp (name), juce::String::fromUTF8 (line));
    }

    const auto random = ui::makeRandomDock();
    const auto reset = ui::makeResetDock();
    EXPECT_EQ ((int) random->getProperties()["chips"], 15);
    EXPECT_EQ ((int) reset->getProperties()["chips"], 17);
    EXPECT_EQ (random->chips[4]->getTooltip(), "FEEDBACK: its light, TUNE, AMOUNT, DAMP");
    EXPECT_EQ (tickedOf (*random), juce::StringArray ({ "VETAS" }));
    EXPECT_EQ (tickedOf (*reset), juce::StringArray ({ "VETAS" }));

    struct Words
    {
        const RandomDock& dock;
        const char *title, *action, *close, *hint;
        bool amount;
    };
    for (const auto& w : { Words { *random, "RANDOM", "ROLL", "CLOSE", "TICK WHAT CHANGES, THEN ROLL", true },
                           Words { *reset, "RESET", "RESET", "CANCEL", "EVERYTHING ELSE STAYS. UNDO TAKES IT BACK.", false } })
    {
        EXPECT_EQ (w.dock.words.title, w.title);
        EXPECT_EQ (w.dock.actionKey.getButtonText(), w.action);
        EXPECT_EQ (w.dock.closeKey.getButtonText(), w.close);
        EXPECT_EQ (w.dock.words.hint, w.hint);
        EXPECT_EQ (w.dock.words.showAmount, w.amount);
    }
    EXPECT_EQ (reset->actionKey.getTooltip(), "RESET (RETURN): what is ticked goes back to the start, as one undo step");
    EXPECT_EQ (reset->closeKey.getTooltip(), "CANCEL (ESC): nothing changes. The RESET key opens it again");
    EXPECT_EQ (random->closeKey.getTooltip(), "Close RANDOM (ESC; the RANDOM key opens it again)");

    juce::StringArray labels;
    for (const auto& q : random->quicks)
        labels.add (q.key->getButtonText() + ": " + q.key->getTooltip());
    EXPECT_EQ (labels, juce::StringArray ({ "THE VETAS: Tick VETAS", "THE SOUND: Tick OSC, WAVES, FILTER, FEEDBACK, HEAT, ENVELOPES",
                                            "THE TIME: Tick TAPS, ECHO, SPACE, LFO", "THE WINDS: Tick WINDS, RACK", "ALL: Tick everything" }));
    ASSERT_EQ (reset->quicks.size(), 3u);
    EXPECT_EQ (reset->quicks[2].key->getTooltip(), "Tick everything");

    // A quick pick replaces the ticks and does not add to them: VETAS, ticked from the start, is
    // off afterwards. 13 of the 17 chips are on, and the four checked below are the rest.
    reset->applyQuick (reset->quicks[1].names); // ALL BUT THE VETAS
    const auto ticked = tickedOf (*reset);
    EXPECT_EQ (ticked.size(), 13);
    for (const char* left : { "VETAS", "LAYERS", "RACK", "MORPH" })
    {
        EXPECT_FALSE (ticked.contains (left)) << left;
    }
}

TEST (DockContents, ADockGrowsUpwardsFromTheBottomOfTheContent)
{
    // Eight chips fill a row and each further row adds 30 px of height. The bottom stays at 1100,
    // so the top moves up instead: 9 chips need two rows, 176 px, and start at 1100 - 176 = 924.
    // The counts sit on both sides of each step, where an error in rounding up the rows would
    // show.
    const std::pair<int, juce::Rectangle<int>> cases[] = {
        { 1, { 24, 954, 716, 146 } },
        { 8, { 24, 954, 716, 146 } },
        { 9, { 24, 924, 716, 176 } },
        { 15, { 24, 924, 716, 176 } },
        { 16, { 24, 924, 716, 176 } },
        { 17, { 24, 894, 716, 206 } },
        { 24, { 24, 894, 716, 206 } },
        { 25, { 24, 864, 716, 236 } },
    };
    for (const auto& [chips, bounds] : cases)
    {
        EXPECT_EQ (ui::dockBounds (chips), bounds) << chips;
        EXPECT_EQ (ui::dockBounds (chips).getBottom(), 1100);
    }
}

TEST_F (DockOpenerTest, TheKeysOpenAndCloseEachDockAndTheSettingsComeBack)
{
    opener->toggleRandomDock();
    // The opener owns the dock, so this pointer is good only until the dock closes; the toggle
    // below ends its life.
    auto* dock = opener->getRandomDock();
    ASSERT_NE (dock, nullptr);
    EXPECT_EQ (dock->getParentComponent(), &content);
    EXPECT_EQ (dock->getBounds(), juce::Rectangle<int> (24, 924, 716, 176));
    EXPECT_TRUE (randomKey.getToggleState());
    EXPECT_EQ (tickedOf (*dock), juce::StringArray ({ "VETAS" }));
    EXPECT_EQ ((int) dock->amount.getValue(), 60);
    EXPECT_TRUE (dock->amount.isVisible());
    EXPECT_FALSE (dock->originalKey.isVisible());
    EXPECT_EQ (padCloses, 1);
    EXPECT_EQ (layouts, 1);

    opener->toggleRandomDock();
    EXPECT_EQ (opener->getRandomDock(), nullptr);
    EXPECT_EQ (content.getNumChildComponents(), 0);
    EXPECT_FALSE (randomKey.getToggleState());
    EXPECT_EQ (layouts, 2);
    // The stored form is the amount, a bar and the ticked names with spaces between them. Opening
    // a dock reads the same form back.
    EXPECT_EQ (settings->getValue ("random"), "60|VETAS");
    EXPECT_EQ (storedOnDisk ("random"), "60|VETAS"); // written at once, not 3 s later

    settings->setValue ("random", "35|OSC WINDS");
    opener->toggleRandomDock();
    EXPECT_EQ (tickedOf (*opener->getRandomDock()), juce::StringArray ({ "OSC", "WINDS" }));
    EXPECT_EQ ((int) opener->getRandomDock()->amount.getValue(), 35);

    // RESET while RANDOM is open: RANDOM closes (keeping its settings) and RESET opens.
    opener->getRandomDock()->amount.setValue (80);
    opener->toggleResetPanel();
    EXPECT_EQ (opener->getRandomDock(), nullptr);
    EXPECT_FALSE (randomKey.getToggleState());
    EXPECT_EQ (settings->getValue ("random"), "80|OSC WINDS");
    ASSERT_NE (opener->getResetDock(), nullptr);
    EXPECT_TRUE (resetKey.getToggleState());
    EXPECT_EQ (opener->getResetDock()->getBounds(), juce::Rectangle<int> (24, 894, 716, 206));
    EXPECT_FALSE (opener->getResetDock()->amount.isVisible());
    // The pad panel is asked to close at each opening and not at a closing: RANDOM twice and RESET
    // once so far.
    EXPECT_EQ (padCloses, 3);

    // And back: RESET closes first, storing "reset".
    opener->getResetDock()->applyQuick ({ "SHORES", "LFO" });
    opener->toggleRandomDock();
    EXPECT_EQ (opener->getResetDock(), nullptr);
    EXPECT_FALSE (resetKey.getToggleState());
    EXPECT_TRUE (randomKey.getToggleState());
    // SHORES was named first but LFO comes first in the dock, and the text follows the dock. The
    // amount is stored for RESET too, although that dock does not show it.
    EXPECT_EQ (settings->getValue ("reset"), "60|LFO SHORES");
    EXPECT_EQ (content.getNumChildComponents(), 1);
}

TEST_F (DockOpenerTest, WithoutASettingsFileADockStartsFreshAndKeepsNothing)
{
    withSettings = false;
    // The file object does hold a value, so a dock that reached it some other way than through the
    // host would show OSC and 10.
    settings->setValue ("random", "10|OSC");
    opener->toggleRandomDock();
    EXPECT_EQ (tickedOf (*opener->getRandomDock()), juce::StringArray ({ "VETAS" }));
    EXPECT_EQ ((int) opener->getRandomDock()->amount.getValue(), 60);
    opener->getRandomDock()->applyQuick ({ "LFO" });
    opener->toggleRandomDock();
    EXPECT_EQ (settings->getValue ("random"), "10|OSC");
}

TEST_F (DockOpenerTest, CloseAndEscapeCloseTheRightDockLater)
{
    opener->toggleResetPanel();
    auto* reset = opener->getResetDock();
    // The click is itself a posted message, and it then posts the close. One call of
    // runPendingMessages carries out both, and this way of closing stores the ticks as the key
    // does.
    reset->closeKey.triggerClick(); // CANCEL asks; the dock is never deleted inside its own click
    runPendingMessages();
    EXPECT_EQ (opener->getResetDock(), nullptr);
    EXPECT_FALSE (resetKey.getToggleState());
    EXPECT_EQ (settings->getValue ("reset"), "60|VETAS");

    // Escape inside a dock asks the same way.
    opener->toggleRandomDock();
    EXPECT_TRUE (opener->getRandomDock()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_NE (opener->getRandomDock(), nullptr);
    runPendingMessages();
    EXPECT_EQ (opener->getRandomDock(), nullptr);

    // A request from a dock closed meanwhile closes neither the new one nor anything else.
    opener->toggleRandomDock();
    // Calling onClose directly leaves a request waiting. The two toggles then close the dock that
    // asked and open another, which the late request has to leave open even though it is a RANDOM
    // dock as well.
    opener->getRandomDock()->onClose();
    opener->toggleRandomDock();
    opener->toggleRandomDock();
    runPendingMessages();
    EXPECT_NE (opener->getRandomDock(), nullptr);

    // Nor does one that arrives after the editor has gone.
    opener->getRandomDock()->onClose();
    // The request is still waiting when the opener is destroyed, so running it afterwards must not
    // touch the opener.
    opener.reset();
    EXPECT_EQ (content.getNumChildComponents(), 0);
    runPendingMessages();

    // The editor's Escape: the RANDOM dock, else the RESET dock, else nothing.
    opener = makeOpener();
    EXPECT_FALSE (opener->closeForEscape());
    opener->toggleResetPanel();
    // Unlike Escape inside a dock, this closes at once: the dock is gone without running any
    // messages. The result tells whether there was a dock to close.
    EXPECT_TRUE (opener->closeForEscape());
    EXPECT_EQ (opener->getResetDock(), nullptr);
}

TEST_F (DockOpenerTest, ADockOpenWhenTheEditorGoesKeepsNoSettingsOfThatVisit)
{
    settings->setValue ("random", "40|OSC");
    opener->toggleRandomDock();
    opener->getRandomDock()->applyQuick ({ "LFO" });
    // Destroying the opener removes the dock without the storing that a normal close does.
    opener.reset();
    EXPECT_EQ (settings->getValue ("random"), "40|OSC");
    EXPECT_EQ (content.getNumChildComponents(), 0);
}

TEST_F (DockOpenerTest, TheDocksActionsWriteTheirNotes)
{
    page = 1;
    opener->toggleRandomDock();
    auto* dock = opener->getRandomDock();
    dock->applyQuick ({ "FILTER", "WINDS" });
    dock->actionKey.triggerClick();
    runPendingMessages();
    // Only the start of the note is compared, as the rest of it goes on after OUT. SUR comes from
    // page 1, set above.
    EXPECT_TRUE (dock->note.startsWith ("RANDOM  FILTER WINDS  (SUR)   (OUT")) << dock->note;
    EXPECT_TRUE (dock->originalKey.isVisible());
    EXPECT_EQ (vyra::historyStepLabel (processor->undoManager.getUndoDescription()), "RANDOM  FILTER WINDS");

    dock->originalKey.triggerClick();
    runPendingMessages();
    EXPECT_EQ (dock->note, "ORIGINAL: WHAT YOU HAD BEFORE YOU ROLLED");
    EXPECT_EQ (dock->originalKey.getButtonText(), "BACK TO RANDOM");

    // Opening RESET closes RANDOM, so the pointer to that dock must not be used from here on.
    opener->toggleResetPanel();
    auto* reset = opener->getResetDock();
    reset->applyQuick ({ "SHORES" });
    EXPECT_TRUE (reset->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (reset->note, "NOTHING TO RESET");
    // The count covers the whole test so far, with the roll, the ORIGINAL key and this RETURN.
    EXPECT_EQ (stripRepaints, 1);
    EXPECT_FALSE (reset->originalKey.isVisible());

    // ORIGINAL has undone the roll, so FILTER would have nothing to reset. Moving the cutoff gives
    // it something; setValueNotifyingHost takes a value from 0 to 1, hence the conversion from
    // 500.
    auto& cutoff = *processor->parameters[pidx::cutoff];
    cutoff.setValueNotifyingHost (cutoff.convertTo0to1 (500.0f));
    reset->applyQuick ({ "FILTER" });
    reset->rollTicked();
    EXPECT_EQ (reset->note, "RESET  FILTER  (UNDO takes it back)");
}

TEST_F (DockOpenerTest, TheTimerMirrorsTheRollStateAndRollsOnMidiRandom)
{
    // MIDI RANDOM with the dock closed: it opens with its stored ticks and rolls, in one tick.
    settings->setValue ("random", "60|OSC");
    processor->randomRequest = true;
    opener->timerTick();
    EXPECT_FALSE (processor->randomRequest);
    ASSERT_NE (opener->getRandomDock(), nullptr);
    EXPECT_TRUE (randomKey.getToggleState());
    EXPECT_EQ (steps(), 1);
    EXPECT_EQ (vyra::historyStepLabel (processor->undoManager.getUndoDescription()), "RANDOM  OSC");
    EXPECT_TRUE (opener->getRandomDock()->originalKey.isVisible());

    // With the dock open it only rolls; without a request nothing happens.
    processor->randomRequest = true;
    opener->timerTick();
    EXPECT_EQ (steps(), 2);
    opener->timerTick();
    EXPECT_EQ (steps(), 2);

    // A preset load forgets the ORIGINAL: the next tick hides the key.
    processor->loadFactoryPreset (2);
    opener->timerTick();
    EXPECT_FALSE (opener->getRandomDock()->originalKey.isVisible());

    // Nothing ticked: MIDI RANDOM opens the dock and rolls nothing.
    opener->getRandomDock()->applyQuick ({});
    // Closing stores the empty choice. The dock that MIDI RANDOM opens has to come back with no
    // ticks and not with VETAS, the choice of a first opening, or it would roll and add an undo
    // step.
    opener->toggleRandomDock();
    const int before = steps();
    processor->randomRequest = true;
    opener->timerTick();
    EXPECT_NE (opener->getRandomDock(), nullptr);
    EXPECT_EQ (steps(), before);
}

TEST_F (DockOpenerTest, AMidiRandomThatCameWithNoEditorRollsNothingWhenOneOpens)
{
    settings->setValue ("random", "60|OSC");
    opener.reset();
    processor->randomRequest = true; // while no editor is open
    opener = makeOpener();
    // The request predates this opener, so its first tick has to drop it. Otherwise opening the
    // editor would change the sound with a roll asked for earlier.
    opener->timerTick();
    EXPECT_EQ (opener->getRandomDock(), nullptr);
    EXPECT_EQ (steps(), 0);

    processor->randomRequest = true; // with one open, it rolls as before
    opener->timerTick();
    EXPECT_NE (opener->getRandomDock(), nullptr);
    EXPECT_EQ (steps(), 1);
}
