// The two threads' hand-overs: the audio side only ever tries and skips when the lock is busy,
// the waiting side always gets through, and a double-buffered record is published whole.
#include "dsp/HandOver.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace
{
using vyra::DoubleBuffer;
using vyra::HandOver;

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

TEST (DoubleBuffer, ReadersSeeTheLastRecordFlippedAndABusyReaderDelaysTheFlip)
{
    DoubleBuffer<std::array<int, 4>> published;
    const auto front = [&] { return published.read ([] (const std::array<int, 4>& r) { return r; }); };

    EXPECT_EQ (front(), (std::array<int, 4> {}));   // nothing published yet

    published.back().fill (1);
    EXPECT_EQ (front(), (std::array<int, 4> {}));   // filling is not publishing
    EXPECT_TRUE (published.tryFlip());
    EXPECT_EQ (front(), (std::array<int, 4> { 1, 1, 1, 1 }));

    // A reader holds the front: the flip waits for no one and is skipped, the front stays whole.
    published.back().fill (2);
    {
        const juce::SpinLock::ScopedLockType reading (published.lock());
        std::thread audio ([&] { EXPECT_FALSE (published.tryFlip()); });
        audio.join();
    }
    EXPECT_EQ (front(), (std::array<int, 4> { 1, 1, 1, 1 }));

    // The skipped record is still the back: filled again and flipped, it is the front.
    published.back().fill (3);
    EXPECT_TRUE (published.tryFlip());
    EXPECT_EQ (front(), (std::array<int, 4> { 3, 3, 3, 3 }));
    published.back().fill (4);   // the copy that was shown before: the reader no longer sees it
    EXPECT_EQ (front(), (std::array<int, 4> { 3, 3, 3, 3 }));
}

TEST (DoubleBuffer, EveryRecordReadIsOneThatWasPublishedWhole)
{
    struct Record
    {
        std::array<int, 256> values {};
    };

    DoubleBuffer<Record> published;
    std::atomic<bool> finished { false };

    std::thread audio ([&]
    {
        for (int n = 1; n <= 20000; ++n)
        {
            published.back().values.fill (n);
            published.tryFlip();
        }
        finished = true;
    });

    int last = 0;

    while (! finished.load())
    {
        const auto r = published.read ([] (const Record& record) { return record; });

        for (const auto v : r.values)
            ASSERT_EQ (v, r.values[0]);

        ASSERT_GE (r.values[0], last);
        last = r.values[0];
    }

    audio.join();
}

} // namespace
