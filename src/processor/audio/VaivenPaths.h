#pragma once
// The arithmetic of VAIVÉN's moves, free of any state: how the tide walks a route of shores or
// the pad, where a route position falls between two shores, how the pad weighs its four corner
// shores and which two of them the two engines play, and how CROSSING glides.
// Pure functions; any thread, no allocation.

#include <array>

namespace vyra::vaiven
{

/** TIDE SHAPE: what the tide draws along a route or on the pad. */
enum TideShape : int
{
    sine = 0,
    ramp = 1,
    step = 2,
    hold = 3
};

/** Number of shores on the route for the ROUTE choice value: index + 2, within 2..8. */
int routeShores (float routeValue) noexcept;

/** One tide cycle in beats for the TIDE RATE choice value (1/4 .. 64 BARS; a bar is 4 beats). */
double tideCycleBeats (float rateValue) noexcept;

/** The CROSSING glide in beats for its choice value; 0 for CUT (and anything below it). */
double glideBeats (float crossingValue) noexcept;

/** The TIDE SHAPE value read as a shape: the whole part, anything other than 1..3 is SINE. */
TideShape tideShapeOf (float shapeValue) noexcept;

/** Beats one callback of `length` samples lasts: the tempo (120 when not above 0) clamped to
    20..999 BPM. */
double beatsOfBlock (int length, double sampleRate, double bpm) noexcept;

/** The route position 0..1 the tide gives at fraction `f` of its cycle on a route of
    `shores` (2..8) shores. */
float tideRoutePosition (TideShape shape, double f, int shores) noexcept;

/** Where a position falls on a route: between shore k and k + 1, r of the way. */
struct Segment
{
    int k = 0;
    float r = 0.0f;
};

Segment routeSegment (float position, int shores) noexcept;

/** The partner's share on a route segment: the share of the odd-numbered shore. */
float routeWeight (Segment segment) noexcept;

/** A point on VAIVÉN's pad, 0..1 on each axis. */
struct PadPoint
{
    float x = 0.0f, y = 0.0f;
};

/** Corner k (taken modulo 4) in the order the tide walks them: (0,0), (1,0), (1,1), (0,1).
    Not the shore numbering: shore 2 sits at (0,1) and shore 3 at (1,1). */
PadPoint tideCorner (int k) noexcept;

/** The point the tide gives at fraction `f` of its cycle around `centre` (PAD X, PAD Y), each
    axis of the result within 0..1. */
PadPoint tidePadPoint (TideShape shape, double f, PadPoint centre) noexcept;

/** Weights of shores 0..3 for a pad point: shore 0 at (0,0), 1 at (1,0), 2 at (0,1), 3 at (1,1). */
std::array<float, 4> padWeights (PadPoint point) noexcept;

/** The shores (0..3) that the main engine (a) and the partner (b) play on the pad. */
struct CrossSlots
{
    int a = 0, b = 1;
};

/** Lets the two strongest shores into the slots, disturbing the slots as little as possible. */
CrossSlots keepStrongestInSlots (CrossSlots slots, const std::array<float, 4>& weights) noexcept;

/** The partner's share on the pad: its slot's weight over both slots' (half each when both
    are next to nothing). */
float padWeight (CrossSlots slots, const std::array<float, 4>& weights) noexcept;

/** Moves `from` towards `to` by at most `maxStep`, never past it. */
float glideTowards (float from, float to, float maxStep) noexcept;

/** Moves a pad point straight towards `to` by at most `maxStep` (Euclidean), landing on it
    when it is that close. */
PadPoint glidePointTowards (PadPoint from, PadPoint to, float maxStep) noexcept;

} // namespace vyra::vaiven
