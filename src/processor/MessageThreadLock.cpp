#include "processor/MessageThreadLock.h"

namespace vyra
{

// JUCE's lock attempt gives up when a thread it watches is told to exit: this thread tells
// itself so when the wait is over, unless the attempt ended first and woke it.
class MessageThreadLock::Deadline final : public juce::Thread
{
public:
    explicit Deadline (int ms) : juce::Thread ("message thread wait"), waitMs (ms) {}

    ~Deadline() override
    {
        notify();
        stopThread (-1);
    }

    void run() override
    {
        if (! wait (waitMs))
            signalThreadShouldExit();
    }

private:
    const int waitMs;
};

MessageThreadLock::MessageThreadLock (int waitMs)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager())
        return;

    // Without a deadline the wait could last for good: go on unlocked, as before.
    deadline = std::make_unique<Deadline> (waitMs);
    if (! deadline->startThread())
    {
        deadline.reset();
        held = false;
        return;
    }

    lock.emplace (deadline.get());
    held = lock->lockWasGained();
    deadline.reset();
}

MessageThreadLock::~MessageThreadLock() = default;

} // namespace vyra
