/*
 * Checks the arithmetic behind VAIVÉN's movement without a processor or audio: how knob values
 * become choices, how far a block travels in beats, and where that puts the sound on the route or
 * the pad. Each test runs a table of worked cases through free functions that get all their input
 * as arguments, so the cases don't depend on their order. The pad test chains its calls: a point
 * gives four corner weights, these update the two engine slots, and slots and weights together
 * give the partner's share.
 */
#include "processor/audio/VaivenPaths.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vyra::vaiven;

TEST (VaivenPaths, ChoiceTablesClampTheirIndex)
{
    // A choice arrives as a float and its fraction is dropped: 2.9 picks entry 2, so 4 shores, 4
    // beats and 1 beat. Values below the table and NaN take entry 0, those above it the last one.
    // The shores reach their last entry, 8, at index 6, while the two beat tables run on to index
    // 8.
    const struct
    {
        float value;
        int shores;
        double tideBeats, glide;
    } cases[] = {
        { -3.0f, 2, 1, 0 },
        { 0.0f, 2, 1, 0 },
        { 1.0f, 3, 2, 0.25 },
        { 2.9f, 4, 4, 1 },
        { 4.0f, 6, 16, 4 },
        { 6.0f, 8, 64, 16 },
        { 8.0f, 8, 256, 64 },
        { 40.0f, 8, 256, 64 },
        { std::nanf (""), 2, 1, 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (routeShores (c.value), c.shores) << c.value;
        EXPECT_EQ (tideCycleBeats (c.value), c.tideBeats) << c.value;
        EXPECT_EQ (glideBeats (c.value), c.glide) << c.value;
    }

    // Out of range, a shape falls back to sine at both ends: 4 does not clamp to hold, the last
    // shape.
    EXPECT_EQ (tideShapeOf (1.7f), ramp);
    EXPECT_EQ (tideShapeOf (3.0f), hold);
    EXPECT_EQ (tideShapeOf (4.0f), sine);
    EXPECT_EQ (tideShapeOf (-1.0f), sine);
}

TEST (VaivenPaths, BeatsOfABlockClampTheTempo)
{
    // 480 samples at 48 kHz last 0.01 s, which is 0.02 beats at 120 BPM. A tempo of zero or less
    // counts as 120; a positive one is held within 20..999, so 5 BPM counts as 20.
    const struct
    {
        int length;
        double bpm, beats;
    } cases[] = {
        { 480, 120.0, 0.02 },
        { 480, 0.0, 0.02 },
        { 480, -5.0, 0.02 },
        { 4800, 5.0, 4800 / 48000.0 * 20 / 60 },
        { 48000, 2000.0, 999.0 / 60.0 },
        { 0, 120.0, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (beatsOfBlock (c.length, 48000.0, c.bpm), c.beats, 1e-12) << c.length << " " << c.bpm;
}

TEST (VaivenPaths, RoutePositionFallsBetweenTwoShores)
{
    // The position is clamped to 0..1 and multiplied by shores - 1; k is the whole part and r the
    // rest. 0.625 on 5 shores gives 2.5: k 2, r 0.5. The route's end stays in the last segment
    // with r 1, so k + 1 is still a shore. The weight is the partner's share: r on even segments,
    // 1 - r on odd ones, because the partner keeps the odd shores.
    const struct
    {
        float position;
        int shores, k;
        float r, weight;
    } cases[] = {
        { 0.25f, 2, 0, 0.25f, 0.25f }, // a quarter of the way to shore 1
        { 0.75f, 3, 1, 0.5f, 0.5f },   // segment 1: the partner keeps the odd shore 1
        { 1.0f, 4, 2, 1.0f, 1.0f },    // the end of the last segment: all partner (shore 3)
        { 0.0f, 8, 0, 0.0f, 0.0f },
        { 0.5f, 5, 2, 0.0f, 0.0f }, // exactly on shore 2
        { 0.625f, 5, 2, 0.5f, 0.5f },
        { -1.0f, 3, 0, 0.0f, 0.0f },
        { 2.0f, 3, 1, 1.0f, 0.0f }, // on shore 2, played by the main engine
    };
    for (const auto& c : cases)
    {
        const auto s = routeSegment (c.position, c.shores);
        EXPECT_EQ (s.k, c.k) << c.position << " on " << c.shores;
        EXPECT_FLOAT_EQ (s.r, c.r) << c.position << " on " << c.shores;
        EXPECT_FLOAT_EQ (routeWeight (s), c.weight) << c.position << " on " << c.shores;
    }
}

TEST (VaivenPaths, TideWalksTheRoute)
{
    // HOLD goes out and back in one cycle, so 0.2 of it is 0.4 of the route, or 0.8 of the first
    // of two segments. The first half of a segment rests; 0.8 is thus 0.6 through the glide, which
    // smoothstep eases to 0.648, and half of that is the route position 0.324.
    const float holdTwoTenths = (float) ((3.0 - 2.0 * 0.6) * 0.6 * 0.6 / 2.0);
    const struct
    {
        TideShape shape;
        double f;
        int shores;
        float position;
    } cases[] = {
        // clang-format off
        { sine, 0.0, 2, 0.0f }, { sine, 0.25, 2, 0.5f }, { sine, 0.5, 5, 1.0f }, { sine, 0.75, 3, 0.5f },
        { ramp, 0.5, 4, 0.5f }, { ramp, 0.99, 4, 0.99f },
        { step, 0.0, 4, 0.0f }, { step, 0.3, 4, 1.0f / 3.0f }, { step, 0.74, 4, 2.0f / 3.0f }, { step, 0.99, 4, 1.0f },
        { hold, 0.1, 3, 0.0f },            // held on shore 0 for half a segment
        { hold, 0.2, 3, holdTwoTenths },   // then gliding to shore 1
        { hold, 0.25, 3, 0.5f },           // on shore 1
        { hold, 0.5, 3, 1.0f },            // the end of the route
        { hold, 0.8, 3, holdTwoTenths },   // and back down
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_NEAR (tideRoutePosition (c.shape, c.f, c.shores), c.position, 1e-6) << c.shape << " at " << c.f;
}

TEST (VaivenPaths, TideWalksThePadCornersInTheirOwnOrder)
{
    // The tide's corners are not the shores' corners: it goes round, shore 3 sits at (1, 1).
    const PadPoint corners[] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0, 0 } };
    // k = 4 must give corner 0 again, as the last leg glides back to the start.
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ (tideCorner (k).x, corners[k].x) << k;
        EXPECT_EQ (tideCorner (k).y, corners[k].y) << k;
    }

    const PadPoint middle { 0.5f, 0.5f };
    // Four legs make a cycle, so 0.2, 0.45 and 0.95 all lie 0.8 into a leg: 0.6 through its glide,
    // eased to 0.648.
    const float glide = (float) ((3.0 - 2.0 * 0.6) * 0.6 * 0.6);
    const struct
    {
        TideShape shape;
        double f;
        PadPoint centre, q;
    } cases[] = {
        // clang-format off
        { step, 0.1, middle, { 0, 0 } }, { step, 0.3, middle, { 1, 0 } }, { step, 0.6, middle, { 1, 1 } },
        { step, 0.9, middle, { 0, 1 } },
        { hold, 0.1, middle, { 0, 0 } }, { hold, 0.2, middle, { glide, 0 } }, { hold, 0.45, middle, { 1, glide } },
        { hold, 0.95, middle, { 0, 1 - glide } },
        { sine, 0.0, middle, { 0.8f, 0.5f } }, { sine, 0.25, middle, { 0.5f, 0.8f } },
        { sine, 0.25, { 0.0f, 1.0f }, { 0.3f, 1.0f } },   // the centre is kept within 0.3..0.7
        // clang-format on
        { ramp, 0.125, middle, { 0.5f + 0.3f * std::sqrt (0.5f), 0.68f } },
        { ramp, 0.25, { 0.9f, 0.1f }, { 1.0f, 0.3f } }, // clamped to the pad
    };
    for (const auto& c : cases)
    {
        const auto q = tidePadPoint (c.shape, c.f, c.centre);
        EXPECT_NEAR (q.x, c.q.x, 1e-6) << c.shape << " at " << c.f;
        EXPECT_NEAR (q.y, c.q.y, 1e-6) << c.shape << " at " << c.f;
    }
}

TEST (VaivenPaths, PadWeighsItsCornersAndKeepsTheSlotsSteady)
{
    // A corner's weight is the product of its nearness on both axes: at (0.2, 0.9) shore 2 gets
    // 0.8 * 0.9 = 0.72. Slot B's share is its weight over both slots' sum, here 0.72 / (0.18 +
    // 0.72) = 0.8.
    const struct
    {
        PadPoint point;
        CrossSlots before;
        std::array<float, 4> weights;
        CrossSlots after;
        float weight;
    } cases[] = {
        { { 0, 0 }, { 0, 1 }, { 1, 0, 0, 0 }, { 0, 1 }, 0.0f },
        { { 1, 0 }, { 0, 1 }, { 0, 1, 0, 0 }, { 0, 1 }, 1.0f }, // shore 1 already in B
        { { 1, 0 }, { 1, 0 }, { 0, 1, 0, 0 }, { 1, 0 }, 0.0f }, // shore 1 in A: the main engine
        { { 0, 1 }, { 0, 1 }, { 0, 0, 1, 0 }, { 0, 2 }, 1.0f }, // shore 2 joins its runner-up 0
        { { 1, 1 }, { 0, 2 }, { 0, 0, 0, 1 }, { 0, 3 }, 1.0f },
        { { 0.5f, 0.5f }, { 0, 1 }, { 0.25f, 0.25f, 0.25f, 0.25f }, { 0, 1 }, 0.5f }, // ties go low
        { { 0.5f, 0.5f }, { 2, 3 }, { 0.25f, 0.25f, 0.25f, 0.25f }, { 0, 1 }, 0.5f },
        // Both strongest outside: the top takes the weaker slot, then the second the other.
        { { 0.2f, 0.9f }, { 0, 1 }, { 0.08f, 0.02f, 0.72f, 0.18f }, { 3, 2 }, 0.8f },
    };
    for (const auto& c : cases)
    {
        const auto w = padWeights (c.point);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR (w[k], c.weights[k], 1e-6) << c.point.x << "," << c.point.y << " shore " << k;

        // A shore among the two strongest stays in the slot it already has, even if the order of
        // strength changes; swapping slots would move its sound to the other engine.
        const auto slots = keepStrongestInSlots (c.before, w);
        EXPECT_EQ (slots.a, c.after.a) << c.point.x << "," << c.point.y;
        EXPECT_EQ (slots.b, c.after.b) << c.point.x << "," << c.point.y;
        EXPECT_NEAR (padWeight (slots, w), c.weight, 1e-6) << c.point.x << "," << c.point.y;
    }

    // Both slots without weight: half each.
    EXPECT_EQ (padWeight ({ 0, 1 }, { 0, 0, 0, 1 }), 0.5f);
}

TEST (VaivenPaths, GlidesStopOnTheTarget)
{
    EXPECT_FLOAT_EQ (glideTowards (0.0f, 1.0f, 0.005f), 0.005f);
    EXPECT_FLOAT_EQ (glideTowards (0.5f, 0.2f, 0.1f), 0.4f);
    EXPECT_FLOAT_EQ (glideTowards (0.5f, 0.52f, 0.1f), 0.52f);
    EXPECT_FLOAT_EQ (glideTowards (0.5f, 0.45f, 0.1f), 0.45f);

    // The step of 0.25 is measured along the line, not per axis: half of the 0.5 distance, so both
    // coordinates go halfway and the direction holds.
    const auto moved = glidePointTowards ({ 0, 0 }, { 0.3f, 0.4f }, 0.25f); // 0.5 away
    EXPECT_FLOAT_EQ (moved.x, 0.15f);
    EXPECT_FLOAT_EQ (moved.y, 0.2f);
    // The target is about 0.014 away, less than one step, so the result must be the target itself;
    // hence the exact comparisons.
    const auto landed = glidePointTowards ({ 0.29f, 0.41f }, { 0.3f, 0.4f }, 0.25f);
    EXPECT_EQ (landed.x, 0.3f);
    EXPECT_EQ (landed.y, 0.4f);
}
