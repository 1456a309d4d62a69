#pragma once
// A line a restored state leaves for the player: what it could not keep as it was stored (a
// later version's modules, a module off the floor). The host restores state on a thread of its
// own choosing (in a Linux VST3 not the editor's), so the note is handed over under a lock of
// its own, which the audio thread never takes: set by the restore, taken by the editor's tick.

#include <juce_core/juce_core.h>

#include <utility>

namespace vyra
{

class RestoredNote
{
public:
    /** Replaces the note (an empty text clears it). Any thread. */
    void set (juce::String text)
    {
        const juce::ScopedLock hold (lock);
        note = std::move (text);
    }

    /** The note, once: it is empty afterwards. Any thread. */
    juce::String take()
    {
        const juce::ScopedLock hold (lock);
        return std::exchange (note, juce::String());
    }

private:
    juce::CriticalSection lock;
    juce::String note;
};

} // namespace vyra
