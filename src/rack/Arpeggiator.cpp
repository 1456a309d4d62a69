/*
 * Turns a wind's list of waiting keys into single notes through the engine's noteOn and
 * releaseNote. Each call first ends a note whose gate is over, then returns unless a step is due.
 * A due step orders the keys, maps the step counter to a key and an octave, plays that note and
 * schedules the next one. All progress between calls lives in the wind's own state, so the keys
 * may change from one step to the next.
 */
#include "rack/Arpeggiator.h"

#include "dsp/Truncation.h"
#include "rack/WindsEngine.h"

#include <cmath>
#include <limits>

namespace vyra::tessarin
{
namespace
{
// A song position further than this from the next scheduled step restarts the grid.
constexpr double maxScheduleDistance = 8.0;

// How far a step may be in the future and still count as due (rounding of the song position).
constexpr double dueTolerance = 1.0e-9;

/** Which of the `total` positions (keys times octaves) step `counter` plays. */
int arpPosition (int mode, int32_t counter, int total, uint64_t& random) noexcept
{
    switch (mode)
    {
        case ArpMode::up:
        case ArpMode::asPlayed:
            return counter % total;

        case ArpMode::down:
            return total - 1 - counter % total;

        case ArpMode::upDown:
        {
            // One position would make the period below 0, and the modulo would divide by zero.
            if (total == 1)
                return 0;

            // Up and back down without repeating the top and bottom notes at the turns.
            const int period = 2 * total - 2;
            // With total 4 the period is 6, so counters 0 to 5 give 0, 1, 2, 3, 2, 1.
            const int r = counter % period;
            return r < total ? r : period - r;
        }

        case ArpMode::random:
        {
            // Advances a 48-bit linear congruential generator; its upper 32 bits, multiplied by
            // total and shifted down by 32, land in 0..total - 1 without a division.
            random = (random * 25214903917ull + 11ull) & 0xFFFFFFFFFFFFull;
            const auto u = (uint64_t) (uint32_t) (random >> 16);
            return (int) ((u * (uint64_t) total) >> 32);
        }

        default:
            return 0;
    }
}

/** The keys in playing order: as pressed for AS PLAYED, else ascending. */
int orderKeys (const WindState& wind, int mode, int32_t* order) noexcept
{
    const int count = wind.arpCount < WindState::maxKeys ? wind.arpCount : WindState::maxKeys;

    for (int i = 0; i < count; ++i)
        order[i] = wind.arpNotes[(size_t) i];

    if (mode != ArpMode::asPlayed)
    {
        // An insertion sort within the caller's array, so nothing is allocated and the wind's own
        // list keeps its pressed order.
        for (int i = 1; i < count; ++i)
        {
            const int32_t key = order[i];
            int j = i - 1;

            for (; j >= 0 && order[j] > key; --j)
                order[j + 1] = order[j];

            order[j + 1] = key;
        }
    }

    return count;
}

float keyVelocity (const WindState& wind, int32_t key) noexcept
{
    for (int i = 0; i < wind.arpCount && i < WindState::maxKeys; ++i)
        if (wind.arpNotes[(size_t) i] == key)
            return wind.arpVelocities[(size_t) i];

    return 0.8f;
}
} // namespace

double arpStepBeats (int rateChoice) noexcept
{
    static constexpr double beats[6] = { 1.0, 1.0 / 2.0, 1.0 / 3.0, 1.0 / 4.0, 1.0 / 6.0, 1.0 / 8.0 };
    return beats[rateChoice < 0 ? 0 : (rateChoice > 5 ? 5 : rateChoice)];
}

void runWindArpeggiator (WindsEngine& engine, int w, int samples) noexcept
{
    if (w < 0 || w >= numWinds)
        return;

    auto& wind = engine.winds[(size_t) w];
    const bool on = engine.row (w, pidx::wind::arpOn) >= 0.5f;

    if (! on || wind.arpCount <= 0)
    {
        // The note must be released here, because the return below skips the gate check that would
        // otherwise end it.
        if (wind.arpSounding >= 0)
        {
            engine.releaseNote (w, wind.arpSounding);
            wind.arpSounding = -1;
        }

        if (wind.arpCount <= 0)
            wind.arpRunning = false;

        if (! on)
            wind.arpCount = 0;

        return;
    }

    const double now = engine.stepBeat;
    const double step = arpStepBeats (dsp::truncated (engine.row (w, pidx::wind::arpRate)));

    // The negated comparison also catches a not-a-number distance, which would otherwise never
    // restart the grid.
    if (! (std::abs (wind.arpNextBeat - now) <= maxScheduleDistance))
        wind.arpNextBeat = now;

    if (wind.arpSounding >= 0 && now >= wind.arpOffBeat)
    {
        engine.releaseNote (w, wind.arpSounding);
        wind.arpSounding = -1;
    }

    if (wind.arpNextBeat > now + dueTolerance || wind.arpNextBeat > now + samples * engine.beatsPerSample)
        return;

    const int mode = dsp::truncated (engine.row (w, pidx::wind::arpMode));
    int octaves = dsp::truncated (engine.row (w, pidx::wind::arpOct));
    octaves = octaves < 1 ? 1 : (octaves > 4 ? 4 : octaves);

    int32_t order[WindState::maxKeys];
    const int keys = orderKeys (wind, mode, order);
    const int total = keys * octaves;
    const int i = arpPosition (mode, wind.arpStep, total, wind.arpRandom);

    // Positions run through all keys before rising an octave: with 3 keys, position 4 is the
    // second key, 12 semitones up.
    const int32_t key = order[i % keys];
    int note = key + 12 * (i / keys);
    note = note < 0 ? 0 : (note > 127 ? 127 : note);
    const float velocity = keyVelocity (wind, key);

    // A note can still sound here when the song jumped back and its off beat now lies ahead.
    if (wind.arpSounding >= 0)
        engine.releaseNote (w, wind.arpSounding);

    engine.noteOn (w, note, velocity);
    // Keeps the transposed, clamped note rather than the key, so the later release matches what
    // was started.
    wind.arpSounding = note;

    float gate = engine.row (w, pidx::wind::arpGate);
    gate = gate > 0.05f ? (gate < 1.0f ? gate : 1.0f) : 0.05f;
    // Both times count from the scheduled beat, not from now: at beat 2.0 with step 0.25 and gate
    // 0.5, the note ends at 2.125 and the next is due at 2.25.
    wind.arpOffBeat = wind.arpNextBeat + gate * step;
    wind.arpNextBeat += step;
    // Restarting at 0 avoids signed overflow and keeps the counter's modulo from going negative.
    wind.arpStep = wind.arpStep < std::numeric_limits<int32_t>::max() ? wind.arpStep + 1 : 0;
}

} // namespace vyra::tessarin
