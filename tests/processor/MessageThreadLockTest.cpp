// A host's thread holding the message thread: while it holds it no timer or queued call runs
// there, and when the message thread never comes to rest the wait ends instead of hanging.
// This program's main thread is JUCE's message thread.
#include "processor/MessageThreadLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace juce
{
// JUCE's own dispatch of one message (declared in its sources only; modal loops are off here).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
void runMessagesUntil (const std::atomic<bool>& done)
{
    while (! done.load())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

struct CountingTimer final : juce::Timer
{
    void timerCallback() override { ++ticks; }
    std::atomic<int> ticks { 0 };
};
} // namespace

TEST (MessageThreadLock, OnTheMessageThreadItHoldsAtOnce)
{
    const vyra::MessageThreadLock hold;
    EXPECT_TRUE (hold.isHeld());
}

TEST (MessageThreadLock, AnotherThreadHoldingItStopsTheTimersUntilItLetsGo)
{
    CountingTimer timer;
    timer.startTimer (1);

    std::atomic<bool> done { false };
    int held = 0, ranWhileHeld = 0, ranBetween = 0;
    std::thread host ([&] {
        for (int round = 0; round < 5; ++round)
        {
            const int before = timer.ticks.load();
            juce::Thread::sleep (30);
            ranBetween += timer.ticks.load() - before;

            const vyra::MessageThreadLock hold;
            held += hold.isHeld() ? 1 : 0;
            const int start = timer.ticks.load();
            juce::Thread::sleep (30);
            ranWhileHeld += timer.ticks.load() - start;
        }
        done = true;
    });

    runMessagesUntil (done);
    host.join();
    timer.stopTimer();

    EXPECT_EQ (held, 5);
    EXPECT_EQ (ranWhileHeld, 0);
    EXPECT_GT (ranBetween, 0); // the timer does run, so its rest while held counts
}

TEST (MessageThreadLock, AMessageThreadThatNeverRestsIsWaitedForOnlyThatLong)
{
    // The message thread (this one) waits for the other thread, as it would inside a call into a
    // host that waits for the host's own thread: the other thread must give up, not hang.
    bool held = true;
    double waitedMs = 0.0;
    std::thread host ([&] {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const vyra::MessageThreadLock hold (200);
        held = hold.isHeld();
        waitedMs = juce::Time::getMillisecondCounterHiRes() - start;
    });
    host.join();

    EXPECT_FALSE (held);
    EXPECT_GE (waitedMs, 150.0);
    EXPECT_LT (waitedMs, 4000.0);

    // The request left behind passes harmlessly once the loop runs again, and the lock works.
    std::atomic<bool> done { false };
    std::thread again ([&] {
        const vyra::MessageThreadLock hold (4000);
        held = hold.isHeld();
        done = true;
    });
    runMessagesUntil (done);
    again.join();
    EXPECT_TRUE (held);
}
