// The editor's window: the size and skin it opens at from the settings file and the display, the
// scaled design area, the keyboard focus it takes in a window, the page it opens on, the
// processor callbacks it installs and removes, and opening and closing it many times while the
// audio thread plays.

#include "EditorTestSupport.h"

#include <functional>

#include "pad/PadPanelTestRig.h"

#include "ui/editor/EditorLayout.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>

using namespace vyra;
using namespace vyra::test;

TEST_F (EditorTest, WithNoSettingsFileItOpensAt85PercentInAcero)
{
    corvessa::currentSkin = corvessa::VYRA;
    auto& e = open();
    EXPECT_EQ (e.getWidth(), 1020);
    EXPECT_EQ (e.getHeight(), 955);
    EXPECT_EQ (corvessa::currentSkin, corvessa::ACERO);
    EXPECT_EQ (e.content.getBounds(), juce::Rectangle<int> (0, 0, 1200, 1124));
}

TEST_F (EditorTest, TheStoredScaleSetsTheSizeWithinItsLimits)
{
    const struct
    {
        juce::var scale;
        int width, height;
    } cases[] = {
        { 0.7, 840, 787 },
        { 1.75, 2100, 1967 },
        { 1.15, 1380, 1293 },
        { 0.5, 840, 787 },
        { "big", 840, 787 },
        { 3, 2100, 1967 },
        // A hand-edited file: the framework reads these texts as numbers that are none.
        { "nan", 840, 787 },
        { "-inf", 840, 787 },
        { "inf", 2100, 1967 },
    };
    for (const auto& c : cases)
    {
        storeEditorSetting ("scale", c.scale);
        auto& e = open();
        EXPECT_EQ (e.getWidth(), c.width) << c.scale.toString();
        EXPECT_EQ (e.getHeight(), c.height) << c.scale.toString();
        editor.reset();
    }
}

TEST_F (EditorTest, InAWindowOnTheDisplayItOpensWithinTheWorkArea)
{
    padtest::ignoreXErrors();
    // The display measured as the instrument does (the test program's virtual one).
    corvessa::editor::roomMeasure() = corvessa::editor::measureRoomOnScreen;
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto area = display->userArea;

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    VyraCorvessaProcessor standaloneProcessor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    storeEditorSetting ("scale", 1.75);
    VyraCorvessaEditor e (standaloneProcessor);
    // A window as the standalone's shell makes it: a title bar and a resizable border.
    juce::DocumentWindow window ("VYRA CORVESSA", juce::Colours::black, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton);
    window.setResizable (true, false);
    window.setContentNonOwned (&e, true);
    window.setTopLeftPosition (area.getPosition());
    window.setVisible (true);
    pumpMessages (100);

    auto outer = window.getScreenBounds();
    if (const auto frame = window.getPeer()->getFrameSizeIfPresent())
        outer = frame->addedTo (outer);
    EXPECT_LE (outer.getWidth(), area.getWidth()) << outer.toString() << " on " << area.toString();
    EXPECT_LE (outer.getHeight(), area.getHeight()) << outer.toString() << " on " << area.toString();

    // One of the seven sizes, and the next larger one would not fit.
    const auto& factors = corvessa::editor::viewSizeFactors;
    const auto at = std::find_if (factors.begin(), factors.end(), [&] (float f) {
        return corvessa::editor::editorSizeForScale (f) == juce::Point<int> (e.getWidth(), e.getHeight());
    });
    ASSERT_NE (at, factors.end()) << e.getWidth() << " x " << e.getHeight();
    if (at + 1 != factors.end())
    {
        const auto next = corvessa::editor::editorSizeForScale (*(at + 1));
        EXPECT_TRUE (next.x + outer.getWidth() - e.getWidth() > area.getWidth() || next.y + outer.getHeight() - e.getHeight() > area.getHeight())
            << e.getWidth() << " x " << e.getHeight() << " in " << outer.toString() << " on " << area.toString();
    }
    // The stored choice is kept for a larger display.
    EXPECT_EQ (e.settings->getValue ("scale"), "1.75");
    window.clearContentComponent();
}

namespace
{
/** Runs the message loop until `done` holds (at most 5 s); whether it does. */
bool pumpUntil (const std::function<bool()>& done)
{
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        pumpMessages (10);
    return done();
}

/** Runs the message loop until the keyboard focus has not moved for 300 ms (at most 5 s). */
void settleFocus()
{
    struct Counter final : juce::FocusChangeListener
    {
        void globalFocusChanged (juce::Component*) override { lastChangeMs = juce::Time::getMillisecondCounter(); }
        juce::uint32 lastChangeMs = juce::Time::getMillisecondCounter();
    } counter;
    juce::Desktop::getInstance().addFocusChangeListener (&counter);
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (juce::Time::getMillisecondCounter() < end && juce::Time::getMillisecondCounter() - counter.lastChangeMs < 300)
        pumpMessages (20);
    juce::Desktop::getInstance().removeFocusChangeListener (&counter);
}
} // namespace

// The display's keyboard focus is one for all its windows: this test runs alone (RUN_SERIAL in
// tests/CMakeLists.txt), and waits for each change of focus rather than a fixed time.
TEST_F (EditorTest, InAWindowItTakesTheKeyboardFocusWithoutAClick)
{
    padtest::ignoreXErrors();
    processor.shownPage = 0; // a wind's page, where Tab turns between FRONT and EL HIELO
    auto& e = open();
    juce::DocumentWindow window ("VYRA CORVESSA", juce::Colours::black, juce::DocumentWindow::closeButton);
    window.setContentNonOwned (&e, true);
    window.setVisible (true);
    EXPECT_TRUE (pumpUntil ([&] { return e.hasKeyboardFocus (true); }));

    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_FALSE (e.floorShown);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_TRUE (e.floorShown);

    // The window taking the focus for itself (as a click on its title bar does) hands it on.
    window.grabKeyboardFocus();
    EXPECT_TRUE (pumpUntil ([&] { return e.hasKeyboardFocus (true); }));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_FALSE (e.floorShown);

    // A box inside keeps the focus it is given.
    settleFocus();
    juce::ComboBox* box = nullptr;
    for (auto* child : e.content.getChildren())
        if (auto* found = dynamic_cast<juce::ComboBox*> (child); found != nullptr && found->isShowing() && box == nullptr)
            box = found;
    ASSERT_NE (box, nullptr);
    box->grabKeyboardFocus();
    settleFocus();
    EXPECT_TRUE (box->hasKeyboardFocus (false));
    window.clearContentComponent();
}

TEST_F (EditorTest, TheStoredSkinIsReadWithItsFallbacks)
{
    const std::pair<juce::var, int> cases[] = { { 4, 2 }, { -1, 2 }, { 0, 0 }, { 3, 3 }, { 1, 1 }, { "ROJO", 0 } };
    for (const auto& [stored, expected] : cases)
    {
        storeEditorSetting ("skin", stored);
        open();
        EXPECT_EQ (corvessa::currentSkin, expected) << stored.toString();
        editor.reset();
    }
}

TEST_F (EditorTest, TheDesignAreaKeepsItsSizeAndIsScaledToTheWindow)
{
    auto& e = open();
    e.setSize (1380, 1293);
    EXPECT_EQ (e.content.getBounds(), juce::Rectangle<int> (0, 0, 1200, 1124));
    const auto t = e.content.getTransform();
    EXPECT_NEAR (t.mat00, 1.15f, 1.0e-5f);
    EXPECT_NEAR (t.mat11, 1.15f, 1.0e-5f);

    // The corner and the host are held to the aspect ratio and the limits.
    auto* rules = e.getConstrainer();
    ASSERT_NE (rules, nullptr);
    EXPECT_NEAR (rules->getFixedAspectRatio(), 1200.0 / 1124.0, 1.0e-12);
    EXPECT_EQ (rules->getMinimumWidth(), 840);
    EXPECT_EQ (rules->getMinimumHeight(), 786);
    EXPECT_EQ (rules->getMaximumWidth(), 2100);
    EXPECT_EQ (rules->getMaximumHeight(), 1967);
    auto bounds = juce::Rectangle<int> (0, 0, 1100, 400);
    rules->checkBounds (bounds, e.getBounds(), { 0, 0, 4000, 4000 }, false, false, true, true);
    EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 1200.0 / 1124.0, 0.01);
    EXPECT_GE (bounds.getWidth(), 840);
}

TEST_F (EditorTest, ItOpensOnTheShownPageAndStoresItBack)
{
    const struct
    {
        int stored, page, focus;
    } cases[] = { { 2, 2, 2 }, { -1, -1, 1 }, { 9, 3, 3 }, { -9, -1, 1 } };
    for (const auto& c : cases)
    {
        processor.focusLayer = 1;
        processor.shownPage = c.stored;
        auto& e = open();
        EXPECT_EQ (e.currentPage, c.page) << c.stored;
        EXPECT_EQ (processor.shownPage, c.page) << c.stored;
        EXPECT_EQ (processor.focusLayer, c.focus) << c.stored;
        editor.reset();
    }
}

TEST_F (EditorTest, AClosedEditorLeavesNoCallbackInTheProcessor)
{
    open();
    ASSERT_TRUE (processor.onStatusText != nullptr);
    ASSERT_TRUE (processor.onShowLane != nullptr);
    ASSERT_TRUE (processor.onRackChanged != nullptr);

    processor.onStatusText ("MIDI  |  CUTOFF  <  CC 74, CHANNEL 1");
    EXPECT_EQ (editor->statusText, "MIDI  |  CUTOFF  <  CC 74, CHANNEL 1");
    processor.onShowLane (2);
    EXPECT_EQ (editor->selectedLane, 2);

    editor.reset();
    EXPECT_TRUE (processor.onStatusText == nullptr);
    EXPECT_TRUE (processor.onShowLane == nullptr);
    EXPECT_TRUE (processor.onRackChanged == nullptr);

    auto& again = open();
    EXPECT_TRUE (again.statusText.isEmpty());
    processor.onStatusText ("REC  |  VETA 1 WRITTEN  |  UNDO TAKES IT BACK");
    EXPECT_EQ (again.statusText, "REC  |  VETA 1 WRITTEN  |  UNDO TAKES IT BACK");
}

TEST_F (EditorTest, ClosingOneOfTwoEditorsLeavesTheOtherOnesLookAsTheDefault)
{
    // Two instances of the instrument in one host share the process's default look: menus and
    // tooltips of the editor that stays open must keep wearing its look, in either closing order.
    for (const bool newerClosesFirst : { true, false })
    {
        VyraCorvessaProcessor otherProcessor;
        auto& first = open();
        auto second = std::make_unique<VyraCorvessaEditor> (otherProcessor);
        auto* firstLook = &first.getLookAndFeel();
        auto* secondLook = &second->getLookAndFeel();
        ASSERT_NE (firstLook, secondLook);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), secondLook);

        if (newerClosesFirst)
        {
            second.reset();
            EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), firstLook) << "newer closed first";
            editor.reset();
        }
        else
        {
            editor.reset();
            EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), secondLook) << "older closed first";
            second.reset();
        }
        // With both closed, the default is neither dead editor's look.
        const auto* lastDefault = &juce::LookAndFeel::getDefaultLookAndFeel();
        EXPECT_NE (lastDefault, firstLook);
        EXPECT_NE (lastDefault, secondLook);
    }
}

TEST_F (EditorTest, TheDeliverablesEntryMakesTheDesignedEditor)
{
    std::unique_ptr<juce::AudioProcessor> made (createPluginFilter());
    std::unique_ptr<juce::AudioProcessorEditor> e (made->createEditor());
    EXPECT_NE (dynamic_cast<VyraCorvessaEditor*> (e.get()), nullptr);
}

TEST_F (EditorTest, OnlyTheStandaloneIgnoresBrokenPipes)
{
    const auto loadedAs = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    const auto disposition = [] {
        struct sigaction now
        {
        };
        sigaction (SIGPIPE, nullptr, &now);
        return now.sa_handler;
    };

    for (const auto& [wrapper, ignored] : { std::pair { juce::AudioProcessor::wrapperType_VST3, false },
                                            std::pair { juce::AudioProcessor::wrapperType_Undefined, false },
                                            std::pair { juce::AudioProcessor::wrapperType_Standalone, true } })
    {
        std::signal (SIGPIPE, SIG_DFL);
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = wrapper;
        std::unique_ptr<juce::AudioProcessor> made (createPluginFilter());
        EXPECT_EQ (disposition() == SIG_IGN, ignored) << (int) wrapper;
    }

    juce::PluginHostType::jucePlugInClientCurrentWrapperType = loadedAs;
    std::signal (SIGPIPE, SIG_IGN); // as the test programs run
}

TEST_F (EditorTest, OpeningAndClosingManyTimesWhileThePlayerPlaysLeavesNothingBehind)
{
    constexpr int blockSize = 256;
    processor.prepareToPlay (48000.0, blockSize);
    std::atomic<bool> playing { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int n = 0;
        while (playing.load())
        {
            midi.clear();
            if (n++ % 40 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + n % 24, (juce::uint8) 100), 0);
            buffer.clear();
            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    });

    for (int k = 0; k < 40; ++k)
    {
        auto* e = new VyraCorvessaEditor (processor);
        e->setSize (1200 + 4 * k, 1124);
        for (int tick = 0; tick < 3; ++tick)
            e->timerCallback();
        e->showHint ("TICK " + juce::String (k));
        // A gesture whose relabel is still pending when the editor goes.
        const juce::Point<float> at (600.0f, 600.0f);
        e->mouseDown (mouseAt (e->content, at, at));
        e->mouseUp (mouseAt (e->content, at, at));
        const auto image = e->createComponentSnapshot ({ 0, 0, 300, 120 }, true, 0.5f);
        EXPECT_TRUE (image.isValid());
        pumpMessages (2);
        delete e;
        ASSERT_TRUE (processor.onStatusText == nullptr) << k;
        ASSERT_TRUE (processor.onShowLane == nullptr) << k;
        ASSERT_TRUE (processor.onRackChanged == nullptr) << k;
        // The processor's own timer may announce something now: nothing must reach a dead editor.
        processor.timerCallback();
    }

    playing.store (false);
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    // A relabel scheduled by a gesture of a closed editor fires into nothing.
    pumpMessages (350);
}

TEST_F (EditorTest, TheNameSpotLaysTheCreditsPageOverEverythingAndEscapeHidesIt)
{
    auto& e = open();
    e.tools.makeHistoryPanel = [] { return std::make_unique<juce::Component>(); };
    e.toggleHistory();
    const juce::Point<float> at (4.0f, 4.0f);
    e.nameSpot.mouseUp (mouseAt (e.nameSpot, at, at));
    ASSERT_TRUE (e.creditsPage.isVisible());
    EXPECT_EQ (e.creditsPage.getBounds(), e.content.getLocalBounds());
    EXPECT_EQ (e.content.getChildComponent (e.content.getNumChildComponents() - 1), &e.creditsPage);

    // Escape closes the open panel first, then the page.
    e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (e.historyPanel, nullptr);
    EXPECT_TRUE (e.creditsPage.isVisible());
    e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (e.creditsPage.isVisible());
}

TEST_F (EditorTest, TheVaivenStripSitsInItsSectionOnEveryPageAndTalksToTheStatusLine)
{
    auto& e = open();
    for (int page : { -1, 0, 3 })
    {
        e.selectPage (page);
        EXPECT_TRUE (e.vaivenStrip.isVisible()) << page;
        EXPECT_EQ (e.vaivenStrip.getBounds(), juce::Rectangle<int> (852, 758, 310, 52)) << page;
    }
    ASSERT_TRUE (e.vaivenStrip.onStatus != nullptr);
    e.vaivenStrip.onStatus ("SHORE B  |  FROM THE KNOBS");
    EXPECT_EQ (e.statusText, "SHORE B  |  FROM THE KNOBS");

    processor.rawValues[(size_t) pidx::vaivenPad]->store (1.0f);
    e.timerCallback();
    EXPECT_EQ (e.vaivenStrip.getBounds(), juce::Rectangle<int> (852, 754, 310, 132));
}

TEST_F (EditorTest, TabShowsTheWindsFloorAndItsStatusLine)
{
    auto& e = open();
    e.keyPressed (juce::KeyPress ('3', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_FALSE (e.floorViewport.isVisible());
    e.keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_TRUE (e.floorViewport.isVisible());
    EXPECT_EQ (e.floorViewport.getViewedComponent(), &e.rackView);
    EXPECT_EQ (e.floorViewport.getBounds(), juce::Rectangle<int> (24, 144, 1152, 540));
    EXPECT_EQ (e.rackView.wind, 2);
    EXPECT_EQ (e.statusText, "EL HIELO  |  ORIENTE  |  RIGHT-CLICK THE FLOOR TO ADD A MODULE, DRAG AN OUTPUT TO AN INPUT");

    // The floor has its own menus: a right click there opens none of the editor's.
    int menus = 0;
    e.tools.showMidiMenu = [&] (int, juce::Component*) { ++menus; };
    const juce::Point<float> at (300.0f, 200.0f);
    e.mouseDown (mouseAt (e.rackView, at, at, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (menus, 0);

    e.keyPressed (juce::KeyPress ('0', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_FALSE (e.floorViewport.isVisible());
    EXPECT_EQ (processor.shownPage, -1);
    EXPECT_EQ (processor.focusLayer, 2);
}
