// What drives the editor's 33 ms tick: the cadence it keeps on a window's refreshes at the
// usual refresh rates, after a stall and after a timer tick; the timer without a window, the
// refreshes in one and the timer again once the window goes; and the editor carrying the
// processor's work on its refreshes while the processor's timer rests.

#include "EditorTestSupport.h"

#include "pad/PadEngine.h"
#include "pad/PadPanelTestRig.h"
#include "ui/editor/FrameTick.h"
#include "ui/editor/VBlankCadence.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vyra;
using namespace vyra::corvessa::editor;
using namespace vyra::test;

namespace
{
/** The times at which the cadence ticks on refreshes at `times`. */
std::vector<double> ticksOn (VBlankCadence& cadence, const std::vector<double>& times)
{
    std::vector<double> ticks;
    for (const double t : times)
        if (cadence.refresh (t))
            ticks.push_back (t);
    return ticks;
}

/** Refreshes every `periodMs` from `fromMs` to `toMs`, each moved by up to `jitterMs` either way. */
std::vector<double> refreshes (double fromMs, double toMs, double periodMs, double jitterMs = 0.0)
{
    std::vector<double> times;
    juce::Random random (7);
    for (double t = fromMs; t < toMs; t += periodMs)
        times.push_back (t + jitterMs * (2.0 * random.nextDouble() - 1.0));
    return times;
}
} // namespace

TEST (VBlankCadence, TicksAbout33MsApartOnEveryRefreshRate)
{
    const struct
    {
        double refreshMs, jitterMs;
    } cases[] = {
        { 10.0, 0.0 },  // the framework's refresh without a refresh rate (a virtual display)
        { 10.0, 2.0 },  // the same, as late or early as a loaded machine runs its timer
        { 16.0, 0.0 },  // 60 Hz, in the framework's whole milliseconds
        { 16.67, 1.0 }, // 60 Hz
        { 6.94, 0.5 },  // 144 Hz
        { 20.0, 0.0 },  // 50 Hz
        { 33.33, 0.0 }, // 30 Hz: every refresh
    };
    for (const auto& c : cases)
    {
        VBlankCadence cadence;
        const auto ticks = ticksOn (cadence, refreshes (1000.0, 4000.0, c.refreshMs, c.jitterMs));
        ASSERT_GE (ticks.size(), 2u);
        // As many ticks as a 33 ms timer makes (90 in 3 s), each within a refresh of 33 ms after the last.
        const double mean = (ticks.back() - ticks.front()) / (double) (ticks.size() - 1);
        EXPECT_NEAR (mean, 33.0, 0.5) << c.refreshMs << " ms, jitter " << c.jitterMs;
        for (size_t k = 1; k < ticks.size(); ++k)
        {
            const double gap = ticks[k] - ticks[k - 1];
            ASSERT_GE (gap, 33.0 - c.refreshMs - 2.0 * c.jitterMs) << c.refreshMs << " ms, tick " << k;
            ASSERT_LE (gap, 33.0 + c.refreshMs + 2.0 * c.jitterMs) << c.refreshMs << " ms, tick " << k;
        }
    }
}

TEST (VBlankCadence, ATimerTickOrAStallSetsWhenTheNextFallsDue)
{
    {
        // After the timer's tick at 1000 the refreshes take over when 33 ms have passed.
        VBlankCadence cadence;
        cadence.ticked (1000.0);
        const auto ticks = ticksOn (cadence, refreshes (1010.0, 1100.0, 10.0));
        EXPECT_EQ (ticks, (std::vector<double> { 1030.0, 1070.0 }));
    }
    {
        // Refreshes stop for 300 ms: the first after the stall ticks, once, and the count starts
        // again from it rather than catching up.
        VBlankCadence cadence;
        auto times = refreshes (1000.0, 1200.0, 10.0);
        const auto after = refreshes (1500.0, 1600.0, 10.0);
        times.insert (times.end(), after.begin(), after.end());
        const auto ticks = ticksOn (cadence, times);
        const auto first = std::find (ticks.begin(), ticks.end(), 1500.0);
        ASSERT_NE (first, ticks.end());
        ASSERT_NE (first + 1, ticks.end());
        EXPECT_GE (first[1] - first[0], 30.0);
        EXPECT_EQ (ticks.end() - first, 3) << "1500, then about every 33 ms to 1600";
    }
}

TEST (FrameTick, TicksOnItsTimerWithoutAWindowOnTheRefreshesInOneAndOnTheTimerOnceItGoes)
{
    padtest::ignoreXErrors();
    juce::Component owner;
    owner.setSize (120, 80);
    int timerTicks = 0, refreshTicks = 0;
    std::vector<bool> sources;
    FrameTick::Callbacks callbacks;
    callbacks.tick = [&] (bool onRefresh) { ++(onRefresh ? refreshTicks : timerTicks); };
    callbacks.sourceChanged = [&] (bool onRefresh) { sources.push_back (onRefresh); };
    FrameTick tick (owner, callbacks);

    pumpMessages (400);
    EXPECT_GE (timerTicks, 4);
    EXPECT_EQ (refreshTicks, 0);
    EXPECT_FALSE (tick.ridesOnRefresh());

    owner.addToDesktop (0);
    owner.setVisible (true);
    pumpMessages (150);
    ASSERT_TRUE (tick.ridesOnRefresh());
    const int timerTicksBefore = timerTicks;
    refreshTicks = 0;
    pumpMessages (400);
    EXPECT_GE (refreshTicks, 4);
    EXPECT_LE (refreshTicks, 16) << "about one tick in three refreshes";
    EXPECT_EQ (timerTicks, timerTicksBefore) << "the timer rests while the refreshes tick";
    EXPECT_EQ (sources, std::vector<bool> { true });

    // Off the screen without a word to the component: the watch timer hands the tick back.
    owner.removeFromDesktop();
    pumpMessages (FrameTick::watchMs + FrameTick::silentMs + 300);
    EXPECT_FALSE (tick.ridesOnRefresh());
    EXPECT_GE (timerTicks, timerTicksBefore + 2);
    EXPECT_EQ (sources, (std::vector<bool> { true, false }));

    // Taken out of a window that stays: back to the timer at once.
    juce::Component window;
    window.setSize (200, 200);
    window.addToDesktop (0);
    window.setVisible (true);
    window.addAndMakeVisible (owner);
    pumpMessages (150);
    ASSERT_TRUE (tick.ridesOnRefresh());
    window.removeChildComponent (&owner);
    EXPECT_FALSE (tick.ridesOnRefresh());
    EXPECT_EQ (sources, (std::vector<bool> { true, false, true, false }));
}

TEST_F (EditorTest, OnItsWindowsRefreshesTheTickCarriesTheProcessorsWork)
{
    padtest::ignoreXErrors();
    auto& e = open();
    EXPECT_TRUE (processor.isTimerRunning());
    e.addToDesktop (0);
    e.setVisible (true);
    // Waited for rather than timed: a loaded machine can be slow to bring the first refreshes.
    EXPECT_TRUE (padtest::pumpMessagesUntil ([&] { return ! processor.isTimerRunning(); }, 5000));

    // A host's move of a pad axis waits for the processor's work to wake the resting pad.
    auto& pad = *processor.padEngine;
    ASSERT_TRUE (padtest::pumpMessagesUntil ([&] { return ! pad.isTimerRunning(); }, 5000));
    auto& cutoff = *processor.parameters[(size_t) pidx::cutoff];
    padtest::automateFromHost (*pad.axisParam[0], 0.25f);
    EXPECT_TRUE (padtest::pumpMessagesUntil ([&] { return std::abs (cutoff.getValue() - 0.25f) < 1.0e-6f; }, 5000));
    EXPECT_FLOAT_EQ (cutoff.getValue(), 0.25f);

    editor.reset();
    EXPECT_TRUE (processor.isTimerRunning());
    EXPECT_EQ (processor.getTimerInterval(), VyraCorvessaProcessor::timerMs);
}
