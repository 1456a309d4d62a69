// The pad panel in the editor: the pad key opens it over the processor's pad engine at its place
// and closes it, it and the RANDOM and RESET docks exclude each other, its MIDI menu and status
// reach the editor's, Escape closes it (from the editor's chain, or from the panel that holds the
// keyboard focus one message-loop turn later), the layout keeps it placed and in front when
// VAIVÉN's PAD changes the layout, a touch on the pad is one undo step from its first move, and
// an editor closed mid-touch leaves no host gesture open.

#include "EditorTestSupport.h"

#include "pad/PadPanelTestRig.h"
#include "pad/ui/PadPanelOpener.h"

using namespace vyra;
using namespace vyra::test;

namespace
{
const juce::Rectangle<int> panelPlace { 250, 800, 700, 300 };

juce::KeyPress escape() { return juce::KeyPress (juce::KeyPress::escapeKey); }

} // namespace

TEST_F (EditorTest, ThePadKeyOpensThePanelOverTheProcessorsPadAndClosesIt)
{
    auto& e = open();
    EXPECT_TRUE (e.tools.showMidiMenuFor != nullptr); // the editor's own group menu, replaced here
    std::vector<int> menuTargets;
    juce::String menuTitle;
    juce::Component* menuSource = nullptr;
    e.tools.showMidiMenuFor = [&] (std::vector<int> targets, const juce::String& title, juce::Component* source) {
        menuTargets = std::move (targets);
        menuTitle = title;
        menuSource = source;
    };

    e.padKey.onClick();
    auto* panel = e.padOpener->getPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (&panel->engine, processor.padEngine.get());
    EXPECT_EQ (panel->getParentComponent(), &e.content);
    EXPECT_EQ (e.content.getChildren().getLast(), panel);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getBounds(), panelPlace);
    EXPECT_EQ (e.layout.panels.padPanel, panelPlace);
    EXPECT_TRUE (e.padKey.getToggleState());
    EXPECT_EQ (panel->style.title, "WXYZ");
    EXPECT_EQ (panel->style.background, corvessa::currentPalette().colour (0));

    // A right-click on the pad offers learning for the four axes, the learn targets 615..618,
    // hung from the panel; the panel's texts go to the status line.
    const juce::Point<float> onPad { 300.0f, 100.0f };
    panel->mouseDown (mouseAt (*panel, onPad, onPad, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (menuTargets, (std::vector<int> { pidx::padX, pidx::padY, pidx::padZ, pidx::padW }));
    EXPECT_EQ (menuTitle, "THE PAD");
    EXPECT_EQ (menuSource, panel);
    panel->resetPad();
    EXPECT_TRUE (e.statusText.startsWith ("PAD  |  RESET")) << e.statusText;

    // Without a group menu a right-click does nothing.
    e.tools.showMidiMenuFor = nullptr;
    panel->mouseDown (mouseAt (*panel, onPad, onPad, juce::ModifierKeys::rightButtonModifier));

    e.padKey.onClick();
    EXPECT_FALSE (e.padOpener->isOpen());
    EXPECT_FALSE (e.padKey.getToggleState());
    EXPECT_TRUE (e.layout.panels.padPanel.isEmpty()); // laid out again without it
    for (auto* child : e.content.getChildren())
        EXPECT_EQ (dynamic_cast<pad::Panel*> (child), nullptr);
}

TEST_F (EditorTest, ThePadPanelAndEitherDockExcludeEachOther)
{
    auto& e = open();
    for (const bool random : { true, false })
    {
        SCOPED_TRACE (random ? "RANDOM" : "RESET");
        auto& key = random ? e.randomKey : e.resetKey;
        const auto dockOpen = [&] { return (random ? e.docks.getRandomDock() : e.docks.getResetDock()) != nullptr; };

        e.onPadKey();
        ASSERT_TRUE (e.padOpener->isOpen());
        key.onClick(); // the dock opens and closes the pad
        EXPECT_TRUE (dockOpen());
        EXPECT_TRUE (key.getToggleState());
        EXPECT_FALSE (e.padOpener->isOpen());
        EXPECT_FALSE (e.padKey.getToggleState());
        EXPECT_TRUE (e.layout.panels.padPanel.isEmpty());

        e.onPadKey(); // the pad opens and closes the dock
        EXPECT_TRUE (e.padOpener->isOpen());
        EXPECT_FALSE (dockOpen());
        EXPECT_FALSE (key.getToggleState());
        EXPECT_EQ (e.padOpener->getPanel()->getBounds(), panelPlace);
        e.onPadKey();
    }
}

TEST_F (EditorTest, EscapeClosesThePadPanelBeforeHistory)
{
    auto& e = open();
    e.tools.makeHistoryPanel = [] { return std::make_unique<juce::Component>(); };
    e.onHistoryKey();
    e.onPadKey();
    ASSERT_TRUE (e.padOpener->isOpen() && e.historyPanel != nullptr);

    EXPECT_TRUE (e.keyPressed (escape()));
    EXPECT_FALSE (e.padOpener->isOpen());
    EXPECT_FALSE (e.padKey.getToggleState());
    EXPECT_NE (e.historyPanel, nullptr);
    EXPECT_TRUE (e.keyPressed (escape()));
    EXPECT_EQ (e.historyPanel, nullptr);
}

TEST_F (EditorTest, OnScreenThePanelTakesEscapeFirstAndClosesOneLoopTurnLater)
{
    padtest::ignoreXErrors();
    auto& e = open();
    e.tools.makeHistoryPanel = [] { return std::make_unique<juce::Component>(); };
    e.addToDesktop (0);
    e.setVisible (true);
    e.onHistoryKey();
    e.onPadKey();
    auto* peer = e.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (e.padOpener->isOpen());
    EXPECT_TRUE (e.padOpener->getPanel()->hasKeyboardFocus (false));

    // Escape goes to the focused panel, which asks to close; it is still there when its
    // handler returns and gone one turn later, and HISTORY stays.
    EXPECT_TRUE (peer->handleKeyPress (escape()));
    EXPECT_TRUE (e.padOpener->isOpen());
    pumpMessages (30);
    EXPECT_FALSE (e.padOpener->isOpen());
    EXPECT_FALSE (e.padKey.getToggleState());
    EXPECT_NE (e.historyPanel, nullptr);

    // The next Escape reaches the editor's chain: HISTORY closes.
    e.grabKeyboardFocus();
    EXPECT_TRUE (peer->handleKeyPress (escape()));
    EXPECT_EQ (e.historyPanel, nullptr);

    // A close asked for just before the editor goes does nothing once it is gone.
    e.onPadKey();
    e.padOpener->getPanel()->closePadPanel();
    e.removeFromDesktop();
    editor.reset();
    pumpMessages (30);
}

TEST_F (EditorTest, WhenVaivensPadChangesTheLayoutThePanelStaysPlacedAndInFront)
{
    auto& e = open();

    // A page control that its layout brings forward with PAD on, where VAIVÉN's PAD X slider
    // lies, partly under the pad panel.
    auto& slider = make<juce::Slider>();
    e.content.addAndMakeVisible (slider);
    e.pages.layouts.push_back ([&slider] (const corvessa::editor::EditorLayout& l) {
        slider.setBounds (l.talven.padX);
        if (l.padLaidOut)
            slider.toFront (false);
    });

    e.onPadKey();
    auto* panel = e.padOpener->getPanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_FALSE (e.padLaidOut);

    setPlain (pidx::vaivenPad, 1.0f);
    e.timerCallback();
    ASSERT_TRUE (e.padLaidOut);
    ASSERT_EQ (slider.getBounds(), juce::Rectangle<int> (852, 888, 132, 18));
    EXPECT_EQ (panel->getBounds(), panelPlace);
    EXPECT_EQ (e.content.getChildren().getLast(), panel);
    EXPECT_TRUE (panel->isParentOf (e.content.getComponentAt (900, 897)) || e.content.getComponentAt (900, 897) == panel);
    // Outside the panel the slider is still there to be played.
    EXPECT_EQ (e.content.getComponentAt (970, 897), &slider);

    // PAD off again, and a layout with the panel closed: its place is not laid out.
    setPlain (pidx::vaivenPad, 0.0f);
    e.timerCallback();
    EXPECT_FALSE (e.padLaidOut);
    EXPECT_EQ (panel->getBounds(), panelPlace);
    e.onPadKey();
    e.layoutContent();
    EXPECT_TRUE (e.layout.panels.padPanel.isEmpty());
}

TEST_F (EditorTest, ATouchOnThePadIsAnUndoStepOfItsOwnFromItsFirstMove)
{
    auto& e = open();
    e.onPadKey();
    auto* panel = e.padOpener->getPanel();
    ASSERT_NE (panel, nullptr);
    panel->togglePadHold(); // the dot stays where the hand leaves it
    auto& x = *processor.padEngine->axisParam[0];
    const float xBefore = x.getValue();

    // The step before: CUTOFF, named.
    processor.parameterState.copyState();
    processor.undoManager.clearUndoHistory();
    processor.undoManager.beginNewTransaction();
    setPlain (pidx::cutoff, 500.0f);
    processor.parameterState.copyState();
    processor.undoManager.setCurrentTransactionName ("CUTOFF");

    // The framework tells the panel of the press first, then the editor.
    const juce::Point<float> from { 450.0f, 100.0f }, to { 300.0f, 200.0f };
    const auto press = mouseAt (*panel, from, from);
    panel->mouseDown (press);
    e.mouseDown (press);
    panel->mouseDrag (mouseAt (*panel, to, from));
    const auto release = mouseAt (*panel, to, from);
    panel->mouseUp (release);
    e.mouseUp (release);
    processor.parameterState.copyState();
    ASSERT_NE (x.getValue(), xBefore);
    ASSERT_EQ (processor.undoManager.getUndoDescriptions().size(), 2);

    // One undo takes the whole touch back, its first move too, and leaves CUTOFF.
    processor.undoManager.undo();
    EXPECT_EQ (x.getValue(), xBefore);
    EXPECT_NEAR (plain (pidx::cutoff), 500.0f, 0.5f);
    processor.undoManager.undo();
    EXPECT_NE (plain (pidx::cutoff), 500.0f);
    EXPECT_EQ (x.getValue(), xBefore);

    // A press that starts no touch (a key of the panel) is the editor's ordinary press again.
    const auto onKey = mouseAt (panel->onKey, { 4.0f, 4.0f }, { 4.0f, 4.0f });
    const int pressesBefore = e.gestureCount;
    e.mouseDown (onKey);
    EXPECT_EQ (e.gestureCount, pressesBefore + 1);
}

TEST_F (EditorTest, AnEditorClosedMidTouchOnThePadLeavesNoGestureOpen)
{
    auto& e = open();
    e.onPadKey();
    auto* panel = e.padOpener->getPanel();
    ASSERT_NE (panel, nullptr);
    HostGestures gestures (processor);

    // A finger down on the pad and moving, the targets following: then the window closes.
    const juce::Point<float> from { 300.0f, 120.0f }, to { 420.0f, 200.0f };
    const auto press = mouseAt (*panel, from, from);
    panel->mouseDown (press);
    e.mouseDown (press);
    panel->mouseDrag (mouseAt (*panel, to, from));
    processor.padEngine->timerCallback();
    ASSERT_TRUE (processor.padEngine->dragging);
    ASSERT_GT (gestures.begun[pidx::padX], 0);

    editor.reset();
    EXPECT_FALSE (processor.padEngine->dragging);
    for (const auto& [index, count] : gestures.begun)
        EXPECT_EQ (gestures.ended[index], count) << "parameter " << index;

    // A new editor's pad plays again.
    auto& again = open();
    again.onPadKey();
    auto* next = again.padOpener->getPanel();
    next->mouseDown (mouseAt (*next, from, from));
    EXPECT_TRUE (processor.padEngine->dragging);
    next->mouseUp (mouseAt (*next, from, from));
    EXPECT_FALSE (processor.padEngine->dragging);
}
