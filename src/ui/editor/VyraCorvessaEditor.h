#pragma once
// The instrument's editor: one window whose whole design (1200 x 1124 design pixels) lies in
// one child, the Content, shown scaled to the window's width. The editor builds the top bar,
// binds every control to its parameter (ControlBindings), lays everything out from one pure
// layout record (EditorLayout), paints the content (ContentPainter), mirrors the processor
// every 33 ms (timerCallback, driven by `frameTick`), names every ordinary gesture as one undo
// step, keeps the status and warning lines, answers the keyboard and offers the view menu of
// skins and sizes.
//
// Everything runs on the message thread. The editor reads the audio thread's results only
// through what the processor publishes (raw and heard values, counters, the engine snapshot,
// the winds' display under its lock), through ProcessorLink.
//
// How a page plugs in (THE TALVEN page's controls and views, the layer pages, the panels):
// - A page reaches the editor only through its host interface (TalvenPage::Host,
//   LayerPages::Host, both a PageHost), which the editor implements in EditorPages.cpp.
// - Views are plain components the page's code makes with the processor and keeps as members
//   of the page, declared in the marked place below (before `bindings`, so no attachment
//   outlives its control). Each goes to plugView with its slot: the shell adds it to the
//   Content in order, shows it with its page, places it at the slot's bounds, and knows the
//   views that name their own undo steps (the layer front, the floor, THE KEYS and the VAIVÉN
//   strip), whose presses open no transaction of the editor's.
// - A page's controls are bound once while the editor is built with attachSlider /
//   attachButton / attachCombo (or the two oscillator builders). The Content children a page
//   alone shows go to talvenPageComponents or layerPageComponents, THE TALVEN page's four lane
//   sets to laneControls. buildPages hooks each page's placing into pages.layouts (each
//   layoutContent call hands it the layout record, which already holds every control's
//   bounds) and its part of the tick into pages.talvenFrame, pages.layerFrame and
//   pages.lfoFrame; they run at their places in the tick, after engineSnapshot and
//   windsDisplay are filled.
// - Tools (presets, MIDI menus, HISTORY, RANDOM and RESET docks, the pad panel, module and
//   variation menus) are reached through `tools`: the top-bar keys and right-clicks call them,
//   and the HISTORY panel opens through the factory there; the pad panel is the PanelOpener's
//   (`padOpener`), which the editor asks to open, close, reopen and place. The RANDOM and RESET
//   docks are the DockOpener's (`docks`), which the editor asks to open, close, place and tick.
//   EditorTools.cpp fills `tools` with the preset tools, the MIDI menus and the HISTORY panel.

#include "engine/EngineSnapshot.h"
#include "pad/ui/PadPanelOpener.h"
#include "processor/audio/WindsDisplay.h"
#include "rackmodel/Rack.h"
#include "ui/editor/ContentPainter.h"
#include "ui/editor/ControlBindings.h"
#include "ui/editor/EditorLayout.h"
#include "ui/editor/EditorRoom.h"
#include "ui/editor/FrameTick.h"
#include "ui/editor/LayerPages.h"
#include "ui/editor/LfoScopes.h"
#include "ui/editor/RestingTooltip.h"
#include "ui/editor/ScreenWatch.h"
#include "ui/editor/TalvenPage.h"
#include "ui/tools/PresetTools.h"
#include "ui/tools/DockOpener.h"
#include "ui/views/floor/RackView.h"
#include "ui/views/look/IconKey.h"
#include "ui/views/look/Learnable.h"
#include "ui/views/look/ShownInputs.h"
#include "ui/views/look/LookAndFeel.h"
#include "ui/views/look/NoRightClick.h"
#include "ui/views/look/SkinButton.h"
#include "ui/views/morph/MorphEdit.h"
#include "ui/views/thanks/NameSpot.h"
#include "ui/views/thanks/Page.h"
#include "ui/views/vaiven/VaivenStrip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class VyraCorvessaProcessor;

class VyraCorvessaEditor : public juce::AudioProcessorEditor
{
public:
    /** The design area: every control, view and panel is its child, in design pixels. */
    class Content : public juce::Component
    {
    public:
        explicit Content (VyraCorvessaEditor& owner) : editor (&owner) {}
        ~Content() override = default;
        void paint (juce::Graphics& g) override;
        void resized() override;

        VyraCorvessaEditor* editor;
    };

    /** Where a page's views go; see plugView. */
    using ViewSlot = vyra::corvessa::editor::ViewSlot;

    /** The editor's reach to the tools built elsewhere; an empty function does nothing. */
    struct Tools
    {
        std::function<void (int direction)> stepPreset;
        std::function<void()> showPresetMenu, savePreset, showMidiLinks;
        std::function<void (int target, juce::Component* source)> showMidiMenu;
        /** The MIDI menu of a group of learn targets under one title (the pad panel's axes). */
        std::function<void (std::vector<int> targets, const juce::String& title, juce::Component* source)> showMidiMenuFor;
        std::function<bool (juce::Point<int> contentPoint)> showModuleMenu; // true when a zone took it
        std::function<void (int slot)> showVariationMenu;
        std::function<std::unique_ptr<juce::Component>()> makeHistoryPanel;
    };

    /** The pages' parts of layout and timer; see the header's comment. */
    struct PageHooks
    {
        std::vector<std::function<void (const vyra::corvessa::editor::EditorLayout&)>> layouts;
        std::function<void (int page)> pageShown; // after selectPage's own visibility
        std::function<void (int lane)> laneShown; // after selectLane's own visibility
        std::function<void()> talvenFrame, layerFrame, lfoFrame;
        std::function<void (juce::Graphics&)> paintLayerInfo; // the page tabs and a layer page's painting
    };

    /** The clocks the editor reads; tests put their own in. */
    struct Clock
    {
        std::function<juce::uint32()> milliseconds = [] { return juce::Time::getMillisecondCounter(); };
        std::function<double()> highResolutionMs = [] { return juce::Time::getMillisecondCounterHiRes(); };
    };

    explicit VyraCorvessaEditor (VyraCorvessaProcessor& processor);
    ~VyraCorvessaEditor() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    /** The 33 ms tick (tests call it directly). While the editor shows in a window, its
        refreshes drive it and it runs the processor's 33 ms work first (see frameTick). */
    void timerCallback();

    //==============================================================================
    // Binding (every page binds its controls through these).
    void attachSlider (juce::Slider& knob, int index, const juce::String& label, const juce::String& tooltip, juce::String side);
    void attachButton (juce::Button& button, int index, const juce::String& tooltip, juce::String style);
    void attachCombo (juce::ComboBox& box, int index, const juce::String& tooltip);

    /** Adds a page's view to the Content and gives it its slot. */
    void plugView (ViewSlot slot, juce::Component& view);

    //==============================================================================
    // Pages, layout and painting.
    void selectPage (int page);
    void selectLane (int lane);
    void showFloor (bool floor);
    void layoutContent();
    void paintContent (juce::Graphics& g);

    //==============================================================================
    // Status line, gestures and menus.
    void showHint (const juce::String& text);
    void labelGestureStep();

    /** For a view that changes a parameter in its own mouseDown, which the framework calls
        before the editor's listener: takes the press's snapshot and opens its undo transaction
        ahead of that change; the listener then leaves this press alone. */
    void beginPressStep();
    void showViewMenu();
    void viewMenuResult (int id);
    void applySkin (int skin);

    // Panels: each toggle opens its panel (HISTORY through its factory in `tools`), or closes it.
    void toggleRandomDock();
    void toggleResetPanel();
    void toggleHistory();
    void toggleVyraPad();
    /** The HISTORY panel's close (its CLOSE key, its Escape): closes it a message-loop turn
        later, when the editor and the panel are still there. */
    void closeHistoryLater();

    // The top-bar keys' click handlers.
    void onPreviousPresetKey();
    void onNextPresetKey();
    void onPresetKey();
    void onSaveKey();
    void onMidiKey();
    void onViewKey();
    void onRandomKey();
    void onUndoKey();
    void onRedoKey();
    void onHistoryKey();
    void onResetKey();
    void onPadKey();
    void openCreditsPage();

    //==============================================================================
    VyraCorvessaProcessor& processorRef;
    Clock clock;
    Tools tools;
    PageHooks pages;
    vyra::corvessa::LookAndFeel lookAndFeel;
    /** The corner's, the host's and the standalone window's size rules: the aspect ratio, the
        limits, and never larger than the room on screen. */
    vyra::corvessa::editor::RoomConstrainer sizeRules;
    Content content;

    // The top bar.
    vyra::corvessa::ui::Learnable<juce::TextButton> previousKey { "<" }, nextKey { ">" };
    vyra::corvessa::ui::PlainKey presetKey, saveKey { "SAVE" };
    vyra::corvessa::ui::NoRightClick<vyra::corvessa::ui::IconKey> midiKey { "MIDI", 5 };
    vyra::corvessa::ui::NoRightClick<vyra::corvessa::ui::SkinButton> viewKey;
    vyra::corvessa::ui::Learnable<vyra::corvessa::ui::IconKey> randomKey, undoKey, redoKey, historyKey, resetKey;
    vyra::corvessa::ui::NoRightClick<vyra::corvessa::ui::IconKey> padKey;
    // The pad panel while it is open, over the processor's pad engine (gone before the Content).
    std::unique_ptr<vyra::pad::PanelOpener> padOpener { makePadOpener() };

    // THE TALVEN page: the shell's part of it (the lane state, the REC key the timer mirrors,
    // the PAD layout flag); the page's controls and views go in the place marked below.
    int selectedLane = 0;
    std::array<std::vector<juce::Component*>, 4> laneControls;
    vyra::corvessa::ui::PlainKey recKey { "REC" };
    bool padLaidOut = false;
    vyra::corvessa::ui::VaivenStrip vaivenStrip;

    // The layer pages: the shell's part of them.
    int currentPage = -1;
    bool floorShown = false;
    std::vector<juce::Component*> talvenPageComponents, layerPageComponents;
    vyra::tessarin::ui::RackView rackView; // EL HIELO, the wind's floor (in floorViewport)
    juce::Viewport floorViewport;
    std::vector<juce::Component*> variationKeys; // the layer pages' eight VARIATION keys, once built
    // MORPH EDIT: the chosen group, the mode, its keys (once the layer pages gave them), the layer
    // knobs it marks and the reach drag on them. Before the pages, which hand it their keys.
    vyra::corvessa::ui::MorphEdit morphEdit { processorRef };
    vyra::WindsDisplay windsDisplay;
    vyra::corvessa::ui::ShownInputs<16> tabInputs;                  // what the page tabs showed at the last tick
    std::vector<vyra::corvessa::editor::HeardInputs> knobMarksFrom; // by bindings.heardKnobs: what each mark was worked out from
    struct ShownChoice
    {
        int shown = -1;
        bool known = false;
        juce::String text; // the item's name
    };
    std::vector<ShownChoice> choiceMarksFrom; // by bindings.heardChoices: the item each box shows; cleared when items are renamed

    /** A choice box's item picked from its pop-up (or stepped with an arrow key) arrives long
        after the press that opened the pop-up was let go and named: the choice becomes a step of
        its own, named after what it changed. Listens to each box the editor binds, added after
        the box's attachment so that it hears the choice before the attachment sets the parameter.
        Declared before the boxes, so it outlives them. It also takes the arrow keys of each
        box: see keyPressed. */
    struct BoxChoices : juce::ComboBox::Listener, juce::KeyListener
    {
        explicit BoxChoices (VyraCorvessaEditor& e) : editor (e) {}
        void comboBoxChanged (juce::ComboBox* box) override;
        /** Steps a box from the item its parameter holds. While audio plays, the box's text names
            the item heard, and the framework would step from the item whose text is shown. */
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
        VyraCorvessaEditor& editor;
    };
    BoxChoices boxChoices { *this };

    // ---- Pages' controls and views are declared here, before `bindings`. ----
    // What each page may ask of the editor (EditorPages.cpp), made before the pages.
    std::unique_ptr<vyra::corvessa::editor::TalvenPage::Host> talvenHost { makeTalvenHost() };
    std::unique_ptr<vyra::corvessa::editor::LayerPages::Host> layerHost { makeLayerHost() };
    vyra::corvessa::editor::TalvenPage talvenPage { processorRef, *talvenHost };
    vyra::corvessa::editor::LayerPages layers { *layerHost, processorRef }; // the page tabs and the four winds' pages
    vyra::corvessa::editor::LfoScopes lfoScopes { *this, processorRef };    // THE TALVEN page's four LFO scopes

    // The views handed in, by slot (never owned here).
    std::array<juce::Component*, 10> views {};
    std::vector<juce::Component*> selfNamingViews;

    vyra::corvessa::editor::ControlBindings bindings;

    std::unique_ptr<juce::Component> historyPanel;
    vyra::corvessa::editor::RestingTooltip tooltipWindow { *this, 650 };
    vyra::thanks::NameSpot nameSpot;
    vyra::thanks::Page creditsPage;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<juce::FileChooser> presetChooser;
    vyra::corvessa::ui::DockOpener docks;        // the RANDOM and RESET docks (gone before the settings)
    vyra::corvessa::ui::PresetTools presetTools; // SAVE, the preset menu and the arrows (uses presetChooser)

    std::array<float, 615> gestureSnapshot {};
    int gestureCount = 0;
    bool pressStepBegun = false; // beginPressStep ran for the press the listener sees next
    juce::String statusText;
    juce::uint32 statusStamp = 0;
    vyra::EngineSnapshot engineSnapshot;
    juce::String warningText;
    struct SwitchMask
    {
        std::array<juce::uint8, 8> flags {};
        juce::uint32 word = 0;
        bool operator== (const SwitchMask& o) const { return flags == o.flags && word == o.word; }
    };
    SwitchMask sectionSwitchMask, layerSwitchMask;
    int shownRecLane = -2;

    vyra::corvessa::editor::EditorLayout layout;
    vyra::corvessa::editor::ContentPainter painter;

private:
    /** Names the gesture's step again 300 ms after its release, unless a new press came. A
        member, so that it never fires once the editor is gone and leaves nothing pending. */
    struct RelabelTimer : juce::Timer
    {
        explicit RelabelTimer (VyraCorvessaEditor& e) : editor (e) {}
        void timerCallback() override;
        VyraCorvessaEditor& editor;
        int gesture = 0;
    };
    RelabelTimer relabelAfterDelay { *this };

    void buildTopBar();
    void installTopBarClicks();
    /** Opens at the stored scale, or at the largest size that fits the room on screen. */
    void applyStoredScale();
    /** The first time the editor shows in a window, where its room is measured rather than
        foreseen: the size it opened at is chosen again, and a size set since (by a host) that
        does not fit steps down to one that does. */
    void fitFirstShown();
    juce::Point<int> openedSize;
    /** The settings read again from their file, before a write: another editor of the process
        (a second instance of the instrument) may have written it since this one read it, and
        this editor's older copy of the other keys would otherwise overwrite that choice. */
    juce::PropertiesFile* settingsFromFile();
    void plainValues (float* into) const;
    void beginOrdinaryPress (bool openTransaction);
    bool isSelfNamingView (const juce::Component* hit) const;
    bool showsInEditor (const juce::Component* c) const;
    bool liesInside (const juce::Component* hit, const juce::Component* view) const;
    void escapeChain();
    void markHeard (juce::uint32 nowMs);
    /** True when what the page tabs show differs from the last tick's (the tick repaints them then). */
    bool tabsChanged();
    void closePanel (std::unique_ptr<juce::Component>& panel, juce::Button* key);
    bool openPanel (std::unique_ptr<juce::Component>& panel, juce::Button* key,
                    const std::function<std::unique_ptr<juce::Component>()>& make);
    void repaintContentArea (juce::Rectangle<int> area);
    std::unique_ptr<vyra::pad::PanelOpener> makePadOpener();
    std::unique_ptr<vyra::corvessa::editor::TalvenPage::Host> makeTalvenHost();
    std::unique_ptr<vyra::corvessa::editor::LayerPages::Host> makeLayerHost();
    /** Builds THE TALVEN page, the layer pages and the LFO scopes, and hooks their parts into
        the layout, the tick, the painting and the tools. Once, from the constructor. */
    void buildPages();
    vyra::corvessa::ui::DockOpener::Host dockHost();
    vyra::corvessa::ui::PresetTools::Host presetToolsHost();
    /** Fills `tools` with the editor's tools: presets, the MIDI menus, HISTORY. */
    void installTools();
    /** A status callback for menus and panels: the text goes to showHint while the editor lives. */
    std::function<void (const juce::String&)> statusTextHandler();

    /** Fits the editor to its room and takes the keyboard focus once it shows in a window. */
    vyra::corvessa::editor::ScreenWatch screenWatch { *this, [this] { fitFirstShown(); } };

    /** What drives timerCallback: the window's refreshes while it shows in one, else a timer.
        On the refreshes it carries the processor's 33 ms work too, whose own timer rests
        meanwhile, so an idle editor wakes the message thread only for the refreshes. Last, so
        that it goes first and no tick reaches a part-destroyed editor. */
    vyra::corvessa::editor::FrameTick frameTick { *this, frameTickCallbacks() };
    vyra::corvessa::editor::FrameTick::Callbacks frameTickCallbacks();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VyraCorvessaEditor)
};
