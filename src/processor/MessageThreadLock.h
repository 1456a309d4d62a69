#pragma once
// Lets a host's call do message-thread work on the host's own thread.
//
// A plug-in's timers (the processor's, the pad's tick, the parameter state's flush into the undo
// history) and its queued callbacks all run on JUCE's message thread. In a host that thread need
// not be the host's: a Linux VST3 with no editor open runs a message thread of its own inside the
// plug-in, while the host still loads programs and states from its thread. While alive, this
// holds the message thread between two of its messages, so nothing on it runs until the call is
// done (JUCE's message-manager lock). On the message thread itself, or where it is locked
// already, it does nothing.
//
// It never waits for good: when the message thread does not come to rest within the wait (it is
// busy for that long, or it waits on the very thread asking, inside a call into the host), it
// gives up and the call goes on unlocked, as it would without it. Never take it on the audio
// thread.

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>

namespace vyra
{

class MessageThreadLock
{
public:
    /** How long a host's call waits for the message thread at most. */
    static constexpr int defaultWaitMs = 2000;

    /** Holds the message thread from another thread, waiting up to `waitMs` for it. */
    explicit MessageThreadLock (int waitMs = defaultWaitMs);
    ~MessageThreadLock();

    /** True when no message-thread work can run meanwhile: the caller is the message thread or
        holds its lock, or no message thread exists; false when the wait gave up. */
    bool isHeld() const noexcept { return held; }

    MessageThreadLock (const MessageThreadLock&) = delete;
    MessageThreadLock& operator= (const MessageThreadLock&) = delete;

private:
    class Deadline;

    std::unique_ptr<Deadline> deadline;
    std::optional<juce::MessageManagerLock> lock;
    bool held = true;
};

} // namespace vyra
