// DRIVE: the figures at their documented points, the phase from the song or from the
// engine's own clock, and DRIFT's legs.
#include "PadTestRig.h"

#include <cmath>

using namespace vyra;
using namespace vyra::pad;

TEST (PadDrive, FiguresAtTheirPoints)
{
    constexpr float cx = 0.5f, cy = 0.4f;
    constexpr double h = 0.3;
    const double s45 = std::sqrt (0.5);
    const struct
    {
        const char* what;
        int shape;
        double m;
        double x, y;
    } cases[] = {
        { "CIRCLE starts right of the centre", circle, 0.0, cx + h, cy },
        { "CIRCLE turns counter-clockwise", circle, 0.25, cx, cy + h },
        { "CIRCLE half way", circle, 1.5, cx - h, cy },
        { "an unknown shape draws the CIRCLE", 7, 0.25, cx, cy + h },
        { "a negative shape draws the CIRCLE", -1, 0.5, cx - h, cy },
        { "FIGURE 8 at an eighth", figure8, 0.125, cx + h * s45, cy + h * 0.5 },
        { "FIGURE 8 at a quarter", figure8, 0.25, cx + h, cy },
        { "SWEEP stays on the centre line", sweep, 0.75, cx - h, cy },
        { "BOUNCE starts low on X", bounce, 0.0, cx - h, cy },
        { "BOUNCE half way", bounce, 0.5, cx + h, cy - h },
        { "SQUARE starts bottom left", square, 0.0, cx - h, cy - h },
        { "SQUARE reaches top left in a fifth of a quarter", square, 0.05, cx - h, cy + h },
        { "SQUARE half way into its glide", square, 0.025, cx - h, cy },
        { "SQUARE rests at top right", square, 0.45, cx + h, cy + h },
        { "SQUARE then bottom right", square, 0.7, cx + h, cy - h },
        { "SQUARE before the song's start", square, -0.2, cx - h, cy - h },
    };
    for (const auto& c : cases)
    {
        const auto p = driveFigurePoint (c.shape, c.m, cx, cy, h);
        EXPECT_NEAR (p.x, c.x, 1.0e-6) << c.what;
        EXPECT_NEAR (p.y, c.y, 1.0e-6) << c.what;
    }

    // The figure is cut at the pad's edges, and a phase that is not a number draws the start.
    const auto edge = driveFigurePoint (circle, 0.0, 0.9f, 0.95f, 0.5);
    EXPECT_EQ (edge.x, 1.0f);
    const auto top = driveFigurePoint (circle, 0.25, 0.9f, 0.95f, 0.5);
    EXPECT_EQ (top.y, 1.0f);
    const auto lost = driveFigurePoint (square, std::nan (""), cx, cy, h);
    EXPECT_NEAR (lost.x, cx - h, 1.0e-6);

    EXPECT_EQ (beatsPerDriveTurn (-3), 1.0);
    EXPECT_EQ (beatsPerDriveTurn (2), 4.0);
    EXPECT_EQ (beatsPerDriveTurn (9), 32.0);
}

namespace
{
/** An engine with DRIVE on around (0.5, 0.5) and size 0.6 (so half 0.3). */
struct DriveRig : padtest::PadRig
{
    DriveRig (int shape, int rate)
    {
        engine->setPadProperty ("shape", shape);
        engine->setPadProperty ("rate", rate);
        engine->setPadProperty ("size", 0.6);
        engine->setDrive (true);
    }

    juce::Point<float> dot() { return { axis (0).getValue(), axis (1).getValue() }; }
};
} // namespace

TEST (PadDrive, FollowsTheSongWhileTheHostPlays)
{
    DriveRig rig (circle, 2); // "1 BAR": four beats a turn
    rig.engine->setHostTransport (120.0, 6.0, true);
    rig.tick();
    EXPECT_NEAR (rig.dot().x, 0.5f - 0.3f, 1.0e-6f); // m = 1.5
    EXPECT_NEAR (rig.dot().y, 0.5f, 1.0e-6f);

    // The dot's move reaches the targets on the next tick, inside a gesture DRIVE keeps open.
    rig.tick (2000);
    EXPECT_FLOAT_EQ (rig.value (pidx::cutoff), 0.2f);
    EXPECT_TRUE (rig.engine->gestureActive);
    EXPECT_EQ (rig.engine->freePhase, 0.0); // the song's position, not the free clock

    const struct
    {
        int rate;
        double ppq;
        float x;
    } rates[] = {
        { -3, 0.25, 0.5f }, // runs like "1/4": a quarter turn
        { 9, 16.0, 0.2f },  // runs like "8 BARS": half a turn in 16 beats
    };
    for (const auto& r : rates)
    {
        rig.engine->setPadProperty ("rate", r.rate);
        rig.engine->setHostTransport (120.0, r.ppq, true);
        rig.tick();
        EXPECT_NEAR (rig.dot().x, r.x, 1.0e-6f) << r.rate;
    }
}

TEST (PadDrive, RunsOnItsOwnClockWhenTheSongStands)
{
    DriveRig rig (circle, 0);                         // one beat a turn
    rig.engine->setHostTransport (90.0, 50.0, false); // the song stands at beat 50

    rig.engine->lastTickMs = 0.0;
    rig.tick();
    EXPECT_EQ (rig.engine->freePhase, 0.0); // the first tick has no step

    rig.tick (100); // 0.1 s at 1.5 beats a second
    EXPECT_NEAR (rig.engine->freePhase, 0.15, 1.0e-9);

    rig.tick (5000); // a stall counts as a quarter second only
    EXPECT_NEAR (rig.engine->freePhase, 0.525, 1.0e-9);
    EXPECT_NEAR (rig.dot().x, 0.5f + 0.3f * std::cos (2.0 * juce::MathConstants<double>::pi * 0.525), 1.0e-6);

    // What a host says is no tempo runs at 120, and a lost song position counts as 0.
    rig.engine->setHostTransport (std::nan (""), std::numeric_limits<double>::infinity(), false);
    EXPECT_EQ (rig.engine->hostBpm.load(), 120.0);
    EXPECT_EQ (rig.engine->hostPpq.load(), 0.0);
    rig.engine->setHostTransport (0.5, 1.0, false);
    EXPECT_EQ (rig.engine->hostBpm.load(), 120.0);

    // Holding the dot pauses DRIVE; the targets are not driven then.
    rig.engine->dragging = true;
    const auto held = rig.dot();
    rig.tick (100);
    EXPECT_EQ (rig.dot(), held);
}

TEST (PadDrive, ItsOwnClockMovesOnOnceAHostTempoOfNonsensePasses)
{
    // One tick at a tempo a host should never send must not leave the clock where a tick no
    // longer moves it: the dot would stand still for good.
    DriveRig rig (circle, 0);
    rig.engine->setHostTransport (1.0e300, 0.0, false);
    rig.engine->lastTickMs = 0.0;
    rig.tick();
    rig.tick (100);
    rig.engine->setHostTransport (120.0, 0.0, false);
    rig.tick (100);
    const auto before = rig.dot();
    rig.tick (100); // a fifth of a turn
    EXPECT_GT (std::abs (rig.dot().x - before.x) + std::abs (rig.dot().y - before.y), 0.05f);
}

TEST (PadDrive, DriftWalksFromTheCentreInLegsInsideItsSquare)
{
    DriveRig rig (drift, 0);
    auto& e = *rig.engine;
    rig.axis (0).setValueNotifyingHost (0.85f); // near the edge, so legs get cut at the pad
    rig.axis (1).setValueNotifyingHost (0.3f);
    e.setDrive (false);
    e.setDrive (true);
    ASSERT_FLOAT_EQ (e.driveCentreX, 0.85f);

    float lastToX = 0, lastToY = 0;
    for (int step = 0; step < 40; ++step)
    {
        // Each quarter turn is one leg; its start is where the last one ended.
        e.setHostTransport (120.0, step * 0.25 + 0.01, true);
        rig.tick();
        ASSERT_EQ (e.driftStep, step);
        if (step == 0)
        {
            EXPECT_FLOAT_EQ (e.driftFromX, 0.85f);
            EXPECT_FLOAT_EQ (e.driftFromY, 0.3f);
        }
        else
        {
            EXPECT_EQ (e.driftFromX, lastToX);
            EXPECT_EQ (e.driftFromY, lastToY);
        }
        EXPECT_GE (e.driftToX, 0.85f - 0.3f);
        EXPECT_LE (e.driftToX, 1.0f);
        EXPECT_GE (e.driftToY, 0.0f);
        EXPECT_LE (e.driftToY, 0.3f + 0.3f);

        // The leg eases out of its start: barely moved at its beginning.
        EXPECT_NEAR (rig.dot().x, e.driftFromX, 0.01f);
        lastToX = e.driftToX;
        lastToY = e.driftToY;
    }

    // At the end of its quarter turn the dot arrives.
    e.setHostTransport (120.0, 39 * 0.25 + 0.2499999, true);
    rig.tick();
    EXPECT_NEAR (rig.dot().x, lastToX, 1.0e-4f);
    EXPECT_NEAR (rig.dot().y, lastToY, 1.0e-4f);
}
