#pragma once
// EL HIELO, the floor of one wind: that wind's patch of the processor's current rack drawn as
// module boxes on an 8 x 4 grid with their knobs, switches, choice boxes, ports and cables, and
// edited with the mouse: cables drawn from outputs to inputs (and muted, re-amounted and pulled
// from an input's menu), modules carried, added, duplicated, reset and removed, knobs turned and
// MORPH reaches drawn. Every edit is one named undo step made through the processor's rack
// operations, or through a host parameter for the knobs that a wind's front plays.
//
// The floor keeps no copy of the patch: every paint, hint and press reads the processor's rack
// afresh, so an edit made by any path shows at the next repaint. The editor points it at a wind,
// copies the winds' display data into `display` on its timer and installs the callbacks.
// Message thread only.

#include "processor/audio/WindsDisplay.h"
#include "rackmodel/Rack.h"
#include "ui/views/floor/FloorEdits.h"
#include "ui/views/floor/RackDragStart.h"
#include "ui/views/morph/MorphEdit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class VyraCorvessaProcessor;

namespace vyra::corvessa
{
struct SkinPalette;
}

namespace vyra::tessarin::ui
{

class RackView : public juce::Component
{
public:
    explicit RackView (VyraCorvessaProcessor& processor);
    ~RackView() override;

    //==============================================================================
    // What the editor installs and writes.

    /** The MORPH group (0..7) being edited while MORPH EDIT is on, else negative; empty = off. */
    std::function<int()> morphEditGroup;
    /** Puts a text on the status line; may be empty. */
    std::function<void (const juce::String&)> onStatus;
    /** Opens the MIDI menu of host parameter `index` next to `near`, its texts going to `status`
        (for a knob a wind's front plays); may be empty. */
    std::function<void (int index, juce::Component& near, std::function<void (const juce::String&)> status)> showMidiMenu;

    VyraCorvessaProcessor& processor;
    int wind = 0;               // 0..3: NORTE, SUR, ORIENTE, PONIENTE
    vyra::WindsDisplay display; // the editor's timer copies the winds' display data here

    //==============================================================================
    // The gesture under way (see mouseDown) and the hover state; read by paint and the tests.
    struct Drag
    {
        static constexpr int none = 0;
        static constexpr int cable = 1; // a cable pulled from an output
        static constexpr int move = 2;  // a module carried by its title
        static constexpr int knob = 3;  // a knob turned
        static constexpr int reach = 4; // a knob's MORPH reach set
    };

    int dragKind = Drag::none;
    int dragModule = -1;
    int dragPort = -1;
    int dragKnob = -1;
    int dragParam = -1; // the host parameter a bound knob's gesture was opened on
    int dragWind = 0;   // the wind the drag began on
    juce::Point<float> pressPoint, lastPoint, grabOffset;
    float dragStartValue = 0.0f;
    RackDragStart dragStart; // the "before" of a drag's step: the rack at the press, or what moved it since
    int hoverModule = -1;
    int hoverIndex = -1;
    juce::String hint; // the help strip's text; empty shows the fixed help line

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    // Helpers the floor's parts share.

    /** The shown wind's patch of the processor's current rack (an empty patch for a wind
        outside 0..3). */
    const Patch& patch() const noexcept;
    /** The knob whose hit box holds p, with its module's id in `moduleId`; -1 when none. */
    int knobAt (juce::Point<float> p, int& moduleId) const noexcept;
    /** The knob's name (an OSC renames knobs 4 and 6 by its MODE). */
    juce::String knobName (const RackModule& module, int k) const;
    /** The knob's value with its unit. */
    juce::String knobValueText (const RackModule& module, int k) const;
    /** The knob's place 0..1 on its travel. */
    float knobNormalised (const RackModule& module, int k) const;
    /** What the knob shows and plays. */
    float knobValue (int moduleId, int k) const;
    /** The host parameter that plays the knob, or -1. */
    int boundParam (int moduleId, int k) const;

    /** Paints one cable from P to Q: one cubic curve that leaves to the right, enters from the
        left and hangs down; dashed (4 on, 4 off) or solid over a dark shadow. */
    void drawCable (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour,
                    float thickness, bool dashed);

    //==============================================================================
    // The menus. Each result works only on what its menu kept (ids and the wind it was opened
    // for) and does nothing when the view or the item has gone.

    struct CableMenuKept
    {
        int wind = 0, moduleId = -1, input = -1;
        std::vector<Cable> cables; // the cables into the input, as listed
    };

    struct AddMenuKept
    {
        int wind = 0, column = 0, row = 0;
    };

    struct ModuleMenuKept
    {
        int wind = 0, moduleId = -1;
    };

    struct ChoiceMenuKept
    {
        int wind = 0, moduleId = -1, knob = -1;
    };

    /** The ten amounts an input's menu offers, 400 % down to -100 %. */
    static const std::array<float, 10>& cableAmounts();

    void inputMenuResult (const CableMenuKept& kept, int id);
    void addMenuResult (const AddMenuKept& kept, int id);
    void moduleBoxMenuResult (const ModuleMenuKept& kept, int id);
    void knobChoiceResult (const ChoiceMenuKept& kept, int id);

    /** Shows a built menu and hands the chosen id to `result`: the framework's asynchronous
        pop-up by default. A test puts its own here to read the menu and choose. */
    std::function<void (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)> result)> openMenu;

private:
    // Build a menu, keep what its result needs and hand it to openMenu.
    void showInputMenu (int moduleId, int input);
    void showAddMenu (juce::Point<float> point);
    void showModuleMenu (int moduleId);
    void showChoiceMenu (int moduleId, int knob);

    void status (const juce::String& text) const;
    void leftPress (juce::Point<float> p);
    void rightPress (juce::Point<float> p);
    void toggleSwitch (const RackModule& module, int k);
    void releaseCable (juce::Point<float> p);
    void releaseMove();
    void releaseKnob (int param);
    void releaseReach();
    /** Ends the drag under way as its release would, on the wind it began on, where no
        release will come: a carried module settles, a turned knob or a reach becomes its one
        step and a bound knob's host gesture ends; a held cable connects nothing. */
    void endDragWithoutRelease();
    /** When the floor has turned to another wind since the drag began (a page's keyboard
        shortcut), ends the drag so and returns true. */
    bool endDragLeftBehind();
    int editedGroup() const;

    void paintModule (juce::Graphics& g, const RackModule& module, const corvessa::SkinPalette& palette, int group);
    void paintKnob (juce::Graphics& g, const RackModule& module, int k, int group, const corvessa::SkinPalette& palette);
    void paintCables (juce::Graphics& g);
    void paintHelpStrip (juce::Graphics& g, const corvessa::SkinPalette& palette);

    FloorEdits edits;
    corvessa::ui::FloorReach morphReach; // MORPH EDIT's part of the gestures: a reach drawn or taken out

    // Kept between paints so a repaint every 33 ms allocates as little as it can.
    juce::Font titleFont, monoFont;
    juce::Path trackOutline; // a knob's whole sweep, stroked once around (0, 0)
    juce::Path scratch, dashes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackView)
};

} // namespace vyra::tessarin::ui
