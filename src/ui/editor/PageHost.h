#pragma once
// What every page of the editor asks of the editor that holds it: the binders its controls go
// through, the slots its views plug into, the Content it adds its own keys to, the layout, the
// status line, the MIDI menu and the clocks. Each page's own host (LayerPages::Host,
// TalvenPage::Host) adds the few things that page alone asks for; the editor implements them,
// so a page includes no editor header. Message thread only.

#include "ui/editor/EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyra::corvessa::editor
{

/** Where a page's views go: the editor adds each to the Content in order, shows it with its
    page and places it at its slot's bounds. */
enum class ViewSlot : int
{
    talvenView, // CorvessaView
    stepKeys,
    vaivenStrip, // names its own steps
    lfoScope1,
    lfoScope2,
    lfoScope3,
    lfoScope4,
    layerFront, // TessarinView, names its own steps
    floor,      // RackView, shown in floorViewport, names its own steps
    keysStrip   // KeysStrip, names its own steps
};

class PageHost
{
public:
    virtual ~PageHost() = default;

    /** The binders: each connects the control to parameter `index`, gives it its tooltip and
        look, and adds it as the last child of the Content. */
    virtual void attachSlider (juce::Slider& knob, int index, const juce::String& label, const juce::String& tooltip, juce::String side) = 0;
    virtual void attachButton (juce::Button& button, int index, const juce::String& tooltip, juce::String style) = 0;
    virtual void attachCombo (juce::ComboBox& box, int index, const juce::String& tooltip) = 0;

    /** Adds a view to the Content and gives it its slot. */
    virtual void plugView (ViewSlot slot, juce::Component& view) = 0;

    /** The design area every control is a child of (its parent is the editor). */
    virtual juce::Component& content() = 0;

    /** The layout record the controls were last placed from. */
    virtual const EditorLayout& layout() const = 0;

    /** The editor's millisecond and high-resolution clocks (tests put their own in). */
    virtual juce::uint32 milliseconds() const = 0;
    virtual double highResolutionMs() const = 0;

    /** A line for the status bar. */
    virtual void showStatus (const juce::String& text) = 0;

    /** The MIDI menu of learn target `target`, hanging from `near`. */
    virtual void showMidiMenu (int target, juce::Component* near) = 0;
};

/** True when `c` and each of its parents up to the Content are visible and the Content lies in
    `host`'s editor: shown on the page in view (the host window itself need not be on screen). */
inline bool shownOnPage (PageHost& host, const juce::Component& c)
{
    const auto* top = host.content().getParentComponent();
    const juce::Component* at = &c;
    for (; at != nullptr && at != top; at = at->getParentComponent())
        if (! at->isVisible())
            return false;
    return at != nullptr && at == top;
}

} // namespace vyra::corvessa::editor
