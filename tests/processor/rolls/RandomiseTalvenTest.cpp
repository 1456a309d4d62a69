// Rolling THE TALVEN: an exact trace of its draws against the generator's definition, which
// names roll what (and which take no draw at all), and the seeded invariants that keep every
// rolled sound playable: ranges, clamps, the rows a roll never writes, the musical tables and
// the gentlest roll at amount 0.

#include "RollTestSupport.h"

#include "params/ModDestinations.h"
#include "params/ParamTable.h"
#include "params/ValueText.h"
#include "processor/rolls/RandomiseTalven.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using vyra::rolls::randomiseTalven;
using vyra::test::ReferenceGenerator;
using vyra::test::isWholeNumber;
using vyra::test::sameNextDraw;
namespace pidx = vyra::pidx;
using Values = std::array<float, pidx::numParams>;

namespace
{
// Matched letter for letter against paramGroupName in EachGroupWritesOnlyItsOwnRows, so each
// spelling here has to be the table's own.
const juce::StringArray allGroups { "VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES",
                                    "VOICES", "TAPS", "ECHO", "SPACE", "MIXER", "LFO" };

Values defaults()
{
    Values v {};
    vyra::copyParamDefaults (v.data());
    return v;
}

/** Every row at one end of its range (alternating), every lane aimed at PITCH with its steps
    at 0.9 and its acts at ON: a sound outside every clamp a roll keeps. */
Values edges()
{
    // Even rows take the maximum and odd rows the minimum, so which end a row starts from depends
    // only on its place in the table.
    Values v {};
    const auto& table = vyra::paramTable();
    for (int i = 0; i < pidx::numParams; ++i)
        v[(size_t) i] = (i % 2 == 0) ? table[(size_t) i].maximum : table[(size_t) i].minimum;
    // Lanes and steps count from 1 in laneRow and stepValue, while the parameter rows count from
    // 0. A step of 0.9 is 21.6 semitones on a PITCH lane (0.9 * 24), which is neither a whole
    // semitone nor a value a roll may leave there itself.
    for (int n = 1; n <= pidx::numLanes; ++n)
    {
        v[(size_t) pidx::laneRow (n, pidx::lane::dest)] = 1.0f; // PITCH
        for (int s = 1; s <= pidx::stepsPerLane; ++s)
        {
            v[(size_t) pidx::stepValue (n, s)] = 0.9f;
            v[(size_t) pidx::stepAct (n, s)] = 0.0f;
        }
    }
    // Set after the loop because the alternation could put these rows at the harmless end. Each
    // now lies beyond its limit: level 0 under 0.5, cutoff 16000 over 6000, resonance 1 over 0.92
    // and width 2 over 1.6.
    v[pidx::osc1Level] = 0.0f;
    v[pidx::cutoff] = 16000.0f;
    v[pidx::resonance] = 1.0f;
    v[pidx::width] = 2.0f;
    v[pidx::env2Attack] = table[pidx::env2Attack].maximum;
    return v;
}

/** Rows a roll never writes, whatever is ticked. */
bool neverWritten (int i)
{
    // These rows belong to a named group and still stay out of a roll, so the group name alone
    // can't rule them out. The return adds the rows with no group name and everything from
    // talvenOn up.
    static const std::set<int> inGroups { pidx::seqOn, pidx::keyReset, pidx::osc1Fine, pidx::wave3Fine, pidx::wave4Fine,
                                          pidx::bend, pidx::hold, pidx::wheelDest, pidx::wheelAmount, pidx::output };
    return inGroups.count (i) > 0 || vyra::paramGroupName (i).isEmpty() || i >= pidx::talvenOn;
}

} // namespace

//==============================================================================
TEST (RandomiseTalven, FeedbackAndMixerFollowTheDrawsExactly)
{
    struct Case
    {
        juce::int64 seed;
        float amount;
    };
    // Amounts 0 and 1 pin both ends of every spread and chance, and the others fall between them.
    const Case cases[] = { { 1, 0.5f }, { 987654321, 1.0f }, { 42, 0.0f }, { 0x5DEECE66DLL, 0.83f }, { 7, 0.31f } };

    for (const auto& c : cases)
    {
        auto rolled = defaults();
        juce::Random generator (c.seed);
        randomiseTalven (rolled, { "MIXER", "FEEDBACK" }, c.amount, generator);

        // The same roll worked by hand from the definition: FEEDBACK before MIXER, whatever
        // the order of the names.
        ReferenceGenerator ref (c.seed);
        auto expected = defaults();
        const float a = c.amount;
        // One draw moves a row by up to the spread either way, measured on its 0..1 travel. With a
        // spread of 0.12, a draw of 0.75 gives (1.5 - 1) * 0.12, a move of +0.06. The sum is
        // written in this exact shape because the results are compared for equality, and another
        // grouping could round differently.
        const auto jitter = [&] (int row, float spread) {
            const float n = vyra::toNormalised (row, expected[(size_t) row]);
            const float r = ref.nextFloat();
            expected[(size_t) row] = vyra::fromNormalised (row, juce::jlimit (0.0f, 1.0f, ((r + r) - 1.0f) * spread + n));
        };
        // The chance of flipping the switch runs from 0.2 at amount 0 to 0.5 at amount 1. The draw
        // is taken whether or not the switch flips, so the draws after it keep their places.
        if (ref.nextFloat() < 0.3f * a + 0.2f)
            expected[pidx::fbOn] = expected[pidx::fbOn] > 0.5f ? 0.0f : 1.0f;
        const int tunes[] = { 0, 12, -12, 7, 19, 24, -5 };
        // Chosen outright from the seven tunings at any amount, with no regard to the value
        // before.
        expected[pidx::fbTune] = (float) tunes[ref.nextInt (7)];
        // The spread grows from 0.12 at amount 0 to the whole travel at amount 1; at 0.5 it is
        // 0.56.
        jitter (pidx::fbAmount, 0.88f * a + 0.12f);
        // The ceiling applies to the plain value once the jitter is done, and takes no draw.
        expected[pidx::fbAmount] = std::min (expected[pidx::fbAmount], 0.9f);
        jitter (pidx::fbDamp, 0.88f * a + 0.12f);
        // SPREAD and WIDTH move less than the feedback rows because the amount is scaled down
        // first: at amount 1 their spreads are 0.736 and 0.648 instead of 1.
        jitter (pidx::spread, 0.88f * (0.7f * a) + 0.12f);
        jitter (pidx::width, 0.88f * (0.6f * a) + 0.12f);
        expected[pidx::width] = juce::jlimit (0.5f, 1.6f, expected[pidx::width]);

        for (int i = 0; i < pidx::numParams; ++i)
        {
            ASSERT_EQ (rolled[(size_t) i], expected[(size_t) i]) << "seed " << c.seed << " row " << i;
        }
        // Equal rows alone would not reveal a surplus draw at the end, which would shift whatever
        // is rolled next from the same generator.
        EXPECT_TRUE (sameNextDraw (generator, ref)) << "seed " << c.seed;
    }
}

TEST (RandomiseTalven, NamesOfNoGroupRollNothingAndTakeNoDraw)
{
    // Names match whole, with case and spaces counted: "osc", "OSC " and " VETAS" are all
    // strangers. WINDS and RACK are chips elsewhere but no group of this roll.
    const juce::StringArray lists[] = { {}, { "WINDS", "RACK" }, { "osc" }, { "OSC " }, { " VETAS" }, { "" }, { "SHORES", "LAYERS" } };

    for (const auto& names : lists)
    {
        // Starting from the edges shows up a clamp that is applied without its group being ticked;
        // from the defaults such a clamp could pass unseen.
        auto values = edges();
        juce::Random generator (99);
        randomiseTalven (values, names, 0.7f, generator);
        EXPECT_EQ (values, edges()) << names.joinIntoString ("/");
        EXPECT_TRUE (sameNextDraw (generator, ReferenceGenerator (99))) << names.joinIntoString ("/");
    }
}

TEST (RandomiseTalven, TheOrderOfTheNamesRepeatsAndAmountsOutsideTheRangeChangeNothing)
{
    struct Pair
    {
        juce::StringArray a, b;
        float amountA, amountB;
    };
    // The first pair differs in order, a repeated OSC and an unknown WINDS. The second expects
    // amount 5 to act as 1, and the third expects -3 to act as 0 while also swapping the names.
    const Pair pairs[] = {
        { { "OSC", "FILTER", "LFO" }, { "LFO", "FILTER", "OSC", "OSC", "WINDS" }, 0.4f, 0.4f },
        { { "VETAS" }, { "VETAS" }, 1.0f, 5.0f },
        { { "ENVELOPES", "TAPS" }, { "TAPS", "ENVELOPES" }, 0.0f, -3.0f },
    };

    for (const auto& p : pairs)
        for (const auto& start : { defaults(), edges() })
        {
            auto first = start, second = start;
            juce::Random g1 (5), g2 (5);
            randomiseTalven (first, p.a, p.amountA, g1);
            randomiseTalven (second, p.b, p.amountB, g2);
            EXPECT_EQ (first, second) << p.b.joinIntoString ("/");
            EXPECT_EQ (g1.nextInt(), g2.nextInt());
        }
}

TEST (RandomiseTalven, EachGroupWritesOnlyItsOwnRows)
{
    for (const auto& group : allGroups)
        for (int seed = 0; seed < 40; ++seed)
        {
            // The start alternates with the seed while the amount steps through 0, 0.25, 0.5, 0.75
            // and 1, so in 40 seeds each amount meets each start four times. Seed 7, for example,
            // rolls the edges at 0.5.
            const auto start = seed % 2 == 0 ? defaults() : edges();
            auto values = start;
            juce::Random generator (seed);
            randomiseTalven (values, { group }, (float) (seed % 5) / 4.0f, generator);

            for (int i = 0; i < pidx::numParams; ++i)
                if (values[(size_t) i] != start[(size_t) i])
                {
                    EXPECT_EQ (vyra::paramGroupName (i), group) << "row " << i;
                    EXPECT_FALSE (neverWritten (i)) << group << " wrote row " << i;
                }
        }
}

TEST (RandomiseTalven, SeededRollsStayInRangeAndKeepTheSoundPlayable)
{
    const auto& table = vyra::paramTable();
    // Whole values a changed lane length may take. The pool below does the same for destinations,
    // and serves both the lanes and env3Dest.
    const std::set<int> laneLengths { 16, 8, 32, 12, 7, 5, 6, 3, 9, 11, 13, 4, 24, 15 };
    const std::set<int> poolRows { 1, 3, 18, 19, 10, 11, 6, 7, 8, 9, 24, 26, 29, 30, 20, 22, 23, 14, 17, 37, 31, 27 };
    constexpr int x4 = 5;

    // A generator of its own, so that drawing the amounts never disturbs the seeded roll under
    // test.
    juce::Random amounts (2024);
    Values chained = defaults();

    for (int roll = 0; roll < 600; ++roll)
    {
        // Every third roll continues from the result of the one before, which itself began at the
        // edges: roll 5 starts from what roll 4 left. This checks that the rules also hold for a
        // sound already rolled.
        const Values start = roll % 3 == 0 ? defaults() : (roll % 3 == 1 ? edges() : chained);
        const float a = roll % 10 == 0 ? 0.0f : (roll % 10 == 1 ? 1.0f : amounts.nextFloat());
        auto v = start;
        juce::Random generator (1000 + roll);
        randomiseTalven (v, allGroups, a, generator);
        chained = v;

        // Some choices are only rolled by chance, and one that is left alone may keep an edge
        // value that no table holds. The table checks below therefore look only at rows that
        // moved, while the clamps hold for every roll.
        const auto changed = [&] (int i) { return v[(size_t) i] != start[(size_t) i]; };
        SCOPED_TRACE ("roll " + std::to_string (roll) + " amount " + std::to_string (a));

        for (int i = 0; i < pidx::numParams; ++i)
        {
            const auto& row = table[(size_t) i];
            ASSERT_TRUE (std::isfinite (v[(size_t) i])) << i;
            ASSERT_GE (v[(size_t) i], row.minimum) << row.name;
            ASSERT_LE (v[(size_t) i], row.maximum) << row.name;
            if (row.kind != vyra::ParamKind::Float)
            {
                ASSERT_TRUE (isWholeNumber (v[(size_t) i])) << row.name;
            }
            if (neverWritten (i))
            {
                ASSERT_EQ (v[(size_t) i], start[(size_t) i]) << row.name;
            }
        }

        // The clamps that keep it playable.
        EXPECT_GE (v[pidx::osc1Level], 0.5f);
        EXPECT_GE (v[pidx::cutoff], 90.0f);
        EXPECT_LE (v[pidx::cutoff], 6000.0f);
        // The ceiling rises only above amount 0.7: a roll at 0.7 must stay within 0.75, and one at
        // 0.8 may reach 0.92.
        EXPECT_LE (v[pidx::resonance], a > 0.7f ? 0.92f : 0.75f);
        EXPECT_LE (v[pidx::highPass], 300.0f);
        EXPECT_LE (v[pidx::fbAmount], 0.9f);
        EXPECT_LE (v[pidx::tapsFeedback], 0.75f);
        EXPECT_LE (v[pidx::echoFeedback], 0.8f);
        EXPECT_LE (v[pidx::echoLevel], 0.6f);
        EXPECT_LE (v[pidx::spaceDecay], 12.0f);
        EXPECT_LE (v[pidx::spaceLevel], 0.6f);
        EXPECT_GE (v[pidx::width], 0.5f);
        EXPECT_LE (v[pidx::width], 1.6f);
        // The longest attack allowed grows with the amount, from 600 at 0 through 2600 at 0.5 to
        // 4600 at 1. The last term allows for float rounding.
        EXPECT_LE (v[pidx::env2Attack], 4000.0f * a + 600.0f + 0.001f);

        // The tables a roll draws from.
        if (changed (pidx::unison))
        {
            EXPECT_LE (v[pidx::unison], 3.0f);
        }
        if (changed (pidx::env3Dest))
        {
            EXPECT_EQ (poolRows.count ((int) v[pidx::env3Dest]), 1u);
        }
        for (const int t : { pidx::tap1Time, pidx::tap2Time, pidx::tap3Time, pidx::echoTime })
            if (changed (t))
            {
                EXPECT_TRUE (v[(size_t) t] >= 5.0f && v[(size_t) t] <= 11.0f) << t;
            }

        for (int n = 1; n <= pidx::numLfos; ++n)
        {
            // Depth may go either way, so its size is what counts: up to 0.4 at amount 0 and 0.8
            // at amount 1.
            EXPECT_LE (std::abs (v[(size_t) pidx::lfoRow (n, pidx::lfo::depth)]), 0.4f * a + 0.4f + 1.0e-6f);
            if (changed (pidx::lfoRow (n, pidx::lfo::target)))
            {
                EXPECT_LT (v[(size_t) pidx::lfoRow (n, pidx::lfo::target)], 29.0f); // never SPREAD or WIDTH
            }
        }

        for (int n = 1; n <= pidx::numLanes; ++n)
        {
            const int dest = (int) v[(size_t) pidx::laneRow (n, pidx::lane::dest)];
            if (changed (pidx::laneRow (n, pidx::lane::dest)))
            {
                // A lane may also land on 0, which the pool leaves out and env3Dest may not roll.
                EXPECT_TRUE (dest == 0 || poolRows.count (dest) == 1) << dest;
            }
            if (changed (pidx::laneRow (n, pidx::lane::length)))
            {
                EXPECT_EQ (laneLengths.count ((int) v[(size_t) pidx::laneRow (n, pidx::lane::length)]), 1u);
            }

            // Judged by the destination after the roll, so a lane that merely stayed on PITCH has
            // to meet the amount rule too.
            const bool pitch = vyra::isPitchDestination (vyra::laneDestination (dest).kind);
            if (pitch)
            {
                const float amount = v[(size_t) pidx::laneRow (n, pidx::lane::amount)];
                EXPECT_TRUE (amount == 0.5f || amount == 1.0f) << amount;
            }
            for (int s = 1; s <= pidx::stepsPerLane; ++s)
            {
                if (changed (pidx::stepAct (n, s)))
                {
                    EXPECT_NE ((int) v[(size_t) pidx::stepAct (n, s)], x4);
                }
                const float step = v[(size_t) pidx::stepValue (n, s)];
                if (pitch && changed (pidx::stepValue (n, s)))
                {
                    // A step of 1 stands for 24 semitones, so a rolled pitch step is a multiple of
                    // 1/24 and at most 1/3, or 8 semitones up. A step of 0.25 gives 6 and passes;
                    // the untouched 0.9 of the edges would fail, hence the check for a change.
                    const float semis = step * 24.0f;
                    EXPECT_NEAR (semis, std::round (semis), 1.0e-4f) << step;
                    EXPECT_LE (step, 1.0f / 3.0f + 1.0e-6f);
                }
            }
        }
    }
}

TEST (RandomiseTalven, AmountZeroIsTheGentlestRollNotNone)
{
    // What may not move at amount 0, and what a roll at 0 still sets outright.
    const int fixed[] = { pidx::trig, pidx::scale, pidx::osc1Pitch, pidx::sync, pidx::wave3Pitch, pidx::wave4Pitch,
                          pidx::poles, pidx::voiceMode, pidx::unison, pidx::env3Dest };
    const int zeroed[] = { pidx::noise, pidx::ring, pidx::escoria, pidx::bits };
    // Continuous rows jittered by the full spread, which is 0.12 of their travel at amount 0.
    const int jittered[] = { pidx::osc1Wave, pidx::osc1Pw, pidx::slop, pidx::wave3Scan, pidx::filterDrive, pidx::keyTrack,
                             pidx::fbDamp, pidx::heat, pidx::heatTone, pidx::env3Amount, pidx::detune, pidx::tap1Level,
                             pidx::spaceSize };

    auto start = defaults();
    // Raised off zero first, so that the roll setting them to 0 is visible. osc2Fine likewise
    // starts at 0.4, outside the 0.15 it must come back within.
    for (const int i : zeroed)
        start[(size_t) i] = 0.5f;
    start[pidx::osc2Fine] = 0.4f;

    int changedSomething = 0;
    for (int seed = 0; seed < 200; ++seed)
    {
        auto v = start;
        juce::Random generator (seed);
        randomiseTalven (v, allGroups, 0.0f, generator);

        for (const int i : fixed)
        {
            EXPECT_EQ (v[(size_t) i], start[(size_t) i]) << vyra::paramTable()[(size_t) i].name;
        }
        for (const int i : zeroed)
        {
            EXPECT_EQ (v[(size_t) i], 0.0f) << vyra::paramTable()[(size_t) i].name;
        }
        for (const int i : jittered)
        {
            // Compared on the 0..1 travel, because the spread is a share of each row's range and
            // not a plain amount.
            EXPECT_LE (std::abs (vyra::toNormalised (i, v[(size_t) i]) - vyra::toNormalised (i, start[(size_t) i])), 0.12f + 1.0e-5f)
                << vyra::paramTable()[(size_t) i].name;
        }
        EXPECT_LE (std::abs (v[pidx::osc2Fine]), 0.15f); // drawn again, within 0.15 semitones
        changedSomething += v != start ? 1 : 0;
    }
    EXPECT_EQ (changedSomething, 200);
}
