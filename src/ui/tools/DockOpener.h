#pragma once
// The editor's side of the RANDOM and RESET docks: it opens each dock in the Content at its
// place with its stored amount and ticks, closes it (storing them in the editor's settings
// file under "random" or "reset"), keeps at most one dock open and never one together with
// the pad panel, closes a dock a message-loop turn after its own CLOSE / CANCEL key or Escape
// asked (so the dock is never deleted inside one of its handlers), gives the docks their
// actions (the roll, the ORIGINAL key, the reset) and carries out the editor timer's part
// (the ORIGINAL key's state, the MIDI action RANDOM).
//
// The editor keeps one opener and reaches the pad panel, its layout and the settings through
// Host. Message thread only.

#include "ui/tools/RandomDock.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VyraCorvessaProcessor;

namespace vyra::corvessa::ui
{

class DockOpener
{
public:
    /** What the opener uses of the editor. Empty functions and null pointers are skipped. */
    struct Host
    {
        juce::Component* content = nullptr;              // the docks' parent: the editor's Content
        juce::Button* randomKey = nullptr;               // lit while the RANDOM dock is open
        juce::Button* resetKey = nullptr;                // lit while the RESET dock is open
        std::function<juce::PropertiesFile*()> settings; // the editor's settings file, or none
        std::function<int()> currentPage;                // -1 THE TALVEN's page, 0..3 a wind's
        std::function<void()> closePadPanel;             // closes the pad panel when it is open
        std::function<void()> layoutContent;             // the editor's layout, after opening or closing
        std::function<void()> repaintStrip;              // the VAIVÉN strip, after a reset
    };

    DockOpener (VyraCorvessaProcessor& processor, Host host);
    ~DockOpener();

    /** Closes the RANDOM dock when it is open; otherwise closes the RESET dock and the pad
        panel and opens it with its stored settings, in front, with the keyboard focus. */
    void toggleRandomDock();
    /** The same for the RESET dock. */
    void toggleResetPanel();

    /** The docks' onClose: closes the dock on a later turn of the message loop, if that very
        dock is still open then. */
    void closeRandomDockLater();
    void closeResetPanelLater();

    /** The editor timer's part: the ORIGINAL key's state while the RANDOM dock is open, then
        the MIDI action RANDOM (cleared; it opens the RANDOM dock when it is closed, and rolls). */
    void timerTick();

    /** Escape: closes the RANDOM dock, else the RESET dock; false when neither was open. */
    bool closeForEscape();

    /** Puts the open docks at their places (for the editor's layout). */
    void place();

    // The docks' actions.
    void rollRandom (const juce::StringArray& names, float amount);
    void toggleOriginal();
    void resetTicked (const juce::StringArray& names);

    RandomDock* getRandomDock() const noexcept { return randomDock.get(); }
    RandomDock* getResetDock() const noexcept { return resetDock.get(); }

private:
    void open (std::unique_ptr<RandomDock>& dock, bool random);
    void close (std::unique_ptr<RandomDock>& dock, juce::Button* key, const char* settingsKey);
    void closeLater (RandomDock* dock, bool random);
    int page() const;

    VyraCorvessaProcessor& processor;
    Host host;
    std::unique_ptr<RandomDock> randomDock, resetDock;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DockOpener)
    JUCE_DECLARE_NON_COPYABLE (DockOpener)
};

} // namespace vyra::corvessa::ui
