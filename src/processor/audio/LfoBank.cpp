#include "processor/audio/LfoBank.h"

#include "dsp/ClockReach.h"
#include "engine/CounterHash.h"
#include "params/ModDestinations.h"
#include "params/ParamTable.h"

#include <algorithm>
#include <cmath>

namespace vyra
{

namespace
{
constexpr double pi = 3.141592653589793;

// A choice value as a whole number; NaN and far-out values land inside `low`..`high`.
int wholeIn (float value, int low, int high) noexcept
{
    if (! (value > (float) low))
        return low;
    return value >= (float) high ? high : (int) value;
}

// The random value of LFO `lfo` for cycle `cycle`, the same whenever the cycle recurs.
float randomOf (std::int64_t cycle, int lfo) noexcept
{
    return (float) (2.0 * counterHash (cycle, 7919 * (lfo + 1)) - 1.0);
}
} // namespace

LfoBank::LfoBank() : conversions (hostConversions())
{
    const auto& table = paramTable();
    for (size_t i = 0; i < wholeNumber.size(); ++i)
        wholeNumber[i] = table[i].kind != ParamKind::Float;
}

bool LfoBank::anyOn (const float* values) noexcept
{
    for (int n = 1; n <= pidx::numLfos; ++n)
        if (values[pidx::lfoRow (n, pidx::lfo::on)] >= 0.5f)
            return true;
    return false;
}

double LfoBank::cycleBeats (float rateValue, int beatsPerBar) noexcept
{
    // 1/32, 1/16, 1/8T, 1/8, 1/4T, 1/4, 1/2 in beats; then 1, 2, 4, 8 and 16 bars.
    static constexpr double lengths[] = { 0.125, 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0, 2.0, 1.0, 2.0, 4.0, 8.0, 16.0 };
    const int index = wholeIn (rateValue, 0, 11);
    return index > 6 ? lengths[index] * beatsPerBar : lengths[index];
}

float LfoBank::waveValue (float wave, float p, std::int64_t cycle, int lfo) noexcept
{
    switch (wholeIn (wave, 0, 6))
    {
        case sine: return (float) std::sin (2.0 * pi * p);
        case triangle: return p < 0.25f ? 4.0f * p : (p < 0.75f ? 2.0f - 4.0f * p : 4.0f * p - 4.0f);
        case square: return p < 0.5f ? 1.0f : -1.0f;
        case saw: return 1.0f - 2.0f * p;
        case ramp: return 2.0f * p - 1.0f;
        case random: return randomOf (cycle, lfo);
        case drift:
        default:
        {
            // From this cycle's random value to the next one's, easing in and out.
            const float a = randomOf (cycle, lfo), b = randomOf (cycle + 1, lfo);
            const float e = (float) (0.5 - 0.5 * std::cos (pi * p));
            return a + (b - a) * e;
        }
    }
}

void LfoBank::beginBlock (const BlockTransport& transport, const float* crossedValues, const float* partner) noexcept
{
    if (transport.hostKnown && transport.playing && transport.positionKnown && std::isfinite (transport.ppq))
        lfoClock = transport.ppq;

    // Only the sub-blocks of a block with an LFO on start again from these: 5 KB not copied at rest.
    if (anyOn (crossedValues))
    {
        std::copy (crossedValues, crossedValues + pidx::numParams, crossed.begin());
        std::copy (partner, partner + pidx::numParams, crossedPartner.begin());
    }

    movedCount = 0;
}

void LfoBank::applySubBlock (float* values, float* partnerValues, bool partnerRuns, int beatsPerBar) noexcept
{
    for (int m = 0; m < movedCount; ++m)
    {
        const auto i = (size_t) moved[(size_t) m];
        values[i] = crossed[i];
        partnerValues[i] = crossedPartner[i];
    }
    movedCount = 0;

    // Several LFOs on one target add up.
    std::array<int, pidx::numLfos> targets {};
    std::array<float, pidx::numLfos> offsets {};
    int targetCount = 0;

    for (int n = 0; n < pidx::numLfos; ++n)
    {
        const float* row = values + pidx::lfoBase (n + 1);
        // A host's song position may be anything.
        const double position = dsp::clockInReach (lfoClock / cycleBeats (row[pidx::lfo::rate], beatsPerBar));

        const double whole = std::floor (position);
        const float p = (float) (position - whole);
        const float value = waveValue (row[pidx::lfo::wave], p, (std::int64_t) whole, n);

        lfoValues[(size_t) n].store (value, std::memory_order_relaxed);
        lfoPhases[(size_t) n].store (p, std::memory_order_relaxed);

        if (row[pidx::lfo::on] < 0.5f)
            continue;

        const int target = lfoTarget (wholeIn (row[pidx::lfo::target], 0, numLfoTargets - 1)).parameter;
        const float offset = value * 0.5f * row[pidx::lfo::depth];
        int t = 0;
        while (t < targetCount && targets[(size_t) t] != target)
            ++t;
        if (t == targetCount)
            targets[(size_t) targetCount++] = target;
        offsets[(size_t) t] += offset;
    }

    auto move = [this] (int i, float from, float offset) {
        const float plain = conversions.fromNormalised (i, std::clamp (conversions.toNormalised (i, from) + offset, 0.0f, 1.0f));
        return wholeNumber[(size_t) i] ? std::round (plain) : plain;
    };

    for (int t = 0; t < targetCount; ++t)
    {
        const float offset = offsets[(size_t) t];
        if (offset == 0.0f)
            continue;

        const int i = targets[(size_t) t];
        values[i] = move (i, crossed[(size_t) i], offset);
        if (partnerRuns)
            partnerValues[i] = move (i, crossedPartner[(size_t) i], offset);
        moved[(size_t) movedCount++] = i;
    }
}

void LfoBank::advance (int length, const BlockTransport& transport, double sampleRate, double talvenBeats) noexcept
{
    if (! transport.hostKnown)
        lfoClock = talvenBeats;
    else if (transport.playing)
        lfoClock += length * (transport.bpm > 1.0 ? transport.bpm : 120.0) / 60.0 / sampleRate;

    // A host's tempo is taken as given; one block of a tempo beyond reason would leave the clock
    // where no sub-block moves it any more, and the LFOs standing still for good. It starts over.
    lfoClock = dsp::clockInReach (lfoClock);
}

} // namespace vyra
