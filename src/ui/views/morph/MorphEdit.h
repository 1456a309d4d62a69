#pragma once
// MORPH EDIT, whole: while it is on, a wind's knob no longer turns but sets how far the chosen
// MORPH group moves it (its reach, -1..1), on a layer's front and on EL HIELO alike. Here are the
// chosen group and the EDIT switch, what the section's keys do (pick a group, EDIT on and off,
// CLEAR), the reach marks on the layer knobs and the lit group keys, and the reach drag itself:
// a vertical drag, 160 pixels for the whole reach (a fifth of that with Shift), that sets the
// reach live without an undo step at every move and files the whole drag as one rack step at
// its release (from the rack at the press, or from what moved the rack under the drag since).
//
// The editor holds one MorphEdit and hands it the presses on a layer front's knobs (which ignore
// the mouse while the mode is on, so the press reaches the editor); the layer pages give it
// their MORPH keys; EL HIELO, which may stand alone, keeps a FloorReach for the drags on its
// module knobs and asks the editor only for the group being edited.
// Message thread only.

#include "rackmodel/Rack.h"
#include "ui/views/floor/RackDragStart.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class VyraCorvessaProcessor;

namespace vyra::corvessa::ui
{

/** How far `group` moves knob `knob` of module `moduleId` in wind `wind`: the range of the first
    such link, 0 when there is none. */
float reachOf (const tessarin::Rack& rack, int wind, int moduleId, int knob, int group) noexcept;

/** A reach on the status line: "REACH +50% OF THE KNOB" (a negative reach keeps its minus). */
juce::String reachText (float reach);

/** The eight MORPH SOURCE names, by the SOURCE value truncated; empty outside 0..7. */
juce::String morphSourceName (int source);

//==============================================================================
/** The mode, its keys' actions, the layer knobs' marks and the reach drag on a layer knob. */
class MorphEdit
{
public:
    explicit MorphEdit (VyraCorvessaProcessor& processor);

    //==============================================================================
    // What the editor and the layer pages install.

    /** Puts a text on the status line; may be empty. */
    std::function<void (const juce::String&)> onStatus;
    /** Repaint the floor (it draws the edited group's reaches) and the MORPH section's frame
        (it shows the chosen group); each may be empty. */
    std::function<void()> repaintFloor, repaintSection;

    /** A layer knob that a group may reach, with its host parameter (a wind row). */
    struct Knob
    {
        juce::Slider* knob = nullptr;
        int index = 0;
    };
    std::vector<Knob> knobs; // the layer knobs a MORPH group reaches, in hit-test order

    /** Takes the section's keys: each group key picks its group, EDIT (a toggling key) switches
        the mode by its toggle state, CLEAR clears the chosen group. The keys must outlive this. */
    void useKeys (const std::array<juce::Button*, 8>& groupKeys, juce::Button& editKey, juce::Button& clearKey);

    //==============================================================================
    // The state, read by the views that show reaches.

    int group = 0;   // the chosen MORPH group, 0..7
    bool on = false; // MORPH EDIT is on

    /** The group being edited: `group` while the mode is on, else -1. */
    int editedGroup() const noexcept { return on ? group : -1; }

    //==============================================================================
    // The keys' actions.

    /** A group key: `g` (held to 0..7) becomes the chosen group. */
    void pickGroup (int g);
    /** The EDIT key: the mode follows its toggle state; the layer knobs take the mouse only while
        it is off; the status line says what the knobs now do. */
    void setOn (bool shouldBeOn);
    /** CLEAR: the chosen group lets go of every knob, as one undo step. */
    void clearGroup();

    /** The EDIT key useKeys took; null before. */
    const juce::Button* editButton() const noexcept { return editKey; }

    /** True while the mode is on and its EDIT key is there to end it. */
    bool canEnd() const noexcept { return on && editKey != nullptr; }
    /** Ends the mode the way its EDIT key does (the key set off with a click notification, so
        its own handler runs and says so on the status line); nothing unless canEnd(). */
    void end();

    /** Puts each layer knob's mark (its component property "morph": its reach in the edited
        group, while the mode is on and the reach is above 0.001) and lights each group key that
        reaches any knob. Cheap when nothing changed; the editor's tick calls it. */
    void refreshMarks();

    //==============================================================================
    // The reach drag on a layer knob (the editor's Content has the press).

    /** A left press at `point` (Content pixels): while the mode is on and a visible layer knob
        holds the point, a reach drag starts on the first such knob and this returns true (the
        press is then the drag's alone: no snapshot, no transaction). */
    bool pressLayerKnob (juce::Point<int> point);
    /** A move of that drag to the Content height `y`: sets the reach live, refreshes the marks
        and puts the reach on the status line. Nothing while no drag runs. */
    void dragLayerKnob (int y, bool fine);
    /** The release: files the drag as one rack step ("MORPH 3  NORTE CUTOFF") when the rack
        changed, and ends it. False when no drag ran. */
    bool releaseLayerKnob();
    bool dragsLayerKnob() const noexcept { return drag.knob != nullptr; }

private:
    VyraCorvessaProcessor& processor;
    std::array<juce::Button*, 8> groupKeys {};
    juce::Button* editKey = nullptr;

    struct LayerDrag
    {
        juce::Slider* knob = nullptr; // none while no drag runs
        int index = -1;
        float reach = 0.0f; // at the press
        int pressY = 0;     // in the Content
        tessarin::ui::RackDragStart start;
    };
    LayerDrag drag;

    void status (const juce::String& text) const;

    JUCE_DECLARE_NON_COPYABLE (MorphEdit)
};

//==============================================================================
/** The reach drag on a knob of one of EL HIELO's modules, and the right click that takes such a
    knob out of the edited group. The floor finds the knob under the mouse and keeps the drag's
    life (which wind it began on, the rack its step starts from); this sets and files the reach. */
class FloorReach
{
public:
    explicit FloorReach (VyraCorvessaProcessor& owner) : processor (owner) {}

    /** A left press on knob `knob` of module `moduleId` in wind `wind` while `group` is edited. */
    void press (int wind, int moduleId, int knob, int group);
    /** A move: `lift` is the drag's rise in reaches (the floor's 160 pixels for 1, a fifth of that
        with Shift). With the group edited now, while the module is still there, sets the reach
        without a step and returns its status text; else nothing changes and the text is empty. */
    juce::String dragTo (float lift, int groupNow, tessarin::ui::RackDragStart& start);
    /** The release: the drag as one rack step named after the group it began in (the mode may
        have been switched off since) and `knobName`, the module's title and the knob's name. */
    void release (const juce::String& knobName, tessarin::ui::RackDragStart& start);

    /** A right press on an unbound knob while `group` is edited: a reach above 0.001 leaves the
        group as one step. Returns the status text, empty when there was no reach to take out. */
    juce::String takeOut (int wind, int moduleId, int knob, int group, const juce::String& knobName);

private:
    VyraCorvessaProcessor& processor;
    int wind = 0, moduleId = -1, knob = -1;
    int group = -1;       // the group the drag began in
    float atPress = 0.0f; // the reach at the press
};

} // namespace vyra::corvessa::ui
