// The two threads' hand-overs: the audio side only ever tries and skips when the lock is busy,
// the waiting side always gets through, and values published under a sequence counter are
// read as whole sets.
#include "dsp/HandOver.h"
#include "dsp/SequenceCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace
{
using vyra::HandOver;
using vyra::SequenceCounter;

TEST (HandOver, TheAudioSideSkipsWhileTheLockIsBusyAndTheOtherSideWaits)
{
    HandOver<int> shared;
    int runs = 0;

    {
        const juce::SpinLock::ScopedLockType busy (shared.lock());
        std::thread audio ([&] { EXPECT_FALSE (shared.tryAccess ([&] (int& v) { v = 1; ++runs; })); });
        audio.join();
    }

    EXPECT_EQ (runs, 0);
    EXPECT_EQ (shared.access ([] (const int& v) { return v; }), 0);
    EXPECT_TRUE (shared.tryAccess ([&] (int& v) { v = 2; ++runs; }));
    EXPECT_EQ (shared.access ([] (const int& v) { return v; }), 2);

    // The waiting side gets through once the audio side lets go.
    std::atomic<bool> entered { false };
    std::thread message;
    {
        const juce::SpinLock::ScopedLockType audioHolds (shared.lock());
        message = std::thread ([&] { shared.access ([&] (int& v) { v = 3; entered = true; }); });
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        EXPECT_FALSE (entered.load());
    }
    message.join();
    EXPECT_TRUE (entered.load());
    EXPECT_EQ (shared.access ([] (const int& v) { return v; }), 3);
}

TEST (SequenceCounter, EveryReadIsOneWholeSetTheWriterFinished)
{
    // The writer sets every value to its round number; a reader must never see two rounds mixed.
    SequenceCounter sequence;
    std::array<std::atomic<int>, 64> values {};
    std::atomic<bool> finished { false };

    std::thread audio ([&] {
        for (int round = 1; round <= 20000; ++round)
        {
            sequence.beginWrite();
            for (auto& v : values)
                v.store (round, std::memory_order_relaxed);
            sequence.endWrite();
        }
        finished = true;
    });

    int last = 0;
    int reads = 0;

    while (! finished.load())
    {
        std::array<int, 64> copy {};
        sequence.read ([&] {
            for (size_t i = 0; i < copy.size(); ++i)
                copy[i] = values[i].load (std::memory_order_relaxed);
        });
        ++reads;

        for (const auto v : copy)
            ASSERT_EQ (v, copy[0]) << "read " << reads;

        ASSERT_GE (copy[0], last);
        last = copy[0];
    }

    audio.join();
    int final = 0;
    sequence.read ([&] { final = values[0].load (std::memory_order_relaxed); });
    EXPECT_EQ (final, 20000);
}

} // namespace
