/*
 * Rolls the front-panel rows of the chosen winds in place, one wind after another. For each chosen
 * wind the entry function makes a WindRoll, which adds the wind's base to every row index, and
 * runs the methods of the ticked groups in a fixed order. The methods jitter rows around their
 * present position, redraw choices behind a chance, or set rows outright. The winds share one
 * sequence of draws, so what one wind takes shifts what the next receives.
 */
#include "processor/rolls/RandomiseWind.h"

#include "params/ParamIndex.h"
#include "processor/rolls/RollDraws.h"

namespace vyra::rolls
{

namespace
{
using namespace pidx::wind;

// The groups in the order they roll.
constexpr int numGroups = 6;
// The order must match the steps table in randomiseWind, and the names must match those
// windRollGroups returns.
constexpr const char* groupNames[numGroups] = { "OSC", "FILTER", "ENVELOPES", "LFO", "VOICES", "ARP" };

constexpr int fmMode = 3;
constexpr int pitchDest = 1;

/** One roll of one wind: its rows (48 w + k), the clamped amount, its spread and the draws. */
struct WindRoll
{
    WindRowValues& rows;
    const int base;
    const float a;
    const float e; // 0.7 A + 0.1
    RollDraws& draw;

    float& at (int k) noexcept { return rows[(size_t) (base + k)]; }

    /** Moves a row by up to `spread` of its travel around where it is. */
    void jitterBy (int k, float spread)
    {
        const int row = base + k;
        const float n = windParamToNormalised (row, at (k));
        const float r = draw.next();
        float value = windParamFromNormalised (row, jitteredPosition (r, spread, n));
        if (windParamTable()[(size_t) row].kind != ParamKind::Float)
            value = wholeNumber (value);
        at (k) = value;
    }

    /** A jitter by the wind spread, scaled by `f` (the product with the spread formed first). */
    void jitterScaled (int k, float f)
    {
        const int row = base + k;
        const float n = windParamToNormalised (row, at (k));
        const float r = draw.next();
        // Multiplying by e and then by f can round differently from passing e * f to jitterBy, so
        // merging the two methods could change rolls. With e = 0.45, f = 0.6 and r = 0.75 the
        // position moves by 0.5 x 0.45 x 0.6 = 0.135.
        const float x = juce::jlimit (0.0f, 1.0f, (((r + r) - 1.0f) * e) * f + n);
        float value = windParamFromNormalised (row, x);
        if (windParamTable()[(size_t) row].kind != ParamKind::Float)
            value = wholeNumber (value);
        at (k) = value;
    }

    void jitter (int k) { jitterBy (k, e); }

    // A wind in FM skips the mode's draw altogether, and the others draw from 0 to 2, which leaves
    // out fmMode.
    void rollOsc()
    {
        // Never into FM and never out of it: an FM patch is built around its ratios.
        if (choiceIndex (at (oscMode), fmMode) != fmMode && draw.chance (0.35f * a))
            at (oscMode) = (float) draw.below (3);
        if (draw.chance (0.5f * a + 0.25f))
            at (oscWave) = (float) draw.below (8);
        // The draw of 0, 1 or 2 becomes -12, 0 or 12.
        if (draw.chance (0.25f * a))
            at (oscPitch) = (float) (draw.below (3) * 12 - 12);

        jitter (oscShape);
        jitterScaled (oscDetune, 0.6f);
        jitterScaled (oscMod, 0.5f);

        // Three rolls in ten move the fine tuning, by at most 0.31 of its travel at full amount;
        // the others reset it to 0.
        if (draw.next() >= 0.7f)
            jitterBy (oscFine, (0.3f * a) * 0.7f + 0.1f);
        else
            at (oscFine) = 0.0f;

        if (draw.next() >= 0.6f)
            at (noiseLevel) = (draw.next() * 0.4f) * a;
        else
            at (noiseLevel) = 0.0f;

        jitter (noiseColour);
    }

    void rollFilter()
    {
        if (draw.chance (0.3f * a))
            at (fltType) = (float) draw.below (6);
        jitter (cutoff);
        // Limited after the jitter, so a starting value outside the range is pulled in as well.
        at (cutoff) = juce::jlimit (150.0f, 9000.0f, at (cutoff));
        jitter (res);
        at (res) = juce::jlimit (0.0f, 0.8f, at (res));
        jitterScaled (fltDrive, 0.7f);
        jitter (fltEnv);
        jitterScaled (fltKey, 0.6f);
        jitterScaled (fltVel, 0.6f);
    }

    void rollEnvelopes()
    {
        for (const int k : { filterAttack, filterDecay, filterSustain, filterRelease, ampDecay, ampRelease })
            jitter (k);
        jitterScaled (ampAttack, 0.6f);
        jitter (ampSustain);
        at (ampSustain) = juce::jlimit (0.2f, 1.0f, at (ampSustain)); // a held note stays heard
        jitterScaled (ampVel, 0.6f);
    }

    void rollLfo()
    {
        if (draw.chance (0.5f * a + 0.3f))
            at (lfoWave) = (float) draw.below (7);

        if (draw.chance (0.3f * a))
        {
            const float r2 = draw.next();
            // Half of these redraws choose 0, the other half one of 3 to 7; only the second kind
            // takes a further draw.
            at (lfoSync) = r2 >= 0.5f ? (float) (draw.below (5) + 3) : 0.0f;
        }

        jitter (lfoRate);

        if (draw.chance (0.4f * a + 0.3f))
            at (lfoDest) = (float) draw.below (6);

        // A vibrato stays a vibrato; any other destination takes more.
        const float r = draw.next();
        // The destination is read after its possible redraw, so the depth suits the new one. At
        // index 1 the depth stays below 0.12 at any amount; elsewhere its ceiling grows from 0.2
        // to 0.8.
        at (lfoAmount) = choiceIndex (at (lfoDest), 5) == pitchDest ? r * 0.12f : r * (0.6f * a + 0.2f);
    }

    void rollVoices()
    {
        if (draw.chance (0.2f * a))
            at (voiceMode) = (float) draw.below (3);
        if (draw.chance (0.3f * a))
            at (unison) = (float) (draw.below (3) + 1);
        jitterScaled (uniDetune, 0.6f);

        if (draw.next() >= 0.6f)
            jitterBy (glide, (0.5f * a) * 0.7f + 0.1f);
        else
            at (glide) = 0.0f;
    }

    void rollArp()
    {
        if (draw.chance (0.3f * a))
            at (arpOn) = flipped (at (arpOn));
        // These three take no chance and ignore the amount: mode 0 to 4, rate 1 to 5, octaves 1 to
        // 3.
        at (arpMode) = (float) draw.below (5);
        at (arpRate) = (float) (draw.below (5) + 1);
        at (arpOct) = (float) (draw.below (3) + 1);
        jitter (arpGate);
    }
};
} // namespace

juce::StringArray windRollGroups()
{
    // Repeats groupNames; a name changed in only one of the two lists would no longer match, and
    // its group would silently stop rolling.
    return { "OSC", "FILTER", "ENVELOPES", "LFO", "VOICES", "ARP" };
}

void randomiseWind (WindRowValues& rows, const juce::StringArray& groups, float amount,
                    juce::Random& generator, int wind)
{
    const float a = clampedAmount (amount);
    RollDraws draw (generator);

    using Step = void (WindRoll::*)();
    constexpr Step steps[numGroups] = { &WindRoll::rollOsc, &WindRoll::rollFilter, &WindRoll::rollEnvelopes,
                                        &WindRoll::rollLfo, &WindRoll::rollVoices, &WindRoll::rollArp };

    for (int w = 0; w < pidx::numWinds; ++w)
    {
        const bool chosen = wind < 0 ? rows[(size_t) (pidx::rowsPerWind * w + on)] >= 0.5f : wind == w;
        if (! chosen)
            continue;

        // The spread is fixed for the whole roll, from 0.1 of the travel at amount 0 to 0.8 at
        // amount 1.
        WindRoll roll { rows, pidx::rowsPerWind * w, a, 0.7f * a + 0.1f, draw };

        for (int g = 0; g < numGroups; ++g)
            if (groups.contains (groupNames[g]))
                (roll.*steps[g])();
    }
}

} // namespace vyra::rolls
