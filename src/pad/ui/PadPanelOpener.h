#pragma once
// The editor's side of the pad panel: it opens the panel over the processor's pad engine in the
// Content at its place, with the current skin's look, closes it, closes the RANDOM and RESET
// docks when it opens (the docks close it when they open, through closeIfOpen), rebuilds it
// when the skin changes, and closes it a message-loop turn after its own CLOSE key or Escape
// asked, so that the panel is never deleted inside one of its handlers. Closing the panel never
// stops the pad: the engine belongs to the processor.
//
// The editor keeps one opener and reaches the docks and its own layout through Host.
// Message thread only.

#include "pad/ui/PadPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vyra::pad
{

class PanelOpener
{
public:
    /** What the opener uses of the editor. Empty functions are skipped. */
    struct Host
    {
        juce::Component* content = nullptr;  // the panel's parent: the editor's Content
        juce::Button* padKey = nullptr;      // its toggle state shows the panel open
        std::function<void()> layoutContent; // the editor's layout, run after opening or closing
        std::function<bool()> randomDockOpen, resetDockOpen;
        std::function<void()> toggleRandomDock, toggleResetPanel;
        Panel::MidiMenu midiMenu;          // the MIDI learn menu of pad axes
        Panel::Status status;              // the editor's status line
        std::function<void()> pressStarts; // the panel's onPressStarts: the editor opens the press's step
    };

    /** Where the panel sits in the Content, in design pixels. */
    static juce::Rectangle<int> panelBounds() { return { 250, 800, 700, 300 }; }

    PanelOpener (Engine& engine, Host host);
    ~PanelOpener();

    /** Closes an open panel; otherwise closes the docks and opens a new panel, in front, at
        panelBounds, with the keyboard focus. */
    void toggleVyraPad();
    /** For a dock that opens: closes the panel when it is open. */
    void closeIfOpen();
    /** For a skin change, after the skin is set: an open panel is closed and opened again in
        the new skin's look; a closed one stays closed. */
    void reopenForSkin();
    /** The panel's onClose: closes it on a later turn of the message loop, if the opener still
        exists and a panel is open then. */
    void closePadLater();
    /** Puts an open panel at panelBounds (for the editor's layout). */
    void place();

    bool isOpen() const noexcept { return panel != nullptr; }
    Panel* getPanel() const noexcept { return panel.get(); }

private:
    Engine& engine;
    Host host;
    juce::Component::SafePointer<juce::Component> content; // may go before the opener
    std::unique_ptr<Panel> panel;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PanelOpener)
    JUCE_DECLARE_NON_COPYABLE (PanelOpener)
};

} // namespace vyra::pad
