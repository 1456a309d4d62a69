// Opening the pad panel from the editor: the pad key opens and closes it at its place, it and
// the RANDOM and RESET docks exclude each other, a skin change rebuilds an open panel in the new
// colours, CLOSE and Escape close it a message-loop turn later, and the look it gets per skin.
#include "PadPanelTestRig.h"

#include "pad/ui/PadPanelOpener.h"
#include "pad/ui/PadSkinStyle.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/tools/DockOpener.h"
#include "ui/views/look/Contrast.h"
#include "ui/views/look/IconKey.h"

using namespace vyra;
using namespace vyra::pad;
using namespace vyra::padtest;

namespace
{
/** The editor's part as the openers see it: a processor, the Content, the pad, RANDOM and RESET
    keys, the docks' opener and the pad panel's opener wired to each other as the editor wires
    them, and the layout. */
struct EditorStandIn
{
    EditorStandIn()
    {
        content.setBounds (0, 0, 1200, 1124);
        content.addAndMakeVisible (other);

        corvessa::ui::DockOpener::Host dockHost;
        dockHost.content = &content;
        dockHost.randomKey = &randomKey;
        dockHost.resetKey = &resetKey;
        dockHost.closePadPanel = [this] { pad->closeIfOpen(); };
        docks = std::make_unique<corvessa::ui::DockOpener> (processor, std::move (dockHost));

        PanelOpener::Host host;
        host.content = &content;
        host.padKey = &padKey;
        host.layoutContent = [this] { ++layouts; };
        host.randomDockOpen = [this] { return docks->getRandomDock() != nullptr; };
        host.resetDockOpen = [this] { return docks->getResetDock() != nullptr; };
        host.toggleRandomDock = [this] { docks->toggleRandomDock(); };
        host.toggleResetPanel = [this] { docks->toggleResetPanel(); };
        host.midiMenu = [this] (std::vector<int> axes, const juce::String&, juce::Component*) { midiAxes = axes; };
        host.status = [this] (const juce::String& text) { statuses.add (text); };
        pad = std::make_unique<PanelOpener> (*processor.padEngine, std::move (host));
    }

    ~EditorStandIn()
    {
        pad.reset();
        docks.reset();
    }

    VyraCorvessaProcessor processor;
    juce::Component content, other;
    corvessa::ui::IconKey padKey { "PAD", 7 }, randomKey { "RANDOM", 0 }, resetKey { "RESET", 4 };
    int layouts = 0;
    std::vector<int> midiAxes;
    juce::StringArray statuses;
    std::unique_ptr<corvessa::ui::DockOpener> docks;
    std::unique_ptr<PanelOpener> pad;
};
} // namespace

TEST (PadPanelOpener, ThePadKeyOpensAndClosesThePanelAtItsPlace)
{
    test::LookScope look (corvessa::ACERO);
    EditorStandIn editor;
    auto& opener = *editor.pad;

    opener.toggleVyraPad();
    ASSERT_TRUE (opener.isOpen());
    auto* panel = opener.getPanel();
    EXPECT_EQ (panel->getParentComponent(), &editor.content);
    EXPECT_EQ (editor.content.getChildren().getLast(), panel); // in front
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (250, 800, 700, 300));
    EXPECT_EQ (panel->padArea, juce::Rectangle<int> (218, 42, 332, 246));
    EXPECT_TRUE (panel->isVisible());
    EXPECT_TRUE (editor.padKey.getToggleState());
    EXPECT_EQ (editor.layouts, 1);
    EXPECT_EQ (panel->style.title, "WXYZ");

    // The panel speaks through the editor.
    panel->resetPad();
    EXPECT_EQ (editor.statuses.size(), 1);
    panel->mouseDown (test::mouseAt (*panel, { 300.0f, 100.0f }, { 300.0f, 100.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (editor.midiAxes, (std::vector<int> { 0, 1, 2, 3 }));

    opener.toggleVyraPad();
    EXPECT_FALSE (opener.isOpen());
    EXPECT_EQ (editor.content.getNumChildComponents(), 1);
    EXPECT_FALSE (editor.padKey.getToggleState());
    EXPECT_EQ (editor.layouts, 2); // the editor lays out again after closing too

    // A new panel each time: nothing of the last one (its trail) survives.
    opener.toggleVyraPad();
    opener.getPanel()->timerCallback();
    opener.toggleVyraPad();
    opener.toggleVyraPad();
    for (const auto& point : opener.getPanel()->trail)
        EXPECT_EQ (point.age, 1.0f);
}

TEST (PadPanelOpener, ThePanelAndTheDocksExcludeEachOther)
{
    test::LookScope look (corvessa::ACERO);
    EditorStandIn editor;
    auto& pad = *editor.pad;
    auto& docks = *editor.docks;

    for (const bool random : { true, false })
    {
        SCOPED_TRACE (random ? "RANDOM" : "RESET");
        const auto toggleDock = [&] { random ? docks.toggleRandomDock() : docks.toggleResetPanel(); };
        const auto dockOpen = [&] { return (random ? docks.getRandomDock() : docks.getResetDock()) != nullptr; };

        toggleDock();
        ASSERT_TRUE (dockOpen());
        pad.toggleVyraPad(); // opening the pad closes the dock
        EXPECT_TRUE (pad.isOpen());
        EXPECT_FALSE (dockOpen());
        EXPECT_FALSE ((random ? editor.randomKey : editor.resetKey).getToggleState());

        toggleDock(); // opening the dock closes the pad
        EXPECT_TRUE (dockOpen());
        EXPECT_FALSE (pad.isOpen());
        EXPECT_FALSE (editor.padKey.getToggleState());
        EXPECT_EQ (editor.content.getNumChildComponents(), 2); // the other child and the dock
        toggleDock();
    }
}

TEST (PadPanelOpener, ASkinChangeReopensAnOpenPanelInTheNewColours)
{
    test::LookScope look (corvessa::ACERO);
    EditorStandIn editor;
    auto& opener = *editor.pad;

    opener.reopenForSkin(); // closed: nothing opens
    EXPECT_FALSE (opener.isOpen());

    opener.toggleVyraPad();
    EXPECT_EQ (opener.getPanel()->style.background, corvessa::skinPalette (corvessa::ACERO).colour (0));
    const juce::Component::SafePointer<Panel> old (opener.getPanel());

    corvessa::currentSkin = corvessa::ROJO;
    opener.reopenForSkin();
    ASSERT_TRUE (opener.isOpen());
    EXPECT_EQ (old, nullptr);
    EXPECT_EQ (opener.getPanel()->style.background, corvessa::skinPalette (corvessa::ROJO).colour (0));
    EXPECT_EQ (opener.getPanel()->getBounds(), PanelOpener::panelBounds());
    EXPECT_TRUE (editor.padKey.getToggleState());
    EXPECT_EQ (editor.content.getNumChildComponents(), 2);
}

TEST (PadPanelOpener, CloseAndEscapeCloseThePanelOneLoopTurnLater)
{
    ignoreXErrors();
    test::LookScope look (corvessa::ACERO);
    auto editor = std::make_unique<EditorStandIn>();
    editor->content.addToDesktop (0);
    editor->content.setVisible (true);
    auto& opener = *editor->pad;

    opener.toggleVyraPad();
    EXPECT_TRUE (opener.getPanel()->hasKeyboardFocus (false)); // so Escape reaches it first

    // Escape: taken by the panel, which is still there when its handler returns.
    EXPECT_TRUE (opener.getPanel()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (opener.isOpen());
    pumpMessages (30);
    EXPECT_FALSE (opener.isOpen());

    // CLOSE, then the panel closed by other means before the call runs: it stays closed.
    opener.toggleVyraPad();
    opener.getPanel()->closePadPanel();
    opener.toggleVyraPad();
    pumpMessages (30);
    EXPECT_FALSE (opener.isOpen());

    // The editor gone before the call runs: nothing happens.
    opener.toggleVyraPad();
    opener.getPanel()->closePadPanel();
    editor->content.removeFromDesktop();
    editor.reset();
    pumpMessages (30);
}

TEST (PadPanelOpener, EachSkinGivesThePanelItsPaletteAndLegibleText)
{
    PadRig rig;
    for (int skin = 0; skin < 4; ++skin)
    {
        SCOPED_TRACE (skin);
        test::LookScope look (skin);
        const auto& palette = corvessa::skinPalette (skin);
        const auto s = makePadStyle();
        EXPECT_EQ (s.title, "WXYZ");
        EXPECT_EQ (s.background, palette.colour (0));
        EXPECT_EQ (s.padFill, palette.colour (3));
        EXPECT_EQ (s.accent, palette.colour (8));
        EXPECT_EQ (s.trace, palette.colour (9));
        EXPECT_EQ (s.outline, palette.colour (6));
        EXPECT_GE (corvessa::contrastRatio (s.text, palette.colour (1)), 5.0f);
        EXPECT_EQ (s.text.getHue(), corvessa::ensureContrast (palette.colour (7), palette.colour (1), 5.0f).getHue());
        ASSERT_TRUE (s.font && s.chip);

        // The chip frames the whole panel: its ground differs from a panel painted without one.
        Panel withChip (*rig.engine, s, {}, {});
        withChip.stopTimer();
        withChip.setBounds (0, 0, 700, 300);
        auto plain = s;
        plain.chip = nullptr;
        Panel without (*rig.engine, plain, {}, {});
        without.stopTimer();
        without.setBounds (0, 0, 700, 300);
        const auto a = test::paintImage (700, 300, juce::Colours::black, [&] (juce::Graphics& g) { withChip.paint (g); });
        const auto b = test::paintImage (700, 300, juce::Colours::black, [&] (juce::Graphics& g) { without.paint (g); });
        int differing = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 700; ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        EXPECT_GT (differing, 100);
    }

    // Every text of the panel is at least 14 px high, with the look's letter spacing.
    for (const auto& [asked, height] : { std::pair { 10.5f, 14.0f }, { 11.0f, 14.0f }, { 14.0f, 14.0f }, { 20.0f, 20.0f } })
    {
        const auto font = padFont (asked);
        EXPECT_FLOAT_EQ (font.getHeight(), height);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.06f);
    }
}

TEST (PadPanelOpener, TheContentMayGoBeforeTheOpener)
{
    // An editor that declares its Content after the opener destroys the Content first.
    PadRig rig;
    test::LookScope look (corvessa::ACERO);
    auto content = std::make_unique<juce::Component>();
    PanelOpener::Host host;
    host.content = content.get();
    auto opener = std::make_unique<PanelOpener> (*rig.engine, std::move (host));
    opener->toggleVyraPad();
    const juce::Component::SafePointer<Panel> panel (opener->getPanel());
    content.reset();
    opener->toggleVyraPad(); // closes, with no Content to leave
    EXPECT_EQ (panel, nullptr);
    opener->toggleVyraPad();
    opener.reset();
}
