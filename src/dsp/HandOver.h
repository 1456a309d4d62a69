#pragma once

// How records cross between the message thread and the audio thread without the audio thread ever
// waiting: the record sits behind a spin lock; the message thread takes the lock (spinning, then
// yielding, while the audio thread holds it for a moment), the audio thread only tries it once per
// block or sub-block and, when the lock is busy, skips the hand-over and keeps what it had. The
// lock is held only for a copy or a few pointer moves, never for the filling of a whole record.
//
// HandOver is the record with its lock; which side may wait is in the names (access waits,
// tryAccess tries once). Values the audio thread rewrites every block for an editor to show
// need no lock at all: see SequenceCounter.h.

#include <juce_core/juce_core.h>

#include <utility>

namespace vyra
{

template <typename Record>
class HandOver
{
public:
    HandOver() = default;
    HandOver (const HandOver&) = delete;
    HandOver& operator= (const HandOver&) = delete;

    /** The side that may wait (the message thread): runs use (record) holding the lock, waiting
        for it when the audio thread has it. Returns what use returns. */
    template <typename Use>
    decltype (auto) access (Use&& use)
    {
        const juce::SpinLock::ScopedLockType hold (guard);
        return std::forward<Use> (use) (record);
    }

    template <typename Use>
    decltype (auto) access (Use&& use) const
    {
        const juce::SpinLock::ScopedLockType hold (guard);
        return std::forward<Use> (use) (record);
    }

    /** The side that never waits (the audio thread): tries the lock once; runs use (record) only
        when it got it, and returns whether it did. */
    template <typename Use>
    bool tryAccess (Use&& use) noexcept
    {
        const juce::SpinLock::ScopedTryLockType attempt (guard);

        if (! attempt.isLocked())
            return false;

        std::forward<Use> (use) (record);
        return true;
    }

    /** The lock itself, for a caller that must hold it across more than one step (and for tests
        that make it busy). */
    juce::SpinLock& lock() const noexcept { return guard; }

private:
    mutable juce::SpinLock guard;
    Record record {};
};

} // namespace vyra
