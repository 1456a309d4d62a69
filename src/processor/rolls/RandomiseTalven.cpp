/*
 * Builds a new sound from the present one by writing rolled values over rows of the parameter
 * array, in place. The entry function at the end makes one TalvenRoll, which refers to the
 * caller's array, and runs one group method for each ticked group. Those methods share a few
 * moves: a jitter around the present position, a redraw or flip behind a chance, and an outright
 * set, with limits applied after the jitter they restrain. The draws come in sequence from one
 * generator, so adding, removing or reordering one shifts all that follow. Destination rows and
 * the LFO target count are looked up once and kept.
 */
#include "processor/rolls/RandomiseTalven.h"

#include "params/ModDestinations.h"
#include "params/ParamTable.h"
#include "processor/rolls/RollDraws.h"

#include <iterator>

namespace vyra::rolls
{

namespace
{
using namespace pidx;
using Values = std::array<float, numParams>;

// The musical tables a roll draws from. CUTOFF stands twice in the pool of destinations, so
// it comes up twice as often as any other.
constexpr const char* destinationPool[] = {
    "PITCH", "OSC 2 PITCH", "CUTOFF", "CUTOFF", "RESONANCE", "SCAN 3", "SCAN 4", "OSC 1 WAVE",
    "OSC 2 WAVE", "PW 1", "PW 2", "FEEDBACK", "HEAT", "AMP", "PAN", "SPLIT", "DRIVE",
    "ENV AMOUNT", "LEVEL 3", "RING", "LANE 1 AMOUNT", "TAPS LEVEL", "ESCORIA"
};
constexpr int poolSize = (int) std::size (destinationPool);
constexpr int laneLengths[] = { 16, 16, 8, 32, 12, 7, 5, 6, 3, 9, 11, 13, 4, 24, 15 };
// Repeats weight the draw: 0 stands three times among eleven entries, so it comes up 3 times in
// 11.
constexpr int osc2Pitches[] = { 0, 0, 0, -12, 12, 7, -5, 5, -24, 3, -12 };
constexpr int wavePitches[] = { 0, -12, 12, 7, -24, -5 };
constexpr int feedbackTunes[] = { 0, 12, -12, 7, 19, 24, -5 };

/** The lane destination rows of the pool's names, found once. */
const std::array<int, poolSize>& poolRows()
{
    static const auto rows = [] {
        std::array<int, poolSize> r {};
        // A negative lookup result becomes row 0, so a pool entry can always be stored as a
        // destination row.
        for (int k = 0; k < poolSize; ++k)
            r[(size_t) k] = juce::jmax (0, findLaneDestination (destinationPool[k]));
        return r;
    }();
    return rows;
}

/** How many LFO targets a roll may draw: those listed before SPREAD (SPREAD and WIDTH, the
    last two, would move the whole mix). */
int drawableLfoTargets()
{
    static const int count = [] {
        const auto names = buildDestinationNames();
        const int spread = names.indexOf ("SPREAD");
        // The index of SPREAD is also the count of names before it. When the name is not found
        // (-1), or stands first, the whole list is used, so the draw does not get a bound of zero
        // or less.
        return spread > 0 ? spread : names.size();
    }();
    return count;
}

// The groups in the order they roll (a plain list: the row names above take the short words).
constexpr int numGroups = 13;
// Each name's index is also the index of its method in the steps table of randomiseTalven; the two
// lists must keep the same order.
constexpr const char* groupNames[numGroups] = {
    "VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES", "TAPS",
    "ECHO", "SPACE", "MIXER", "LFO"
};

/** One roll of THE TALVEN: the values, the clamped amount and the draws. */
struct TalvenRoll
{
    Values& v;
    const float a;
    RollDraws draw;

    float& at (int row) noexcept { return v[(size_t) row]; }

    /** Moves a row by up to `spread` of its travel around where it is. */
    void jitter (int row, float spread)
    {
        // The move happens on the normalised position, so a spread means the same share of travel
        // on every row. With spread 0.56, position 0.5 and r = 0.75 the new position is 0.5 x 0.56
        // + 0.5 = 0.78. Rows that are not floats are rounded after the way back to plain values.
        const float n = toNormalised (row, at (row));
        const float r = draw.next();
        float value = fromNormalised (row, jitteredPosition (r, spread, n));
        if (paramTable()[(size_t) row].kind != ParamKind::Float)
            value = wholeNumber (value);
        at (row) = value;
    }

    void flip (int row) noexcept { at (row) = flipped (at (row)); }

    /** Any of the row's choices. */
    void pick (int row) { at (row) = (float) draw.below ((int) paramTable()[(size_t) row].maximum + 1); }

    /** A destination row from the pool. */
    float poolPick() { return (float) poolRows()[(size_t) draw.below (poolSize)]; }

    void limitBelow (int row, float most) noexcept { at (row) = juce::jmin (at (row), most); }
    void clampTo (int row, float least, float most) noexcept { at (row) = juce::jlimit (least, most, at (row)); }

    //==============================================================================
    void rollVetas()
    {
        if (draw.chance (0.3f * a))
            at (trig) = (float) draw.below (3);
        if (draw.chance (0.3f * a))
            at (scale) = (float) draw.below (9);
        // Four times in ten the swing moves from where it is; otherwise it goes back to 0. The
        // same pattern serves other rows below that are best left neutral in many rolls.
        if (draw.next() >= 0.6f)
            jitter (swing, spreadFor (0.5f * a));
        else
            at (swing) = 0.0f;

        for (int lane = 1; lane <= numLanes; ++lane)
            rollLane (lane);
    }

    void rollLane (int n)
    {
        const int dest = laneRow (n, lane::dest);

        if (draw.chance (0.6f * a + 0.35f))
        {
            // The pool row is drawn before r2 decides whether to keep it, so both outcomes take
            // the same number of draws. Row 0 replaces it with chance 0.15 at amount 0, shrinking
            // to none at amount 1.
            const float row = poolPick();
            const float r2 = draw.next();
            at (dest) = r2 < (1.0f - a) * 0.15f ? 0.0f : row;
        }

        // Read after the destination may have been redrawn, because the amount and the cells below
        // must suit the destination the lane ends up with.
        const bool pitchLane = isPitchDestination (laneDestination (choiceIndex (at (dest), numLaneDestinations - 1)).kind);

        {
            const float r = draw.next();
            // A pitch lane gets exactly half or full amount, so its semitone steps keep a simple
            // scale. Other lanes lean positive: r * 2 - 0.6 is negative only for r below 0.3, and
            // the scale grows from 0.3 to 1 with the amount.
            if (pitchLane)
                at (laneRow (n, lane::amount)) = r < 0.5f ? 0.5f : 1.0f;
            else
                at (laneRow (n, lane::amount)) = juce::jlimit (-1.0f, 1.0f, ((r * 2.0f) - 0.6f) * (0.7f * a + 0.3f));
        }

        if (draw.chance (0.5f * a + 0.2f))
            at (laneRow (n, lane::length)) = (float) laneLengths[draw.below ((int) std::size (laneLengths))];

        if (draw.chance (0.5f * a + 0.3f))
        {
            const float r2 = draw.next();
            const auto u = draw.raw();
            // One raw draw serves both ranges: any rate from 0 to 12 three times in ten, otherwise
            // one of 4 to 7.
            at (laneRow (n, lane::rate)) = (float) (r2 >= 0.7f ? RollDraws::scaled (u, 13) : 4 + RollDraws::scaled (u, 4));
        }

        if (draw.next() <= (0.5f * a) * 0.7f + 0.3f)
            pick (laneRow (n, lane::direction));

        if (draw.next() >= 0.5f)
        {
            const float r2 = draw.next();
            // The depth reaches at most 0.6 of the amount, so at amount 0 this branch also gives
            // 0.
            at (laneRow (n, lane::mutate)) = (r2 * a) * 0.6f;
        }
        else
        {
            at (laneRow (n, lane::mutate)) = 0.0f;
        }

        at (laneRow (n, lane::chance)) = draw.next() * 0.6f + 0.3f;

        // The figure: four cells (a pitch lane's in whole semitones up to a fifth and a bit,
        // as fractions of two octaves), of which two to four are used.
        std::array<float, 4> cells {};
        for (auto& cell : cells)
            cell = draw.next();
        // The four base draws are complete before a pitch lane takes four more. About half its
        // cells become 0; the rest snap to semitones, so a draw of 0.9 gives 7.2, rounded to 7 and
        // stored as 7/24.
        if (pitchLane)
            for (auto& cell : cells)
                cell = draw.next() >= 0.5f ? wholeNumber (cell * 8.0f) / 24.0f : 0.0f;

        const int used = draw.below (3) + 2;

        for (int s = 1; s <= stepsPerLane; ++s)
        {
            // Steps that miss the chance keep their old value, so a gentle roll mixes the new
            // figure with the old pattern; at amount 1 every step is rewritten.
            if (draw.chance (0.6f * a + 0.4f))
            {
                float value = cells[(size_t) draw.below (used)];
                // Only other lanes are blurred, by up to 0.2 of the amount either way. On a pitch
                // lane this would push the cells off whole semitones.
                if (! pitchLane)
                    value = value + ((draw.next() - 0.5f) * 0.4f) * a;
                at (stepValue (n, s)) = juce::jlimit (0.0f, 1.0f, value);
            }

            if (draw.chance (0.5f * a + 0.25f))
                at (stepAct (n, s)) = (float) actFor (draw.next());
        }
    }

    /** ON, REST, SLIDE, x2, x3, MAYBE or TIE by their weights; never x4. */
    static int actFor (float g) noexcept
    {
        // The enumerators' order gives the stored step value, so fourTimes has to stay although it
        // is not returned: without it, maybe and tie would drop from 6 and 7 to 5 and 6.
        enum : int
        {
            on,
            rest,
            slide,
            twice,
            thrice,
            fourTimes,
            maybe,
            tie
        };
        // The thresholds are cumulative, so the tests must stay in rising order. A weight is the
        // gap to the threshold before it: REST has 0.72 - 0.62 = 0.10, and TIE takes the last
        // 0.05.
        if (g < 0.62f) return on;
        if (g < 0.72f) return rest;
        if (g < 0.8f) return slide;
        if (g < 0.86f) return twice;
        if (g < 0.89f) return thrice;
        if (g < 0.95f) return maybe;
        return tie;
    }

    void rollOsc()
    {
        for (const int row : { osc1Wave, osc2Wave, osc1Pw, osc2Pw, slop })
            jitter (row, spreadFor (a));

        if (draw.chance (0.5f * a + 0.3f))
            at (osc2Pitch) = (float) osc2Pitches[draw.below ((int) std::size (osc2Pitches))];
        if (draw.chance (0.2f * a))
            at (osc1Pitch) = draw.next() < 0.5f ? 0.0f : -12.0f;

        // The detune lies within 0.15 either side of 0, whatever the amount and the previous
        // value.
        at (osc2Fine) = ((draw.next() * 2.0f) - 1.0f) * 0.15f;

        jitter (osc1Level, spreadFor (0.5f * a));
        // The floor comes after the jitter, which could otherwise take the level down to nothing.
        at (osc1Level) = juce::jmax (at (osc1Level), 0.5f); // OSC 1 always speaks
        jitter (osc2Level, spreadFor (0.6f * a));

        if (draw.chance (0.15f * a))
            flip (sync);

        // Seven rolls in ten silence the noise; the others set it to at most 0.4 of the amount.
        if (draw.next() >= 0.7f)
            at (noise) = (draw.next() * 0.4f) * a;
        else
            at (noise) = 0.0f;
    }

    void rollWaves()
    {
        if (draw.chance (0.3f * a + 0.2f))
            flip (wavesOn);
        // The chance runs from 0.3 at amount 0 to certainty at amount 1. The pick covers the whole
        // table list and may land on the present choice.
        if (draw.next() <= 0.7f * a + 0.3f)
            pick (wave3Table);
        if (draw.next() <= 0.7f * a + 0.3f)
            pick (wave4Table);
        jitter (wave3Scan, spreadFor (a));
        jitter (wave4Scan, spreadFor (a));
        if (draw.chance (0.4f * a))
            at (wave3Pitch) = (float) wavePitches[draw.below ((int) std::size (wavePitches))];
        if (draw.chance (0.4f * a))
            at (wave4Pitch) = (float) wavePitches[draw.below ((int) std::size (wavePitches))];
        jitter (wave3Level, spreadFor (0.6f * a));
        jitter (wave4Level, spreadFor (0.6f * a));

        if (draw.next() >= 0.6f)
            at (ring) = draw.next() * a;
        else
            at (ring) = 0.0f;
    }

    void rollFilter()
    {
        const float s = spreadFor (a);
        jitter (cutoff, s);
        clampTo (cutoff, 90.0f, 6000.0f);
        jitter (resonance, s);
        // Rolls above amount 0.7 may come closer to full resonance. The limit also pulls down a
        // starting value that was already higher.
        limitBelow (resonance, a > 0.7f ? 0.92f : 0.75f);
        if (draw.chance (0.2f * a))
            at (poles) = (float) draw.below (2);
        for (const int row : { filterDrive, envAmount, keyTrack, velocity })
            jitter (row, s);

        if (draw.next() >= 0.6f)
            jitter (split, s);
        else
            at (split) = 0.0f;

        // The high-pass is moved in three rolls of ten and kept at or below 300; in the rest it
        // returns to 20.
        if (draw.next() >= 0.7f)
        {
            jitter (highPass, s);
            limitBelow (highPass, 300.0f);
        }
        else
        {
            at (highPass) = 20.0f;
        }
    }

    void rollFeedback()
    {
        if (draw.chance (0.3f * a + 0.2f))
            flip (fbOn);
        at (fbTune) = (float) feedbackTunes[draw.below ((int) std::size (feedbackTunes))];
        jitter (fbAmount, spreadFor (a));
        limitBelow (fbAmount, 0.9f);
        jitter (fbDamp, spreadFor (a));
    }

    void rollHeat()
    {
        if (draw.chance (0.3f * a + 0.2f))
            flip (heatOn);
        jitter (heat, spreadFor (a));

        if (draw.next() >= 0.65f)
            at (escoria) = (draw.next() * 0.5f) * a;
        else
            at (escoria) = 0.0f;

        if (draw.next() >= 0.75f)
            at (bits) = (draw.next() * 0.5f) * a;
        else
            at (bits) = 0.0f;

        jitter (heatTone, spreadFor (a));
    }

    void rollEnvelopes()
    {
        for (const int row : { env1Attack, env1Decay, env1Sustain, env1Release,
                               env2Attack, env2Decay, env2Sustain, env2Release,
                               env3Attack, env3Decay, env3Sustain, env3Release })
            jitter (row, spreadFor (0.8f * a));

        // The ceiling on this attack rises with the amount, from 600 at 0 through 2600 at one half
        // to 4600 at 1, so that gentle rolls do not bring very slow onsets.
        limitBelow (env2Attack, 4000.0f * a + 600.0f);

        if (draw.chance (0.3f * a + 0.2f))
            flip (env3On);
        if (draw.chance (0.5f * a))
            at (env3Dest) = poolPick();
        // The destination comes from the same pool as the lanes', so this row must use the same
        // numbering of destinations.
        jitter (env3Amount, spreadFor (a));
    }

    void rollVoices()
    {
        if (draw.chance (0.25f * a))
            at (voiceMode) = (float) draw.below (8);
        // The added 1 makes this 1 to 3, while the voice mode above is an index from 0.
        if (draw.chance (0.3f * a))
            at (unison) = (float) (draw.below (3) + 1);
        jitter (detune, spreadFor (a));

        if (draw.next() >= 0.5f)
            jitter (glide, spreadFor (0.5f * a));
        else
            at (glide) = 0.0f;
    }

    void rollTaps()
    {
        if (draw.chance (0.3f * a + 0.2f))
            flip (tapsOn);
        // Each tap has its own chance, so a roll can change some times and keep others. A new time
        // is one of the rows' values 5 to 11.
        for (const int row : { tap1Time, tap2Time, tap3Time })
            if (draw.chance (0.6f * a + 0.3f))
                at (row) = (float) (draw.below (7) + 5);
        for (const int row : { tap1Level, tap2Level, tap3Level, tapsTone, tapsFeedback })
            jitter (row, spreadFor (a));
        limitBelow (tapsFeedback, 0.75f);
    }

    void rollEcho()
    {
        if (draw.chance (0.3f * a + 0.2f))
            flip (echoOn);
        if (draw.next() <= 0.7f * a + 0.3f)
            pick (echoType);
        if (draw.chance (0.5f * a + 0.4f))
            at (echoTime) = (float) (draw.below (7) + 5);
        jitter (echoFeedback, spreadFor (a));
        // Feedback and level are limited after their jitters, so neither can leave this group
        // above its cap, even if it started there.
        limitBelow (echoFeedback, 0.8f);
        jitter (echoLevel, spreadFor (a));
        limitBelow (echoLevel, 0.6f);
    }

    void rollSpace()
    {
        if (draw.chance (0.3f * a + 0.2f))
            flip (spaceOn);
        if (draw.next() <= 0.7f * a + 0.3f)
            pick (spaceType);
        jitter (spaceSize, spreadFor (a));
        jitter (spaceDecay, spreadFor (a));
        limitBelow (spaceDecay, 12.0f);
        jitter (spaceLevel, spreadFor (a));
        limitBelow (spaceLevel, 0.6f);
    }

    void rollMixer()
    {
        // Both rows get less than the full amount, so the stereo image moves less than controls
        // rolled with the plain spread.
        jitter (spread, spreadFor (0.7f * a));
        jitter (width, spreadFor (0.6f * a));
        clampTo (width, 0.5f, 1.6f);
    }

    void rollLfos()
    {
        // The bound is exclusive, so a target drawn below it stays before SPREAD in the list.
        const int targets = drawableLfoTargets();

        for (int n = 1; n <= numLfos; ++n)
        {
            if (draw.chance (0.35f * a + 0.2f))
                flip (lfoRow (n, lfo::on));
            if (draw.next() <= 0.7f * a + 0.3f)
                pick (lfoRow (n, lfo::wave));

            if (draw.chance (0.7f * a + 0.3f))
            {
                // The share of slow rates (5 to 10) falls from 0.7 at amount 0 to 0.3 at amount 1;
                // the rest fall anywhere from 0 to 11.
                const float r2 = draw.next();
                const auto u = draw.raw();
                // Mostly a slow, musical rate; more often any of them as the amount grows.
                at (lfoRow (n, lfo::rate)) = (float) (r2 < a * -0.4f + 0.7f ? 5 + RollDraws::scaled (u, 6)
                                                                            : RollDraws::scaled (u, 12));
            }

            if (draw.chance (0.6f * a + 0.3f))
                at (lfoRow (n, lfo::target)) = (float) draw.below (targets);

            const int depth = lfoRow (n, lfo::depth);
            jitter (depth, spreadFor (a));
            // The jittered depth is then scaled by 0.4 to 0.8, which draws repeated rolls towards
            // 0 and keeps modulation from piling up. At amount 0.5 a depth of 0.5 becomes 0.3.
            at (depth) = juce::jlimit (-1.0f, 1.0f, at (depth) * (0.4f * a + 0.4f));
        }
    }
};
} // namespace

void randomiseTalven (Values& values, const juce::StringArray& groups, float amount, juce::Random& generator)
{
    TalvenRoll roll { values, clampedAmount (amount), RollDraws (generator) };

    using Step = void (TalvenRoll::*)();
    // The entries pair with groupNames by index; a method out of place would roll under another
    // group's tick.
    constexpr Step steps[numGroups] = {
        &TalvenRoll::rollVetas, &TalvenRoll::rollOsc, &TalvenRoll::rollWaves, &TalvenRoll::rollFilter,
        &TalvenRoll::rollFeedback, &TalvenRoll::rollHeat, &TalvenRoll::rollEnvelopes, &TalvenRoll::rollVoices,
        &TalvenRoll::rollTaps, &TalvenRoll::rollEcho, &TalvenRoll::rollSpace, &TalvenRoll::rollMixer,
        &TalvenRoll::rollLfos
    };

    // The fixed order makes the draws, and so the roll, independent of the order of the ticks.
    for (int g = 0; g < numGroups; ++g)
        if (groups.contains (groupNames[g]))
            (roll.*steps[g])();
}

} // namespace vyra::rolls
