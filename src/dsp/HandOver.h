#pragma once

// How records cross between the message thread and the audio thread without the audio thread ever
// waiting: the record sits behind a spin lock; the message thread takes the lock (spinning, then
// yielding, while the audio thread holds it for a moment), the audio thread only tries it once per
// block or sub-block and, when the lock is busy, skips the hand-over and keeps what it had. The
// lock is held only for a copy or a few pointer moves, never for the filling of a whole record.
//
// HandOver is the record with its lock; which side may wait is in the names (access waits,
// tryAccess tries once). DoubleBuffer is a record published the other way round without ever
// being filled under the lock: the audio thread fills its back copy, then tries to flip it to the
// front; readers copy the front under the hand-over, so a flip waits for no reader and a reader
// never sees a record being filled.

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

/** A record the audio thread publishes for readers on the message thread: two copies, the front
    that readers copy and the back that the audio thread fills. */
template <typename Record>
class DoubleBuffer
{
public:
    /** Audio thread: the copy to fill. Nobody else touches it until a flip makes it the front. */
    Record& back() noexcept { return copies[backIndex]; }

    /** Audio thread, after filling back(): tries once to make it the front. When a reader holds
        the front it stays the back (to be filled again next time); returns whether it flipped. */
    bool tryFlip() noexcept
    {
        const auto filled = backIndex;

        if (! front.tryAccess ([filled] (int& shown) { shown = filled; }))
            return false;

        backIndex = 1 - filled;
        return true;
    }

    /** Readers (message thread): runs read (front record) while no flip can happen. */
    template <typename Read>
    decltype (auto) read (Read&& reader) const
    {
        return front.access ([this, &reader] (const int& shown) -> decltype (auto) { return reader (copies[shown]); });
    }

    /** The hand-over of the front's index, for tests that make it busy. */
    juce::SpinLock& lock() const noexcept { return front.lock(); }

private:
    Record copies[2] {};
    HandOver<int> front;    // which copy readers see
    int backIndex = 1;      // the audio thread's own
};

} // namespace vyra
