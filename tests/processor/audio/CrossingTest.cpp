/*
 * Checks the table that says how VAIVÉN treats each parameter, and the exchange that carries
 * shores from the message side to the audio side. A write through publishShore raises a version,
 * and takeLatest copies the slots into audioHandOver when that version is new and the lock is
 * free. The exchange tests publish first, then take, then compare the two sides.
 */
#include "processor/audio/Crossing.h"

#include "processor/ShoreSides.h"
#include "params/ParamTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace vyra;

// Which parameters VAIVÉN leaves alone is a choice made parameter by parameter (how many, and
// the chosen entries below); every other parameter follows from its kind: a float glides from
// shore to shore, a choice or a switch is played by one engine per shore.
TEST (CrossModes, CountsAndChosenEntries)
{
    const auto modes = buildCrossModes();
    const auto& table = paramTable();
    // Stops the test on a short table, since the loops below index it by parameter.
    ASSERT_EQ (modes.size(), (size_t) numParams);
    EXPECT_EQ (std::count (modes.begin(), modes.end(), notCrossed), 77);

    // Entries left alone are skipped here, so one left alone by mistake shows only in the count
    // above or in the cases below.
    for (int i = 0; i < numParams; ++i)
        if (modes[(size_t) i] != notCrossed)
        {
            EXPECT_EQ (modes[(size_t) i], table[(size_t) i].kind == ParamKind::Float ? crossedSmoothly : switched)
                << "parameter " << i;
        }

    // clang-format off
    const struct
    {
        // The modes are literal numbers, so renumbering the constants fails here even where the
        // loop above still agrees with itself.
        int index, mode;
    } cases[] = {
        { 352, 0 },
        { 374, 0 },
        { 377, 0 },
        { 378, 0 },
        { 387, 0 },
        { 388, 0 },
        { 389, 0 },
        { 408, 0 },
        { 409, 0 },
        { 411, 0 },
        { 412, 0 },
        { 413, 0 },
        { 417, 0 },
        { 418, 0 },
        { 419, 0 },
        { 420, 0 },
        { 421, 0 },
        { 456, 0 }, // NORTE ON .. UNISON, ARP
        { 413 + 144, 0 },
        { 456 + 144, 0 }, // PONIENTE ON, ARP
        { 605, 0 },
        { 614, 0 },
        { 410, 1 },
        { 414, 1 },
        { 436, 1 },
        { 33, 1 },
        { 160, 1 },
        { 314, 1 },
        { 416, 2 },
        { 161, 2 },
        { 288, 2 },
        { 316, 2 },
        { 0, 2 },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (modes[(size_t) c.index], c.mode) << "parameter " << c.index;
}

namespace
{
std::vector<float> shoreOf (float value) { return std::vector<float> ((size_t) numParams, value); }
} // namespace

TEST (ShoreExchange, StartsSizedEmptyAndAtVersionZero)
{
    ShoreExchange exchange;
    EXPECT_EQ (exchange.handOverSize, numParams);
    const auto messageCopy = messageSide (exchange);
    // The cast gives both pointers one type, which the braced list needs to be deduced.
    for (const ShoreHandOver* side : { &messageCopy, static_cast<const ShoreHandOver*> (&exchange.audioHandOver) })
    {
        EXPECT_EQ (side->version, 0);
        for (int k = 0; k < numShores; ++k)
        {
            EXPECT_FALSE (side->present[(size_t) k]);
            // Absent slots have their full size from the start, so a later copy needs no new
            // storage.
            ASSERT_EQ (side->values[(size_t) k].size(), (size_t) numParams);
        }
    }
    EXPECT_FALSE (exchange.takeLatest());
}

TEST (ShoreExchange, EveryWriteCountsAndSlotZeroIsNeverHandedOver)
{
    ShoreExchange exchange;
    const auto three = shoreOf (0.3f);
    // A full hand-over of slots 1..7 with only slot 3 holding a shore.
    for (int k = 1; k < numShores; ++k)
        exchange.publishShore (k, k == 3 ? three.data() : nullptr);
    exchange.publishShore (0, three.data());
    exchange.publishShore (8, three.data());

    // Seven loop writes give version 7: the six null ones count, while slots 0 and 8, outside
    // 1..7, are refused without raising it.
    EXPECT_EQ (messageSide (exchange).version, 7);
    const std::array<bool, 8> expected { false, false, false, true, false, false, false, false };
    EXPECT_EQ (messageSide (exchange).present, expected);
    EXPECT_EQ (messageSide (exchange).values[0], shoreOf (0.0f));

    ASSERT_TRUE (exchange.takeLatest());
    EXPECT_EQ (exchange.audioHandOver.present, expected);
    EXPECT_EQ (exchange.audioHandOver.values[3], three);
    EXPECT_EQ (exchange.audioHandOver.version, 7);
    EXPECT_FALSE (exchange.takeLatest()); // nothing new: only a look at the version
}

TEST (ShoreExchange, BusyLockKeepsTheStaleCopyWithoutWaiting)
{
    ShoreExchange exchange;
    const auto one = shoreOf (0.1f);
    exchange.publishShore (1, one.data());

    // Starts true, so the false expected below can only come from takeLatest.
    bool copied = true;
    {
        // The inner scope releases the lock before the second takeLatest further down.
        const juce::SpinLock::ScopedLockType heldByTheMessageThread (exchange.shoreLock());
        std::thread audio ([&] { copied = exchange.takeLatest(); });
        audio.join(); // returns although the lock stays held
    }
    EXPECT_FALSE (copied);
    EXPECT_FALSE (exchange.audioHandOver.present[1]);
    // The version stays behind along with the values, which lets the next call still see something
    // new.
    EXPECT_EQ (exchange.audioHandOver.version, 0);

    EXPECT_TRUE (exchange.takeLatest()); // the next block gets it
    EXPECT_TRUE (exchange.audioHandOver.present[1]);
}

TEST (ShoreExchange, TwoWritesBetweenBlocksGiveOneCopyOfTheLatest)
{
    ShoreExchange exchange;
    const auto first = shoreOf (0.25f), second = shoreOf (0.75f);
    exchange.publishShore (2, first.data());
    exchange.publishShore (2, second.data());

    EXPECT_TRUE (exchange.takeLatest());
    EXPECT_FALSE (exchange.takeLatest());
    EXPECT_EQ (exchange.audioHandOver.values[2], second);
    // The audio side goes from version 0 to 2 in one copy, and 0.25 is never seen there.
    EXPECT_EQ (exchange.audioHandOver.version, 2);
}

TEST (ShoreExchange, EmptiedSlotKeepsItsNumbersButIsNoLongerPresent)
{
    ShoreExchange exchange;
    const auto five = shoreOf (0.5f);
    exchange.publishShore (5, five.data());
    // The audio side must hold the 0.5 values before the slot is emptied, or the last check would
    // prove nothing.
    ASSERT_TRUE (exchange.takeLatest());

    exchange.publishShore (5, nullptr);
    ASSERT_TRUE (exchange.takeLatest());
    EXPECT_FALSE (messageSide (exchange).present[5]);
    EXPECT_FALSE (exchange.audioHandOver.present[5]);
    // Old numbers remain in an emptied slot, so a reader must go by present and not by the values.
    EXPECT_EQ (exchange.audioHandOver.values[5], five);
}

TEST (ShoreExchange, CopyingKeepsTheAudioSideStorage)
{
    ShoreExchange exchange;
    // The same address after the copy shows the values were written in place, with no reallocation
    // or swap on the audio side.
    const float* storage = exchange.audioHandOver.values[4].data();
    const auto four = shoreOf (0.4f);
    exchange.publishShore (4, four.data());
    ASSERT_TRUE (exchange.takeLatest());
    EXPECT_EQ (exchange.audioHandOver.values[4].data(), storage);
}
