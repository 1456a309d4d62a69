#pragma once
// THE TALVEN page's thirteen numbered sections as module zones, and the module menu a
// right-click on a section's empty background opens: switch the section on or off, or put all
// its controls back to their defaults, each as one named undo step with a status text. A
// section's parameters are listed nowhere: they are found from the "midiTarget" of the controls
// whose centres lie inside it, so the zones follow the layout.
//
// Message thread only. The menu's answer arrives later and acts only while the editor lives.

#include "params/ParamIndex.h"
#include "ui/editor/EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class VyraCorvessaProcessor;

namespace vyra::corvessa::editor
{

/** One section of THE TALVEN page. */
struct ModuleZone
{
    juce::String title;             // as the menu shows it ("LA FUNDICIÓN", "OSC", ...)
    juce::Rectangle<int> rectangle; // design pixels of the Content
    std::vector<int> fixedSwitches; // when not empty, the section's switches
};

/** The thirteen zones, from the stored section frames. */
std::vector<ModuleZone> buildModuleZones (const EditorLayout& layout);

/** The parameter a component or one of its descendants names with "midiTarget" (depth first),
    or -1. */
int midiTargetOf (const juce::Component& component);

/** The module menu of a section as it would open on these plain values. */
juce::PopupMenu buildModuleMenu (const juce::String& title, const std::vector<int>& switches,
                                 const std::array<float, pidx::numParams>& values);

/** What item `result` of that menu does: the new plain values and the step's label; an empty
    label for an item that does nothing. */
struct ModuleChoice
{
    std::array<float, pidx::numParams> values {};
    juce::String label;
};
ModuleChoice moduleChoice (const juce::String& title, const std::vector<int>& parameters,
                           const std::vector<int>& switches, const std::array<float, pidx::numParams>& values, int result);

class ModuleMenus
{
public:
    ModuleMenus (VyraCorvessaProcessor& processor, juce::Component& content);

    /** Set by the editor's page: the layout whose frames the zones follow, the editor (whose
        life the menu's answer checks) and the status line. */
    std::function<const EditorLayout&()> layout;
    juce::Component::SafePointer<juce::Component> owner;
    std::function<void (const juce::String&)> onStatus;

    /** Shows a menu asynchronously and hands its answer on (a test puts its own here). */
    std::function<void (const juce::PopupMenu&, std::function<void (int)>)> showMenu;

    /** A right-click on the Content's background at `point`: opens the module menu of the
        first zone that holds it. True when a zone held it, menu or not. */
    bool showAt (juce::Point<int> point);

    /** Collects the zone's parameters and opens its menu; nothing when it has none. */
    void showModuleMenu (const ModuleZone& zone);

    /** The zone's parameters (the visible Content children whose centre lies inside it) and
        switches (its fixed ones, or the toggles among them whose id ends in "On"). */
    void collectModule (const ModuleZone& zone, std::vector<int>& parameters, std::vector<int>& switches) const;

    /** Carries out a menu answer: one named undo step and its status text. */
    void applyModuleChoice (const juce::String& title, const std::vector<int>& parameters,
                            const std::vector<int>& switches, int result);

    /** The menu's result callback: nothing once the editor has gone or for a dismissed menu. */
    static void moduleMenuResult (juce::Component::SafePointer<juce::Component> owner, ModuleMenus* menus,
                                  const juce::String& title, const std::vector<int>& parameters,
                                  const std::vector<int>& switches, int result);

private:
    std::array<float, pidx::numParams> plainValues() const;

    VyraCorvessaProcessor& processor;
    juce::Component& content;
};

} // namespace vyra::corvessa::editor
