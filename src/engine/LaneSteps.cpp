/*
 * Turns a song position into a lane's step and a pitch into a scale note, keeping nothing between
 * calls. laneCounterAt folds beats into a global step counter, and laneStepIndex maps that counter
 * to a step through a direction. Random directions draw from counterHash with the lane in the key,
 * so a jump or loop back to a counter plays the same step again.
 */
#include "engine/LaneState.h"

#include "engine/CounterHash.h"

#include <algorithm>
#include <cmath>

namespace vyra
{

namespace
{
struct ScaleDegrees
{
    int count;
    float degrees[12];
};

constexpr ScaleDegrees scaleDegrees[quantisingScaleCount] = {
    { 12, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } }, // CHROMATIC
    { 7, { 0, 2, 3, 5, 7, 8, 10 } },                  // MINOR
    { 7, { 0, 1, 3, 5, 7, 8, 10 } },                  // PHRYGIAN
    { 7, { 0, 2, 3, 5, 7, 9, 10 } },                  // DORIAN
    { 7, { 0, 2, 3, 5, 7, 8, 11 } },                  // HARMONIC
    { 5, { 0, 3, 5, 7, 10 } },                        // PENTATONIC
    { 2, { 0, 7 } },                                  // FIFTHS
    { 1, { 0 } },                                     // OCTAVES
};

constexpr double noteLengths[12] = { 1.0 / 16.0, 1.0 / 12.0, 1.0 / 8.0, 1.0 / 6.0, 1.0 / 4.0, 3.0 / 8.0,
                                     1.0 / 3.0, 1.0 / 2.0, 3.0 / 4.0, 2.0 / 3.0, 1.0, 2.0 };

// Folds r, which must lie in 0..2 * length - 3, so that neither end step plays twice: length 4
// gives 0 1 2 3 2 1.
int mirror (std::int64_t r, int length) noexcept
{
    const auto p = static_cast<std::int64_t> (2 * length - 2);
    return static_cast<int> (r < length ? r : p - r);
}
} // namespace

double noteLengthBeats (int choice, double barBeats) noexcept
{
    if (choice < 0)
        choice = 0;

    return choice < 12 ? noteLengths[choice] : barBeats;
}

std::int64_t laneCounterAt (double beats, double stepBeats, double swing, double* phase) noexcept
{
    const auto pairBeats = 2.0 * stepBeats;
    // Floor, not truncation, keeps intoPair from going negative before beat 0. With steps of 0.25
    // and swing 0.5, beat 0.9 is 0.4 into pair 1, past the 0.375 first step: counter 3, phase 0.2.
    const auto pairIndex = std::floor (beats / pairBeats);
    const auto intoPair = beats - pairIndex * pairBeats;
    const auto firstBeats = (1.0 + swing) * stepBeats;
    auto counter = static_cast<std::int64_t> (pairIndex) * 2;

    if (intoPair < firstBeats)
    {
        if (phase != nullptr)
            *phase = intoPair / firstBeats;
        return counter;
    }

    if (phase != nullptr)
        *phase = (intoPair - firstBeats) / std::max (pairBeats - firstBeats, 0.000000001);
    return counter + 1;
}

int laneStepIndex (int direction, std::int64_t step, int length, int lane) noexcept
{
    if (length < 2)
        return 0;

    // Negative counters, laneStepNone among them, play as step 0, and the remainders below stay
    // non-negative.
    const auto c = std::max<std::int64_t> (step, 0);

    if (direction <= directionForward)
        return static_cast<int> (c % length);

    if (direction == directionBackward)
        return length - 1 - static_cast<int> (c % length);

    if (direction == directionPendulum)
    {
        const auto p = static_cast<std::int64_t> (2 * length - 2);
        return mirror (c % p, length);
    }

    if (direction == directionRandom)
    {
        const auto h = counterHash (c, lane + 102);
        return std::min (static_cast<int> (std::floor (length * h)), length - 1);
    }

    // DRUNK: a walk over the most recent steps, so any counter gives its step without history.
    std::int64_t walk = 0;

    for (auto k = std::max<std::int64_t> (c - 64, 0); k < c; ++k)
        walk += counterHash (k, lane + 212) >= 0.5 ? 1 : -1;

    // % keeps the sign of walk, hence the added p: with length 4, a walk of -2 becomes 4 and plays
    // step 2.
    const auto p = static_cast<std::int64_t> (2 * length - 2);
    return mirror (((walk % p) + p) % p, length);
}

float quantiseToScale (float semitones, int scale) noexcept
{
    if (scale < 0 || scale >= quantisingScaleCount)
        return semitones;

    const auto octave = std::floor (semitones / 12.0f);
    const auto r = semitones - 12.0f * octave;
    const auto& scaleRow = scaleDegrees[scale];

    float best = 0.0f;
    float bestDistance = 1.0e9f;

    for (int i = 0; i < scaleRow.count; ++i)
    {
        // The octave above is tried too, since the nearest note may be the next root: 11.6 in
        // MINOR goes to 12, not 10.
        for (const auto candidate : { scaleRow.degrees[i], scaleRow.degrees[i] + 12.0f })
        {
            const auto distance = std::abs (candidate - r);

            // Strictly less keeps the candidate met first: in FIFTHS, 9.5 is 2.5 from both 12 and
            // 7, and 12 is tried before 7.
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = candidate;
            }
        }
    }

    return 12.0f * octave + best;
}

} // namespace vyra
