/*
 * Turns a tide phase or hand position into a place on a route or pad, then into the partner's
 * share of the output. A route position goes through routeSegment and on to routeWeight; a pad
 * point goes through padWeights, then keepStrongestInSlots, whose slots padWeight compares. The
 * slots passed in are the ones to preserve, so a caller must feed back the previous result to keep
 * an engine from changing shore needlessly.
 */
#include "processor/audio/VaivenPaths.h"

#include <algorithm>
#include <cmath>

namespace vyra::vaiven
{

namespace
{
constexpr double twoPi = 6.283185307179586;

// Choice values arrive as floats; a NaN reads as the first choice.
int choiceIndex (float value, int last) noexcept
{
    if (! (value > 0.0f))
        return 0;
    // The range is checked before the cast because converting a huge or infinite float to int is
    // undefined; 3.9 truncates to 3.
    return value >= (float) last ? last : (int) value;
}

float clamp01 (float v) noexcept
{
    // Both comparisons are false for a NaN, so it comes out as 0.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// The smooth step (3 - 2t) t² that HOLD glides with.
double smoothStep (double t) noexcept
{
    return (3.0 - 2.0 * t) * t * t;
}
} // namespace

int routeShores (float routeValue) noexcept
{
    return choiceIndex (routeValue, 6) + 2;
}

double tideCycleBeats (float rateValue) noexcept
{
    static constexpr double beats[] = { 1, 2, 4, 8, 16, 32, 64, 128, 256 };
    return beats[choiceIndex (rateValue, 8)];
}

double glideBeats (float crossingValue) noexcept
{
    static constexpr double beats[] = { 0, 0.25, 1, 2, 4, 8, 16, 32, 64 };
    return beats[choiceIndex (crossingValue, 8)];
}

TideShape tideShapeOf (float shapeValue) noexcept
{
    // The finite and size checks come first so that the cast always fits an int.
    const int whole = std::isfinite (shapeValue) && std::abs (shapeValue) < 100.0f ? (int) shapeValue : 0;
    return whole >= ramp && whole <= hold ? (TideShape) whole : sine;
}

double beatsOfBlock (int length, double sampleRate, double bpm) noexcept
{
    const double tempo = bpm > 0.0 ? bpm : 120.0;
    // For example, 480 samples at 48000 Hz and 120 BPM last 0.01 s, or 0.02 beats.
    return length / sampleRate * std::clamp (tempo, 20.0, 999.0) / 60.0;
}

float tideRoutePosition (TideShape shape, double f, int shores) noexcept
{
    const int s = std::clamp (shores, 2, 8);

    switch (shape)
    {
        case ramp:
            return (float) f;

        case step:
            // The cap keeps f = 1 on the last shore. With 4 shores, f = 0.5 gives floor(2) / 3,
            // the third shore.
            return (float) std::min (std::floor (s * f), (double) (s - 1)) / (float) (s - 1);

        case hold:
        {
            // A triangle out to the last shore and back, measured in segments. The first half of
            // each segment rests on its lower shore and the second half glides: with 3 shores, f =
            // 0.2 gives c = 0.8, k = 0, t = 0.6 and a position of about 0.324.
            const double c = (1.0 - std::abs (2.0 * f - 1.0)) * (s - 1);
            const double k = std::min (std::floor (c), (double) (s - 2));
            const double t = std::clamp ((c - k - 0.5) * 2.0, 0.0, 1.0);
            return (float) ((k + smoothStep (t)) / (s - 1));
        }

        case sine:
        default:
            return (float) (0.5 - 0.5 * std::cos (twoPi * f));
    }
}

Segment routeSegment (float position, int shores) noexcept
{
    const int s = std::clamp (shores, 2, 8);
    const float c = (float) (s - 1) * clamp01 (position);
    // The end of the route belongs to the last segment with r = 1, so k + 1 is always a valid
    // shore. With 4 shores, position 0.5 gives c = 1.5, hence k = 1 and r = 0.5.
    const int k = std::clamp ((int) std::floor (c), 0, s - 2);
    return { k, clamp01 (c - (float) k) };
}

float routeWeight (Segment segment) noexcept
{
    // Even and odd shores alternate between the engines, so the share is continuous where segments
    // meet: k = 0, r = 1 and k = 1, r = 0 both give 1.
    return segment.k % 2 == 0 ? segment.r : 1.0f - segment.r;
}

PadPoint tideCorner (int k) noexcept
{
    static constexpr PadPoint corners[] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f } };
    // The second modulo brings negative k into range: -1 becomes corner 3.
    return corners[((k % 4) + 4) % 4];
}

PadPoint tidePadPoint (TideShape shape, double f, PadPoint centre) noexcept
{
    // Holding the centre within 0.3..0.7 leaves room for the radius of 0.3, so the circle is not
    // flattened at the pad's edges.
    const double mx = std::clamp (centre.x, 0.3f, 0.7f);
    const double my = std::clamp (centre.y, 0.3f, 0.7f);
    PadPoint q;

    switch (shape)
    {
        case ramp: // a figure of eight
            q = { (float) (mx + 0.3 * std::sin (twoPi * f)), (float) (my + 0.18 * std::sin (2.0 * twoPi * f)) };
            break;

        case step:
            q = tideCorner ((int) std::min (std::floor (4.0 * f), 3.0));
            break;

        case hold:
        {
            const int k = (int) std::min (std::floor (4.0 * f), 3.0);
            const double t = std::clamp ((4.0 * f - k - 0.5) * 2.0, 0.0, 1.0);
            const auto from = tideCorner (k), to = tideCorner (k + 1);
            const double e = smoothStep (t);
            q = { (float) (from.x + (to.x - from.x) * e), (float) (from.y + (to.y - from.y) * e) };
            break;
        }

        case sine: // a circle
        default:
            q = { (float) (mx + 0.3 * std::cos (twoPi * f)), (float) (my + 0.3 * std::sin (twoPi * f)) };
            break;
    }

    return { clamp01 (q.x), clamp01 (q.y) };
}

std::array<float, 4> padWeights (PadPoint point) noexcept
{
    const float x = clamp01 (point.x), y = clamp01 (point.y);
    // Bilinear weights that sum to 1 apart from rounding; (0.25, 0.5) gives 0.375, 0.125, 0.375,
    // 0.125.
    return { (1.0f - x) * (1.0f - y), x * (1.0f - y), (1.0f - x) * y, x * y };
}

CrossSlots keepStrongestInSlots (CrossSlots slots, const std::array<float, 4>& w) noexcept
{
    auto strongest = [&w] (int skip) {
        int best = -1;
        for (int k = 0; k < 4; ++k)
            if (k != skip && (best < 0 || w[(size_t) k] > w[(size_t) best]))
                best = k;
        return best;
    };

    // Equal weights go to the lower shore number, since only a strictly greater weight replaces
    // the best.
    const int top = strongest (-1);
    const int second = strongest (top);

    // Lets `shore` in, next to `keep` when `keep` already has a slot, else in place of the
    // weaker of the two.
    auto letIn = [&slots, &w] (int shore, int keep) {
        if (shore == slots.a || shore == slots.b)
            return;
        if (keep == slots.a && keep != slots.b)
            slots.b = shore;
        else if (keep == slots.b && keep != slots.a)
            slots.a = shore;
        else if (w[(size_t) slots.b] < w[(size_t) slots.a])
            slots.b = shore;
        else
            slots.a = shore;
    };

    // The second call cannot evict the top shore, which has a slot by then. From a = 0, b = 1 with
    // weights 0.1, 0.2, 0.3, 0.4, shore 3 replaces the weaker shore 0, then shore 2 takes b.
    letIn (top, second);
    letIn (second, top);
    return slots;
}

float padWeight (CrossSlots slots, const std::array<float, 4>& w) noexcept
{
    const float a = w[(size_t) slots.a], b = w[(size_t) slots.b];
    return a + b > 0.000001f ? b / (a + b) : 0.5f;
}

float glideTowards (float from, float to, float maxStep) noexcept
{
    if (from < to)
        return std::min (from + maxStep, to);
    return std::max (from - maxStep, to);
}

PadPoint glidePointTowards (PadPoint from, PadPoint to, float maxStep) noexcept
{
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float distance = std::sqrt (dx * dx + dy * dy);

    // Also catches a zero distance, which would otherwise divide by zero below.
    if (distance <= maxStep)
        return to;

    const float scale = maxStep / distance;
    return { from.x + dx * scale, from.y + dy * scale };
}

} // namespace vyra::vaiven
