// The engine's tick: axis moves reach their targets inside one host gesture per target, the
// gesture's end, CORNERS, and what a replaced state leaves.
#include "PadTestRig.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace vyra;
using namespace vyra::pad;

namespace
{
const int melt[] { pidx::cutoff, pidx::resonance, pidx::filterDrive, pidx::envAmount };

PadTemplate cornersOn (int c0, int c1, int c2, int c3, std::array<bool, 4> down = {})
{
    auto t = makeCornersTemplate ("TEST", c0, down[0], c1, c2, c3, down[3]);
    t.d = down;
    return t;
}
} // namespace

TEST (PadEngine, HostAutomationMovesTheTargetInsideOneGesturePerTarget)
{
    padtest::PadRig rig;
    auto& e = *rig.engine;
    rig.setValue (pidx::cutoff, 0.9f);

    rig.hostMoves (0, 0.3f);
    EXPECT_TRUE (e.axisMoved[0].load());
    EXPECT_FLOAT_EQ (rig.value (pidx::cutoff), 0.9f); // nothing moves until the tick

    rig.tick();
    EXPECT_FLOAT_EQ (rig.value (pidx::cutoff), 0.3f); // the axis value, wherever it stood
    EXPECT_FLOAT_EQ (rig.value (pidx::resonance), rig.param (pidx::resonance).getDefaultValue());
    EXPECT_TRUE (e.gestureActive);
    for (const int index : melt)
    {
        EXPECT_EQ (rig.gestures.begins[rig.hostIndex (index)], 1) << index;
        EXPECT_EQ (rig.gestures.ends[rig.hostIndex (index)], 0) << index;
    }
    EXPECT_EQ (rig.gestures.totalBegins(), 4);

    // More moves inside the wait stay in the same gesture.
    rig.hostMoves (0, 0.35f);
    rig.hostMoves (1, 0.8f);
    rig.tick (300);
    EXPECT_FLOAT_EQ (rig.value (pidx::cutoff), 0.35f);
    EXPECT_FLOAT_EQ (rig.value (pidx::resonance), 0.8f);
    EXPECT_EQ (rig.gestures.totalBegins(), 4);

    // 400 ms after the last move it is still open; the first tick after that closes it.
    rig.tick (400);
    EXPECT_TRUE (e.gestureActive);
    EXPECT_EQ (rig.gestures.totalEnds(), 0);
    rig.tick (1);
    EXPECT_FALSE (e.gestureActive);
    for (const int index : melt)
        EXPECT_EQ (rig.gestures.ends[rig.hostIndex (index)], 1) << index;
    EXPECT_TRUE (e.snapshot.empty());

    // The next move opens a new gesture.
    rig.hostMoves (2, 0.6f);
    rig.tick();
    EXPECT_FLOAT_EQ (rig.value (pidx::filterDrive), 0.6f);
    EXPECT_EQ (rig.gestures.totalBegins(), 8);
}

TEST (PadEngine, MovesThatDoNothing)
{
    const struct
    {
        const char* what;
        float move; // axis X from its starting 0.5
        bool padOn, drive;
        bool counted; // changeCount goes up and axisValue follows
    } cases[] = {
        { "a move of 1e-6 or less", 0.5000009f, true, false, false },
        { "the pad OFF (and DRIVE does not run)", 0.8f, false, true, true },
    };

    for (const auto& c : cases)
    {
        padtest::PadRig rig;
        auto& e = *rig.engine;
        e.setPadProperty ("on", c.padOn);
        e.setPadProperty ("drive", c.drive);
        rig.tick();
        const float cutoffBefore = rig.value (pidx::cutoff);
        const int count = e.changeCount;
        const auto lastMove = e.lastMoveMs;

        rig.hostMoves (0, c.move);
        rig.tick();

        EXPECT_EQ (rig.value (pidx::cutoff), cutoffBefore) << c.what;
        EXPECT_FALSE (e.gestureActive) << c.what;
        EXPECT_EQ (rig.gestures.totalBegins(), 0) << c.what;
        EXPECT_EQ (e.lastMoveMs, lastMove) << c.what;
        EXPECT_EQ (e.changeCount, count + (c.counted ? 1 : 0)) << c.what;
        EXPECT_FLOAT_EQ (e.axisValue[0], c.counted ? c.move : 0.5f) << c.what;
        EXPECT_FLOAT_EQ (rig.axis (0).getValue(), c.move) << c.what;
    }
}

TEST (PadEngine, ATargetTwoAxesShareTakesTheLaterAxis)
{
    padtest::PadRig rig;
    rig.engine->applyPadTemplate (makeAxesTemplate ("TWO", pidx::cutoff, pidx::cutoff, pidx::heat, pidx::heat), false);
    rig.hostMoves (0, 0.2f);
    rig.hostMoves (1, 0.7f);
    rig.tick();
    EXPECT_FLOAT_EQ (rig.value (pidx::cutoff), 0.7f);
    EXPECT_EQ (rig.gestures.totalBegins(), 2); // cutoff and heat, once each
}

TEST (PadEngine, CornersBlendFromWhereTheTouchBegan)
{
    using namespace pidx;
    const struct
    {
        const char* what;
        PadTemplate t;
        float x, y;
        float expected[4]; // cutoff, resonance, heat, bits (all start at 0.4)
    } cases[] = {
        { "top left, up", cornersOn (cutoff, resonance, heat, bits), 0.0f, 1.0f, { 1.0f, 0.4f, 0.4f, 0.4f } },
        { "top left, down", cornersOn (cutoff, resonance, heat, bits, { true, false, false, false }), 0.0f, 1.0f, { 0.0f, 0.4f, 0.4f, 0.4f } },
        { "bottom right, down", cornersOn (cutoff, resonance, heat, bits, { false, false, false, true }), 1.0f, 0.0f, { 0.4f, 0.4f, 0.4f, 0.0f } },
        { "centre: a quarter of each", cornersOn (cutoff, resonance, heat, bits), 0.5f, 0.5f, { 0.55f, 0.55f, 0.55f, 0.55f } },
        { "one target on every corner", cornersOn (cutoff, cutoff, cutoff, cutoff), 0.3f, 0.8f, { 1.0f, 0.4f, 0.4f, 0.4f } },
        { "two corners pulling apart", cornersOn (cutoff, cutoff, heat, bits, { true, false, false, false }), 0.5f, 1.0f, { 0.5f, 0.4f, 0.4f, 0.4f } },
    };
    const int order[] { cutoff, resonance, heat, bits };

    for (const auto& c : cases)
    {
        padtest::PadRig rig;
        for (const int index : order)
            rig.setValue (index, 0.4f);
        rig.engine->applyPadTemplate (c.t, false);

        // Two moves: the second blends from the values the touch began with, not from
        // what the first one wrote.
        rig.hostMoves (0, 0.9f);
        rig.hostMoves (1, 0.1f);
        rig.tick();
        rig.hostMoves (0, c.x);
        rig.hostMoves (1, c.y);
        rig.tick();

        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (rig.value (order[i]), c.expected[i], 1.0e-6f) << c.what << " " << i;
    }
}

TEST (PadEngine, CornersZAndWOnlyKeepTheGestureOpen)
{
    padtest::PadRig rig;
    auto& e = *rig.engine;
    e.applyPadTemplate (e.setup.builtInTemplates[8], false); // INTO THE MELT
    const auto cutoff = rig.value (pidx::cutoff);

    rig.hostMoves (2, 0.9f);
    rig.tick();
    EXPECT_TRUE (e.gestureActive);
    EXPECT_EQ (rig.gestures.totalBegins(), 4);
    EXPECT_EQ (rig.value (pidx::cutoff), cutoff);

    rig.tick (300);
    rig.hostMoves (3, 0.2f); // restarts the wait
    rig.tick (300);
    EXPECT_TRUE (e.gestureActive);
    rig.tick (401);
    EXPECT_FALSE (e.gestureActive);
    EXPECT_EQ (rig.gestures.totalEnds(), 4);
}

TEST (PadEngine, ApplyingATemplateClosesTheGesture)
{
    padtest::PadRig rig;
    rig.hostMoves (0, 0.1f);
    rig.tick();
    ASSERT_EQ (rig.gestures.totalBegins(), 4);
    rig.engine->applyPadTemplate (rig.engine->setup.builtInTemplates[4], true);
    EXPECT_FALSE (rig.engine->gestureActive);
    EXPECT_EQ (rig.gestures.totalEnds(), 4);
}

TEST (PadEngine, AReplacedStateClosesTheOpenGestureAndStartsFromItsValues)
{
    padtest::PadRig rig;
    auto& e = *rig.engine;
    e.applyPadTemplate (e.setup.builtInTemplates[5], false); // THE WALL
    rig.hostMoves (0, 0.2f);
    rig.tick();
    ASSERT_TRUE (e.gestureActive);
    ASSERT_EQ (rig.gestures.totalBegins(), 4);

    // A host restores a state: new axis values, no "PAD" (an older state).
    auto restored = rig.state.copyState();
    restored.removeChild (restored.getChildWithName ("PAD"), nullptr);
    for (auto child : restored)
        if (child.getProperty ("id").toString() == "padX")
            child.setProperty ("value", 0.7f, nullptr);
    const auto detuneBefore = rig.value (pidx::detune);
    const auto cutoffBefore = rig.value (pidx::cutoff);
    rig.state.replaceState (restored);
    EXPECT_TRUE (e.stateReplaced.load());
    e.axisMoved[0].store (true); // the restore moved X too

    rig.tick();
    EXPECT_FALSE (e.gestureActive);
    EXPECT_EQ (rig.gestures.totalEnds(), 4); // every host gesture that began has ended
    EXPECT_FLOAT_EQ (e.axisValue[0], 0.7f);  // the restored dot is the reference
    EXPECT_FLOAT_EQ (e.driveCentreX, 0.7f);
    EXPECT_FLOAT_EQ (e.driveCentreY, rig.axis (1).getValue());
    EXPECT_EQ (rig.value (pidx::detune), detuneBefore); // no move was taken from the restore
    EXPECT_EQ (rig.value (pidx::cutoff), cutoffBefore);
    EXPECT_EQ (readPadTemplateName (rig.state), "THE MELT");
    EXPECT_EQ (rig.gestures.totalBegins(), 4);
}

TEST (PadEngine, ThePanelsOwnWritesAreNotMovesWhileAHostAutomatesAnotherAxis)
{
    // The panel raises suppressAxisEvents on the message thread while the host may report
    // moves on its own thread at the same time; run under the ThreadSanitizer pass this
    // proves the flag is shared safely.
    padtest::PadRig rig;
    auto& e = *rig.engine;
    std::atomic<bool> stop { false };
    std::thread host ([&] {
        for (int n = 0; ! stop.load(); ++n)
        {
            const float v = (float) (n % 100) / 100.0f;
            rig.axis (3).setValue (v);
            rig.axis (3).sendValueChangedMessageToListeners (v);
        }
    });

    for (int n = 0; n < 2000; ++n)
    {
        e.suppressAxisEvents.store (true);
        rig.axis (0).setValueNotifyingHost ((float) (n % 50) / 50.0f);
        e.suppressAxisEvents.store (false);
    }
    stop.store (true);
    host.join();

    EXPECT_FALSE (e.axisMoved[0].load());
    EXPECT_EQ (rig.value (pidx::cutoff), rig.param (pidx::cutoff).getDefaultValue());
}

TEST (PadEngine, TheTickRestsOnlyWhileNothingNeedsIt)
{
    // Each case gives a resting engine work: the timer starts at once for a change on the
    // message thread (this one); for a move on another thread catchUp ticks at once and starts
    // it when work is left. It stays on through `ticksOn` and rests again after the tick that
    // follows `finish`.
    const struct
    {
        const char* what;
        std::function<void (padtest::PadRig&)> start;
        bool wokenAtOnce;
        std::vector<double> ticksOn;
        std::function<void (padtest::PadRig&)> finish;
        double lastTick;
    } cases[] = {
        { "a host's move holds its gesture 400 ms", [] (auto& rig) { rig.hostMoves (0, 0.3f); }, false, { 16, 384 }, {}, 1 },
        { "a move on the message thread", [] (auto& rig) { rig.axis (1).setValueNotifyingHost (0.7f); }, true, { 16, 400 }, {}, 1 },
        { "a state replaced on another thread",
          [] (auto& rig) { std::thread ([&rig] { rig.state.replaceState (rig.state.copyState().createCopy()); }).join(); },
          false,
          {},
          {},
          16 },
        { "a state replaced here", [] (auto& rig) { rig.state.replaceState (rig.state.copyState().createCopy()); }, true, {}, {}, 16 },
        { "DRIVE runs until switched off", [] (auto& rig) { rig.engine->setDrive (true); }, true, { 16, 16, 1000 }, [] (auto& rig) {
              // Its last step is a move of the dot, which holds a gesture of its own.
              rig.engine->setDrive (false);
              rig.tick(); }, 401 },
        { "DRIVE with the pad OFF", [] (auto& rig) { rig.engine->setPadProperty ("on", false), rig.engine->setDrive (true); }, true, {}, {}, 16 },
        { "a drag holding still",
          [] (auto& rig) {
              rig.engine->dragging = true;
              rig.engine->beginTargetGesture();
          },
          true,
          { 16, 1000 },
          [] (auto& rig) { rig.engine->dragging = false; },
          16 },
        { "the targets gone get the default template",
          [] (auto& rig) {
              auto pad = padTree (rig.state);
              for (int i = 0; i < 4; ++i)
                  pad.removeProperty (axisTargetKey (i), nullptr), pad.removeProperty (cornerTargetKey (i), nullptr);
          },
          true,
          {},
          {},
          16 },
    };

    for (const auto& c : cases)
    {
        padtest::PadRig rig;
        rig.makeEngine (16);
        auto& e = *rig.engine;
        ASSERT_TRUE (e.isTimerRunning()) << c.what;
        rig.tick();
        ASSERT_FALSE (e.isTimerRunning()) << c.what;
        e.catchUp();
        ASSERT_FALSE (e.isTimerRunning()) << c.what << ": nothing was waiting";

        c.start (rig);
        EXPECT_EQ (e.isTimerRunning(), c.wokenAtOnce) << c.what;
        e.catchUp();
        if (! c.wokenAtOnce)
        {
            // catchUp ticked at once: what waited is taken, and the timer runs on if work is left.
            const bool raised = e.stateReplaced.load() || std::any_of (e.axisMoved.begin(), e.axisMoved.end(), [] (auto& f) { return f.load(); });
            EXPECT_FALSE (raised) << c.what;
        }
        EXPECT_EQ (e.isTimerRunning(), c.wokenAtOnce || ! c.ticksOn.empty()) << c.what;
        for (const double ms : c.ticksOn)
        {
            rig.tick (ms);
            EXPECT_TRUE (e.isTimerRunning()) << c.what << " after " << ms << " ms";
        }
        if (c.finish)
            c.finish (rig);
        rig.tick (c.lastTick);
        EXPECT_FALSE (e.isTimerRunning()) << c.what;
        EXPECT_FALSE (e.gestureActive) << c.what;
    }
}

TEST (PadEngine, DriveWokenFromARestStepsOneTickAtATime)
{
    // The rest must not count as time DRIVE ran: its first step covers the tick's own interval.
    padtest::PadRig rig;
    rig.makeEngine (16);
    auto& e = *rig.engine;
    rig.tick();
    ASSERT_FALSE (e.isTimerRunning());

    rig.time.advance (5000);
    e.setDrive (true);
    rig.tick (16);
    const double turnsPerMs = 120.0 / 60.0 / beatsPerDriveTurn (readPadRate (rig.state)) / 1000.0;
    EXPECT_NEAR (e.freePhase, 16.0 * turnsPerMs, 1.0e-9);
}
