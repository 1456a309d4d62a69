// The editor's life: construction in the order the members and the Content's children need,
// the settings it reads, its size rules, the top bar, the panels and the page switch, and the
// destruction that leaves the processor with no callback into a dead editor.
#include "ui/editor/VyraCorvessaEditor.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/editor/EditorSettings.h"
#include "ui/editor/LockedPainting.h"
#include "ui/editor/ProcessorLink.h"
#include "ui/views/look/Skin.h"

#include <algorithm>
#include <vector>

namespace
{
using namespace vyra::corvessa::editor;

// Indexed by currentPage, so only valid for the layer pages 0..3; THE TALVEN page is -1 and has no
// entry here.
const char* const windNames[] = { "NORTE", "SUR", "ORIENTE", "PONIENTE" };

/** A click on a key leaves the keyboard focus where it was: a key holding the focus takes
    Return as a press of itself, so a click on HEAT and a later Return (which many hosts pass
    on to the window under the focus) would turn HEAT off again. Choice boxes keep theirs. */
void keepFocusOffClickedKeys (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* key = dynamic_cast<juce::Button*> (child))
            key->setMouseClickGrabsKeyboardFocus (false);
        // The walk goes through the whole tree below root, but only reaches children that exist at
        // the time of the call, which is why the constructor runs it after everything has been
        // added.
        keepFocusOffClickedKeys (*child);
    }
}

/** The looks of the editors open in this process, oldest first (message thread). Instances in
    one host share the process's default look: when one editor closes, the newest one still
    open takes the default back, so its menus and tooltips keep its look. */
std::vector<juce::LookAndFeel*>& openEditorLooks()
{
    // The list holds plain pointers to looks that are members of their editors, so each editor has
    // to take its own out before it dies.
    static std::vector<juce::LookAndFeel*> looks;
    return looks;
}
} // namespace

//==============================================================================
void VyraCorvessaEditor::Content::paint (juce::Graphics& g) { editor->paintContent (g); }
// JUCE calls this only when the size of Content changes. The editor keeps Content at the design
// size and scales it by a transform, so dragging the window does not run the layout again; code
// that changes what is shown calls layoutContent itself.
void VyraCorvessaEditor::Content::resized() { editor->layoutContent(); }

//==============================================================================
VyraCorvessaEditor::VyraCorvessaEditor (VyraCorvessaProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      sizeRules (*this, isStandalone (p)),
      content (*this),
      randomKey ("RANDOM: pick what changes (VETAS, OSC, WAVES, FILTER ...) and how much, then ROLL. ORIGINAL takes you back", 0),
      undoKey ("UNDO (Ctrl+Z)", 1),
      redoKey ("REDO (Ctrl+Shift+Z)", 2),
      historyKey ("HISTORY: every change, newest at the top; click one to go back to it", 3),
      resetKey ("RESET: choose what goes back to the start, part by part. Everything else stays; UNDO takes it back", 4),
      padKey ("WXYZ: the VYRA PAD. X, Y, Z and W each move a control of CORVESSA (or four corners blend), with TEMPLATES, "
              "HOLD, DRIVE and MIDI LEARN. Not VAIVEN's PAD: that one crosses between shores",
              7),
      vaivenStrip (p),
      rackView (p),
      bindings (p.parameterState, content),
      docks (p, dockHost()),
      presetTools (p, presetToolsHost())
{
    // The editor's look is every child's, and the process default while the editor lives, so
    // menus, tooltips and dialogs opened from anywhere wear it too.
    setLookAndFeel (&lookAndFeel);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    // Pushed at the back, since the destructor takes back() as the newest editor still open.
    openEditorLooks().push_back (&lookAndFeel);

    addAndMakeVisible (content);
    addAndMakeVisible (tooltipWindow);

    // Every choice box, whichever page or builder binds it, makes the player's pick a step of
    // its own and steps by the arrow keys alike.
    bindings.listenToBoxes (boxChoices, boxChoices);

    buildTopBar();

    // The callbacks given to the processor capture this editor, and the processor outlives it.
    // Whatever is installed on p here must be cleared in the destructor.
    p.onStatusText = [this] (const juce::String& text) { showHint (text); };
    p.onShowLane = [this] (int lane) { selectLane (lane); };

    installTopBarClicks();
    installTools();

    // The settings file has to be open before the skin can be read from it. The docks were built
    // earlier, in the initialiser list, and reach the settings through settingsFromFile when they
    // need them.
    settings = std::make_unique<juce::PropertiesFile> (editorSettingsOptions());
    vyra::corvessa::currentSkin = readSkinSetting (settings.get());
    lookAndFeel.applySkinColours();

    // THE TALVEN page: the shell's REC key (the page's controls and views are added here too).
    recKey.getProperties().set ("style", "pill");
    // A click does not flip the key's lit state by itself, so the state can follow whether
    // recording is really armed.
    recKey.setClickingTogglesState (false);
    recKey.setTooltip ("REC: arm the lane under the drawing. Turn its DEST knob and it writes the steps it passes (the knob goes "
                       "back when you stop); with a PITCH DEST, play notes: each goes into the step it lands on. Press again to stop. "
                       "UNDO takes it back");
    // selectedLane is read at the press, so REC acts on the lane shown then and not on the one
    // shown when the key was built.
    recKey.onClick = [this] { recordVetaSteps (processorRef, selectedLane); };
    content.addAndMakeVisible (recKey);
    // In this list, selectPage shows the key on THE TALVEN page and hides it on the layer pages.
    talvenPageComponents.push_back (&recKey);

    // The VAIVÉN strip, shown on every page; it names its own undo steps.
    vaivenStrip.onStatus = [this] (const juce::String& text) { showHint (text); };
    plugView (ViewSlot::vaivenStrip, vaivenStrip);

    // The layer pages: the floor in its viewport, its callbacks, and the rack-changed callback.
    floorViewport.setScrollBarsShown (false, false, true, true);
    floorViewport.setScrollBarThickness (8);
    rackView.onStatus = [this] (const juce::String& text) { showHint (text); };
    rackView.morphEditGroup = [this] { return morphEdit.editedGroup(); };
    morphEdit.onStatus = [this] (const juce::String& text) { showHint (text); };
    // The floor is looked up in its slot at each call, and an empty slot is skipped.
    morphEdit.repaintFloor = [this] {
        if (auto* floor = views[(size_t) ViewSlot::floor])
            floor->repaint();
    };
    morphEdit.repaintSection = [this] { content.repaint (layout.layerFrames[10].getIntersection (content.getLocalBounds())); };
    // The third argument is left unnamed because this menu has no use for it. The tool is tested
    // at each call, so a right-click does nothing while no menu is installed.
    rackView.showMidiMenu = [this] (int index, juce::Component& near, std::function<void (const juce::String&)>) {
        if (tools.showMidiMenu)
            tools.showMidiMenu (index, &near);
    };
    plugView (ViewSlot::floor, rackView);
    p.onRackChanged = [this] {
        if (auto* floor = views[(size_t) ViewSlot::floor])
            floor->repaint();
        content.repaint();
    };

    // THE TALVEN page (its views, controls and module menus), the page tabs, the four winds'
    // pages and THE TALVEN's LFO scopes, with their parts of layout, timer and painting.
    buildPages();

    // The lane comes first, because selectPage hands selectedLane back to selectLane when it opens
    // THE TALVEN page. shownPage lives in the processor, so a reopened editor returns to the page
    // last shown. Both calls set visibility from the page lists, so they follow the code that
    // fills those lists.
    selectLane (0);
    selectPage (p.shownPage);

    // The ratio is fixed before the constrainer is installed and the first size is set. resized
    // derives its scale from the width alone and relies on the height following it.
    sizeRules.setFixedAspectRatio ((double) designWidth / (double) designHeight);
    setConstrainer (&sizeRules);
    setResizable (true, true);

    // A frame is painted whole before or after a host's call on another thread, never beside it.
    setCachedComponentImage (new vyra::corvessa::editor::LockedPainting (*this, p.messageWork));

    // With true, the editor also hears the mouse events of every nested child, not only those on
    // its own surface.
    addMouseListener (this, true);
    setWantsKeyboardFocus (true);
    keepFocusOffClickedKeys (*this);

    // This first size gives Content its design bounds through resized; applyStoredScale then moves
    // to the stored scale, as far as the display has room.
    setSize (designWidth, designHeight);
    applyStoredScale();
}

// Undoes what the constructor hooked up outside the editor: the processor's callbacks, the
// viewport's hold on the floor and the process's default look. It all happens here, while every
// member is still alive.
VyraCorvessaEditor::~VyraCorvessaEditor()
{
    processorRef.setTickedByEditor (false);
    processorRef.onStatusText = nullptr;
    processorRef.onShowLane = nullptr;
    processorRef.onRackChanged = nullptr;

    // The viewport never owned the floor, which is a member. Letting go of it here means the order
    // in which the two are destroyed does not matter.
    floorViewport.setViewedComponent (nullptr, false);

    auto& looks = openEditorLooks();
    // With editors A, B and C open, closing B leaves A and C, and the default is C's look. Closing
    // the last one passes nullptr, which returns JUCE to its own default.
    looks.erase (std::remove (looks.begin(), looks.end(), &lookAndFeel), looks.end());
    juce::LookAndFeel::setDefaultLookAndFeel (looks.empty() ? nullptr : looks.back());
    // The base class is destroyed after the lookAndFeel member, so the component must stop
    // pointing at it before then.
    setLookAndFeel (nullptr);
}

void VyraCorvessaEditor::applyStoredScale()
{
    // The stored choice stays as it is: on a larger display the next editor opens at it again.
    const auto room = sizeRules.refresh();
    // Kept so that fitFirstShown can tell an editor still at its opening size from one that was
    // resized in between.
    openedSize = editorSizeForScale (openingScale (readScaleSetting (settings.get()), room));
    setSize (openedSize.x, openedSize.y);
}

// Settles the size against the room known now. An editor still at its opening size is worked out
// again from the stored scale; one that was given another size keeps it if it fits, and is
// otherwise scaled from its present width.
void VyraCorvessaEditor::fitFirstShown()
{
    if (getWidth() == openedSize.x && getHeight() == openedSize.y)
    {
        applyStoredScale();
        return;
    }
    const auto room = sizeRules.refresh();
    if (sizeFits ({ getWidth(), getHeight() }, room))
        return;
    // The present width stands in for the stored scale: half of designWidth asks for 0.5, which
    // openingScale then weighs against the room.
    const auto size = editorSizeForScale (openingScale ((float) getWidth() / (float) designWidth, room));
    setSize (size.x, size.y);
}

juce::PropertiesFile* VyraCorvessaEditor::settingsFromFile()
{
    // Null until the constructor has made the file, so callers have to accept a null result. The
    // reload picks up what another open editor has written since.
    if (settings != nullptr)
        settings->reload();
    return settings.get();
}

//==============================================================================
void VyraCorvessaEditor::buildTopBar()
{
    content.addAndMakeVisible (nameSpot);
    nameSpot.onClick = [this] { openCreditsPage(); };

    for (auto* key : { &previousKey, &nextKey })
    {
        key->getProperties().set ("style", "icon");
        content.addAndMakeVisible (*key);
    }
    previousKey.onClick = [this] { onPreviousPresetKey(); };
    previousKey.setTooltip ("The previous preset (one undo step)");
    nextKey.onClick = [this] { onNextPresetKey(); };
    nextKey.setTooltip ("The next preset (one undo step)");

    presetKey.getProperties().set ("style", "preset");
    presetKey.setTooltip ("PRESETS: click for the list: BASS, SEQUENCE (hold one note), EVOLVE, DRONE, PAD, LEAD, PERC, TEXTURE. "
                          "A preset is one undo step (UNDO brings back what you had) and never touches HOLD");
    presetKey.onClick = [this] { onPresetKey(); };
    content.addAndMakeVisible (presetKey);

    saveKey.setTooltip ("SAVE these settings as one of MY PRESETS (Music / Ombrell / VYRA CORVESSA / Presets)");
    saveKey.onClick = [this] { onSaveKey(); };
    content.addAndMakeVisible (saveKey);

    midiKey.setTooltip ("MIDI: what your controller is linked to. Right-click any knob, switch or fader > MIDI LEARN; "
                        "PROGRAM CHANGE picks a preset");
    midiKey.onClick = [this] { onMidiKey(); };
    content.addAndMakeVisible (midiKey);

    // These targets lie far above the parameter indices, which end at 614, so a key is not
    // mistaken for a parameter.
    randomKey.getProperties().set ("midiTarget", 100000);
    nextKey.getProperties().set ("midiTarget", 100001);
    previousKey.getProperties().set ("midiTarget", 100002);
}

void VyraCorvessaEditor::installTopBarClicks()
{
    // The keys are of different classes, so each is cast to juce::Component* to give the list a
    // single type.
    for (juce::Component* key : { (juce::Component*) &randomKey, (juce::Component*) &undoKey, (juce::Component*) &redoKey,
                                  (juce::Component*) &historyKey, (juce::Component*) &resetKey, (juce::Component*) &padKey })
        content.addAndMakeVisible (key);

    padKey.onClick = [this] { onPadKey(); };
    resetKey.onClick = [this] { onResetKey(); };
    randomKey.onClick = [this] { onRandomKey(); };
    undoKey.onClick = [this] { onUndoKey(); };
    redoKey.onClick = [this] { onRedoKey(); };
    historyKey.onClick = [this] { onHistoryKey(); };
    viewKey.onClick = [this] { onViewKey(); };
    content.addAndMakeVisible (viewKey);
}

void VyraCorvessaEditor::onPreviousPresetKey()
{
    // The entries of tools are std::functions; calling an empty one would throw, so each key tests
    // its own first and does nothing without it.
    if (tools.stepPreset) tools.stepPreset (-1);
}
void VyraCorvessaEditor::onNextPresetKey()
{
    if (tools.stepPreset) tools.stepPreset (1);
}
void VyraCorvessaEditor::onPresetKey()
{
    if (tools.showPresetMenu) tools.showPresetMenu();
}
void VyraCorvessaEditor::onSaveKey()
{
    if (tools.savePreset) tools.savePreset();
}
void VyraCorvessaEditor::onMidiKey()
{
    if (tools.showMidiLinks) tools.showMidiLinks();
}
void VyraCorvessaEditor::onViewKey() { showViewMenu(); }
void VyraCorvessaEditor::onRandomKey() { toggleRandomDock(); }
void VyraCorvessaEditor::onHistoryKey() { toggleHistory(); }
void VyraCorvessaEditor::onResetKey() { toggleResetPanel(); }
void VyraCorvessaEditor::onPadKey() { toggleVyraPad(); }

void VyraCorvessaEditor::onUndoKey()
{
    // Flushed before the undo manager moves, so that a parameter change still on its way is not
    // left out of the step being undone. onRedoKey keeps the same order.
    flushParameterChanges (processorRef);
    processorRef.undoManager.undo();
    if (auto* strip = views[(size_t) ViewSlot::vaivenStrip])
        strip->repaint();
}

void VyraCorvessaEditor::onRedoKey()
{
    flushParameterChanges (processorRef);
    processorRef.undoManager.redo();
    if (auto* strip = views[(size_t) ViewSlot::vaivenStrip])
        strip->repaint();
}

void VyraCorvessaEditor::openCreditsPage()
{
    creditsPage.showOver (content);
}

//==============================================================================
void VyraCorvessaEditor::attachSlider (juce::Slider& knob, int index, const juce::String& label, const juce::String& tooltip, juce::String side)
{
    bindings.attachSlider (knob, index, label, tooltip, std::move (side));
}

void VyraCorvessaEditor::attachButton (juce::Button& button, int index, const juce::String& tooltip, juce::String style)
{
    bindings.attachButton (button, index, tooltip, std::move (style));
}

void VyraCorvessaEditor::attachCombo (juce::ComboBox& box, int index, const juce::String& tooltip)
{
    bindings.attachCombo (box, index, tooltip);
}

// Records the view in its slot and adds it to Content, then to the lists that decide where it
// shows: talvenPageComponents or layerPageComponents for selectPage, and selfNamingViews for some
// slots. Only pointers are kept, so the view must outlive its use here.
void VyraCorvessaEditor::plugView (ViewSlot slot, juce::Component& view)
{
    views[(size_t) slot] = &view;
    switch (slot)
    {
        case ViewSlot::floor:
            floorViewport.setViewedComponent (&view, false);
            // The viewport joins Content and the page list once only; plugging another floor later
            // just swaps what it shows.
            if (floorViewport.getParentComponent() != &content)
            {
                content.addAndMakeVisible (floorViewport);
                // The viewport is listed and not the floor inside it, because selectPage shows and
                // hides the two as one.
                layerPageComponents.push_back (&floorViewport);
            }
            selfNamingViews.push_back (&view);
            return;
        case ViewSlot::layerFront:
        case ViewSlot::keysStrip:
            content.addAndMakeVisible (view);
            layerPageComponents.push_back (&view);
            selfNamingViews.push_back (&view);
            return;
        // In neither page list, so selectPage leaves the strip visible on every page.
        case ViewSlot::vaivenStrip:
            content.addAndMakeVisible (view);
            selfNamingViews.push_back (&view);
            return;
        case ViewSlot::talvenView:
        case ViewSlot::stepKeys:
        case ViewSlot::lfoScope1:
        case ViewSlot::lfoScope2:
        case ViewSlot::lfoScope3:
        case ViewSlot::lfoScope4:
            content.addAndMakeVisible (view);
            talvenPageComponents.push_back (&view);
            return;
    }
}

//==============================================================================
void VyraCorvessaEditor::selectPage (int page)
{
    // Any negative page means THE TALVEN and anything above 3 means the last wind: -5 becomes -1
    // and 7 becomes 3.
    const int shown = page < 0 ? -1 : std::min (page, 3);
    // Set before anything is shown, because selectLane below compares currentPage with -1 to
    // decide whether lane controls may appear.
    currentPage = shown;
    processorRef.shownPage = shown;
    // THE TALVEN page leaves focusLayer alone, so it still names the last wind that was opened.
    if (page >= 0)
        processorRef.focusLayer = shown;

    for (auto* c : talvenPageComponents)
        c->setVisible (shown == -1);
    // All layer components go dark first, and the layer branch below turns on just those this page
    // needs. That way front and floor cannot both stay up from an earlier state.
    for (auto* c : layerPageComponents)
        c->setVisible (false);

    if (shown == -1)
    {
        // Comes after the loop over talvenPageComponents, so that any lane control the loop showed
        // is hidden again unless its lane is selected.
        selectLane (selectedLane);
        morphEdit.end();
    }
    else
    {
        if (auto* keys = views[(size_t) ViewSlot::keysStrip])
            keys->setVisible (true);
        if (auto* front = views[(size_t) ViewSlot::layerFront])
            front->setVisible (! floorShown);
        // The slot is tested because the viewport becomes a child of Content only once a floor has
        // been plugged.
        if (views[(size_t) ViewSlot::floor] != nullptr)
            floorViewport.setVisible (floorShown);
        rackView.wind = shown;
        rackView.repaint();
    }

    // Told after the visibility is settled and before the layout, so whatever pageShown changes is
    // included in layoutContent.
    if (pages.pageShown)
        pages.pageShown (shown);

    layoutContent();
    content.repaint();
}

void VyraCorvessaEditor::selectLane (int lane)
{
    // The lane is remembered even while a wind's page is up. Its controls stay hidden then, and
    // appear when selectPage returns to THE TALVEN.
    selectedLane = juce::jlimit (0, 3, lane);
    for (int i = 0; i < 4; ++i)
        for (auto* c : laneControls[(size_t) i])
            c->setVisible (i == selectedLane && currentPage == -1);
    if (pages.laneShown)
        pages.laneShown (selectedLane);
    repaintContentArea (layout.talvenFrames[0]);
}

void VyraCorvessaEditor::showFloor (bool floor)
{
    floorShown = floor;
    // Selecting the current page again applies floorShown through the same code as a page change.
    // On THE TALVEN page the choice is only stored, and takes effect at the next layer page.
    selectPage (currentPage);
    if (floor && currentPage >= 0)
        showHint (juce::String ("EL HIELO  |  ") + windNames[currentPage]
                  + "  |  RIGHT-CLICK THE FLOOR TO ADD A MODULE, DRAG AN OUTPUT TO AN INPUT");
}

//==============================================================================
vyra::corvessa::ui::DockOpener::Host VyraCorvessaEditor::dockHost()
{
    // Called from the initialiser list while docks is being built. It may take addresses of
    // members and capture this, but must not use members that come to life later; the lambdas read
    // them when they are called.
    vyra::corvessa::ui::DockOpener::Host host;
    host.content = &content;
    host.randomKey = &randomKey;
    host.resetKey = &resetKey;
    host.settings = [this] { return settingsFromFile(); };
    host.currentPage = [this] { return currentPage; };
    // padOpener is used without a test, so it has to exist before any dock can call this.
    host.closePadPanel = [this] { padOpener->closeIfOpen(); };
    host.layoutContent = [this] { layoutContent(); };
    host.repaintStrip = [this] { vaivenStrip.repaint(); };
    return host;
}

std::unique_ptr<vyra::pad::PanelOpener> VyraCorvessaEditor::makePadOpener()
{
    vyra::pad::PanelOpener::Host host;
    host.content = &content;
    host.padKey = &padKey;
    host.layoutContent = [this] { layoutContent(); };
    // The pad panel and the docks ask about and toggle each other through these calls, so neither
    // needs to hold the other.
    host.randomDockOpen = [this] { return docks.getRandomDock() != nullptr; };
    host.resetDockOpen = [this] { return docks.getResetDock() != nullptr; };
    host.toggleRandomDock = [this] { docks.toggleRandomDock(); };
    host.toggleResetPanel = [this] { docks.toggleResetPanel(); };
    host.midiMenu = [this] (std::vector<int> axes, const juce::String& title, juce::Component* source) {
        if (! tools.showMidiMenuFor)
            return;
        // The pad's axes X, Y, Z and W are the learn targets that follow the sound's parameters.
        std::vector<int> targets;
        // Axes outside 0..3 are dropped, since padX plus such a number would name an unrelated
        // parameter: axes 0, 3 and 5 give padX and padX + 3.
        for (const int axis : axes)
            if (axis >= 0 && axis < 4)
                targets.push_back (vyra::pidx::padX + axis);
        tools.showMidiMenuFor (std::move (targets), title, source);
    };
    host.status = statusTextHandler();
    host.pressStarts = [this] { beginPressStep(); };
    // padEngine is dereferenced here, so the processor must already have one.
    return std::make_unique<vyra::pad::PanelOpener> (*processorRef.padEngine, std::move (host));
}

void VyraCorvessaEditor::closePanel (std::unique_ptr<juce::Component>& panel, juce::Button* key)
{
    if (panel == nullptr)
        return;
    // The panel leaves Content while it is still alive, and the pointer is null by the time
    // layoutContent runs, so the layout no longer finds it.
    content.removeChildComponent (panel.get());
    panel.reset();
    if (key != nullptr)
        key->setToggleState (false, juce::dontSendNotification);
    layoutContent();
}

// Returns false, with the key left unlit and the layout untouched, when there is no factory or it
// makes nothing. On success the caller's pointer owns the panel, and being non-null is what marks
// it as open.
bool VyraCorvessaEditor::openPanel (std::unique_ptr<juce::Component>& panel, juce::Button* key,
                                    const std::function<std::unique_ptr<juce::Component>()>& make)
{
    if (make == nullptr)
        return false;
    // Assigning destroys any panel still held, so callers close an open one first, as
    // toggleHistory does.
    panel = make();
    if (panel == nullptr)
        return false;
    content.addAndMakeVisible (*panel);
    if (key != nullptr)
        key->setToggleState (true, juce::dontSendNotification);
    layoutContent();
    return true;
}

void VyraCorvessaEditor::toggleRandomDock() { docks.toggleRandomDock(); }
void VyraCorvessaEditor::toggleResetPanel() { docks.toggleResetPanel(); }

void VyraCorvessaEditor::toggleHistory()
{
    if (historyPanel != nullptr)
        closePanel (historyPanel, &historyKey);
    else
        openPanel (historyPanel, &historyKey, tools.makeHistoryPanel);
}

void VyraCorvessaEditor::toggleVyraPad() { padOpener->toggleVyraPad(); }

void VyraCorvessaEditor::repaintContentArea (juce::Rectangle<int> area)
{
    // Layout rectangles are in Content's design coordinates; the clip drops any part that lies
    // outside it.
    content.repaint (area.getIntersection (content.getLocalBounds()));
}

//==============================================================================
void VyraCorvessaEditor::resized()
{
    // At one and a half times designWidth the scale is 1.5. Children keep their design coordinates
    // at every window size, and JUCE maps mouse positions back through the transform.
    const float scale = (float) getWidth() / (float) designWidth;
    content.setBounds (0, 0, designWidth, designHeight);
    content.setTransform (juce::AffineTransform::scale (scale));
}

void VyraCorvessaEditor::paint (juce::Graphics& g)
{
    // Fills the whole editor behind Content, so a strip left uncovered by rounding in the scale
    // still gets the palette's colour.
    g.fillAll (vyra::corvessa::currentPalette().colour (0));
}
