#pragma once
// The HISTORY panel: the processor's undo history as named steps, newest at the top (the steps
// REDO would bring back above the current one, marked NOW, and the state the editor opened on,
// OPENED, at the bottom). A click on a row undoes or redoes as many steps as the row is away.
// The panel reads the history again five times a second, so it follows changes made anywhere
// (knobs, keys, menus, MIDI).
//
// Message thread only: the undo history is written there too, by the editor and the processor.

#include "ui/views/look/NoRightClick.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VyraCorvessaProcessor;

namespace vyra::corvessa::ui
{

class HistoryPanel : public juce::Component,
                     public juce::ListBoxModel,
                     public juce::Timer
{
public:
    /** A panel over `undoManager`; it wants the keyboard focus. Call refreshHistory and start
        the timer (200 ms) once it is set up. */
    explicit HistoryPanel (juce::UndoManager& undoManager);
    ~HistoryPanel() override;

    /** Called by the CLOSE key and by Escape; set by the editor. */
    std::function<void()> onClose;
    /** Receives the status text of a jump; set by the editor. */
    std::function<void (const juce::String&)> onStatus;
    /** Writes parameter changes still waiting to reach the history (the parameter state copies
        them lazily); called before the history is read or moved. Set by the editor. */
    std::function<void()> flushPendingChanges;
    /** Held by a host's call that may change the history on another thread: the timer's
        refresh skips a beat while it is. Set by the editor (none: the timer never waits). */
    juce::CriticalSection* sharedWork = nullptr;

    /** Reads the history again; when it changed, shows it with the NOW row in view. */
    void refreshHistory();

    /** What one row shows. */
    struct Row
    {
        enum Kind : uint8_t
        {
            redo,
            current,
            older
        };
        Kind kind = current;
        juce::String label; // as painted, "NOW   " included
        juce::String time;  // "%H:%M:%S", or empty
    };

    /** Row `row` of getNumRows(). */
    Row describeRow (int row) const;
    /** The row of the current state: R, the number of redo steps. */
    int currentRow() const noexcept { return redoNames.size(); }

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void timerCallback() override;

    juce::UndoManager& undoManager;
    juce::ListBox list;
    PlainKey closeButton;
    juce::StringArray undoNames; // most recent first
    juce::StringArray redoNames; // nearest first

private:
    /** Scrolls the list the least that shows the NOW row whole (up to it when it lies above the
        view, down so it is the last visible row when below); nothing before the list has a size. */
    void showCurrentRow();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HistoryPanel)
};

/** A panel as the editor opens it: over the processor's history, flushing its parameter state,
    with the given close and status callbacks, read once and ticking every 200 ms. */
std::unique_ptr<HistoryPanel> makeHistoryPanel (VyraCorvessaProcessor& processor, std::function<void()> onClose,
                                                std::function<void (const juce::String&)> onStatus);

} // namespace vyra::corvessa::ui
