// Rolling the winds: an exact trace of the ARP and VOICES draws against the generator's
// definition, which winds a roll reaches (and when it takes no draw), and the seeded
// invariants of every rolled wind: ranges, the playable clamps, the rows never written, never
// into FM nor out of it, and a vibrato that stays small.

#include "RollTestSupport.h"

#include "params/ParamIndex.h"
#include "params/WindParamTable.h"
#include "processor/rolls/RandomiseWind.h"

#include <gtest/gtest.h>

#include <cmath>

using vyra::rolls::randomiseWind;
using vyra::rolls::WindRowValues;
using vyra::rolls::windRollGroups;
using vyra::test::ReferenceGenerator;
using vyra::test::isWholeNumber;
using vyra::test::sameNextDraw;
namespace pidx = vyra::pidx;
namespace wind = vyra::pidx::wind;

namespace
{
// Covers the whole table, including the rows that follow the last wind's block.
WindRowValues defaultRows()
{
    WindRowValues rows {};
    const auto& table = vyra::windParamTable();
    for (int r = 0; r < vyra::numWindParamRows; ++r)
        rows[(size_t) r] = table[(size_t) r].defaultValue;
    return rows;
}

// Each wind owns a block of rowsPerWind rows, so row k of wind w sits at rowsPerWind * w + k, with
// w counted from 0. This overload hands out a reference for writing; the const one below returns a
// copy of the value.
float& at (WindRowValues& rows, int w, int k) { return rows[(size_t) (pidx::rowsPerWind * w + k)]; }
float at (const WindRowValues& rows, int w, int k) { return rows[(size_t) (pidx::rowsPerWind * w + k)]; }

/** Every wind on, each row at one end of its range, CUTOFF, RESONANCE and AMP SUSTAIN outside
    what a roll keeps, and wind `fmWind` in FM. */
WindRowValues edgeRows (int fmWind)
{
    auto rows = defaultRows();
    const auto& table = vyra::windParamTable();
    for (int w = 0; w < pidx::numWinds; ++w)
        for (int k = 1; k < pidx::rowsPerWind; ++k)
        {
            const auto& row = table[(size_t) (pidx::rowsPerWind * w + k)];
            at (rows, w, k) = (k % 2 == 0) ? row.maximum : row.minimum;
        }
    // A second pass, because the alternation above would overwrite these values. RESONANCE at 1 is
    // over the 0.8 a roll allows, and AMP SUSTAIN at 0 is under its 0.2.
    for (int w = 0; w < pidx::numWinds; ++w)
    {
        at (rows, w, wind::on) = 1.0f;
        at (rows, w, wind::cutoff) = table[(size_t) (pidx::rowsPerWind * w + wind::cutoff)].maximum;
        at (rows, w, wind::res) = 1.0f;
        at (rows, w, wind::ampSustain) = 0.0f;
        // Mode 3 is FM. The other winds take 0, 1, 2 and 0 again from w % 3, which can't reach 3,
        // so passing -1 as fmWind leaves no wind in FM.
        at (rows, w, wind::oscMode) = w == fmWind ? 3.0f : (float) (w % 3);
    }
    return rows;
}

} // namespace

//==============================================================================
TEST (RandomiseWind, ArpAndVoicesFollowTheDrawsExactly)
{
    struct Case
    {
        juce::int64 seed;
        float amount;
        int wind;
    };
    // Each of the four winds is rolled once, so a wrong block offset would show as a difference in
    // another wind's rows.
    const Case cases[] = { { 3, 0.5f, 0 }, { 123456789, 1.0f, 2 }, { 11, 0.0f, 3 }, { 2718281828LL, 0.66f, 1 } };

    for (const auto& c : cases)
    {
        auto rolled = defaultRows();
        juce::Random generator (c.seed);
        // The names are given in the reverse of the order they are rolled in, so following the
        // list would misplace every draw.
        randomiseWind (rolled, { "ARP", "VOICES" }, c.amount, generator, c.wind);

        ReferenceGenerator ref (c.seed);
        auto expected = defaultRows();
        // The usual spread of a wind's jitter: 0.1 of the travel at amount 0, 0.45 at 0.5 and 0.8
        // at 1.
        const float a = c.amount, e = 0.7f * a + 0.1f;
        const int base = pidx::rowsPerWind * c.wind;
        // Works as the feedback jitter does, with a further scale for rows that should move less.
        // At amount 0.5 the detune can move by 0.45 * 0.6, or 0.27 of its travel. Spread and scale
        // are multiplied in this order because the rows are compared for exact equality.
        const auto jitter = [&] (int k, float spread, float scale) {
            const int row = base + k;
            const float n = vyra::windParamToNormalised (row, expected[(size_t) row]);
            const float r = ref.nextFloat();
            expected[(size_t) row] = vyra::windParamFromNormalised (row, juce::jlimit (0.0f, 1.0f, (((r + r) - 1.0f) * spread) * scale + n));
        };
        // VOICES before ARP.
        if (ref.nextFloat() < 0.2f * a)
            expected[(size_t) (base + wind::voiceMode)] = (float) ref.nextInt (3);
        // The chance draw is always taken, but the draw for the value follows only when it
        // succeeds, so the number of draws varies from roll to roll. At amount 0 no draw is below
        // 0 and the choice stays put.
        if (ref.nextFloat() < 0.3f * a)
            expected[(size_t) (base + wind::unison)] = (float) (ref.nextInt (3) + 1);
        jitter (wind::uniDetune, e, 0.6f);
        // Six rolls in ten switch the glide off without a second draw. The rest jitter it, by up
        // to 0.275 of its travel at amount 0.5.
        if (ref.nextFloat() >= 0.6f)
            jitter (wind::glide, (0.5f * a) * 0.7f + 0.1f, 1.0f);
        else
            expected[(size_t) (base + wind::glide)] = 0.0f;
        if (ref.nextFloat() < 0.3f * a)
            expected[(size_t) (base + wind::arpOn)] = expected[(size_t) (base + wind::arpOn)] > 0.5f ? 0.0f : 1.0f;
        // These three are set outright whatever the amount. Adding 1 keeps the rate within 1 to 5
        // and the octaves within 1 to 3, so rate 0 never comes up.
        expected[(size_t) (base + wind::arpMode)] = (float) ref.nextInt (5);
        expected[(size_t) (base + wind::arpRate)] = (float) (ref.nextInt (5) + 1);
        expected[(size_t) (base + wind::arpOct)] = (float) (ref.nextInt (3) + 1);
        jitter (wind::arpGate, e, 1.0f);

        for (int r = 0; r < vyra::numWindParamRows; ++r)
        {
            ASSERT_EQ (rolled[(size_t) r], expected[(size_t) r]) << "seed " << c.seed << " row " << r;
        }
        EXPECT_TRUE (sameNextDraw (generator, ref)) << "seed " << c.seed;
    }
}

TEST (RandomiseWind, WindsReachedAndRollsThatTakeNoDraw)
{
    auto allOff = defaultRows();
    for (int w = 0; w < pidx::numWinds; ++w)
        at (allOff, w, wind::on) = 0.0f;

    struct Case
    {
        const char* what;
        WindRowValues rows;
        juce::StringArray groups;
        int wind;
    };
    // Each case has one reason of its own to do nothing. Apart from the first, every wind is on,
    // so it is the page or the names that stop the roll; winds run from 0 to 3, which puts both 4
    // and 17 past the end.
    const Case nothing[] = {
        { "every wind off, from THE TALVEN's page", allOff, windRollGroups(), -1 },
        { "wind 4", edgeRows (-1), windRollGroups(), 4 },
        { "wind 17", edgeRows (-1), windRollGroups(), 17 },
        { "no groups", edgeRows (-1), {}, 2 },
        { "names of no group", edgeRows (-1), { "osc", "WINDS", "RACK", "ARP " }, -1 },
    };
    for (const auto& c : nothing)
    {
        auto rows = c.rows;
        juce::Random generator (8);
        randomiseWind (rows, c.groups, 0.9f, generator, c.wind);
        // The rows start at the edges in most cases, so even a stray clamp would break this
        // equality.
        EXPECT_EQ (rows, c.rows) << c.what;
        EXPECT_TRUE (sameNextDraw (generator, ReferenceGenerator (8))) << c.what;
    }

    // From THE TALVEN's page only the winds that are on roll; a chosen wind rolls alone.
    auto some = edgeRows (-1);
    at (some, 0, wind::on) = 0.0f;
    at (some, 2, wind::on) = 0.0f;
    // With winds 0 and 2 off, page -1 reaches 1 and 3. Page 2 reaches wind 2 although it is off,
    // because the switch only counts when no single wind is chosen.
    for (const auto& [page, reached] : { std::pair { -1, std::array { false, true, false, true } },
                                         std::pair { 2, std::array { false, false, true, false } } })
    {
        auto rows = some;
        juce::Random generator (4);
        randomiseWind (rows, windRollGroups(), 0.5f, generator, page);
        for (int w = 0; w < pidx::numWinds; ++w)
        {
            bool changed = false;
            for (int k = 0; k < pidx::rowsPerWind; ++k)
                changed = changed || at (rows, w, k) != at (some, w, k);
            EXPECT_EQ (changed, reached[(size_t) w]) << "page " << page << " wind " << w;
        }
    }

    // One generator for all: NORTE's roll changes what SUR gets.
    auto both = edgeRows (-1), alone = edgeRows (-1);
    // Leaves winds 0 and 1 on. With the same seed, wind 1 here rolls after wind 0 has used up its
    // draws, whereas in the other call it gets the first ones.
    for (int w = 2; w < pidx::numWinds; ++w)
        at (both, w, wind::on) = 0.0f;
    juce::Random g1 (31), g2 (31);
    randomiseWind (both, windRollGroups(), 0.5f, g1, -1);
    randomiseWind (alone, windRollGroups(), 0.5f, g2, 1);
    bool surDiffers = false;
    for (int k = 0; k < pidx::rowsPerWind; ++k)
        surDiffers = surDiffers || at (both, 1, k) != at (alone, 1, k);
    EXPECT_TRUE (surDiffers);
}

TEST (RandomiseWind, SeededRollsOfEveryWindStayInRangeAndPlayable)
{
    const auto& table = vyra::windParamTable();
    // Checked on every wind, rolled or not, and by exact equality, so not even a rounding through
    // 0..1 is allowed.
    const int neverWritten[] = { wind::on, wind::level, wind::pan, wind::octave, wind::keyLow, wind::keyHigh,
                                 wind::voices, wind::bend, wind::oscLevel };
    juce::Random amounts (77);

    for (int roll = 0; roll < 400; ++roll)
    {
        // The cycles of 5, 6 and 7 have different lengths, so FM wind, page and amount keep
        // meeting in new combinations. Roll 12, for instance, starts from the edges with wind 1 in
        // FM and page -1. The FM wind matters only on even rolls, as the others start from the
        // defaults.
        const int fmWind = roll % 5 - 1; // -1: no wind in FM
        const auto start = roll % 2 == 0 ? edgeRows (fmWind) : defaultRows();
        const float a = roll % 7 == 0 ? 0.0f : (roll % 7 == 1 ? 1.0f : amounts.nextFloat());
        // Page 4 is past the last wind, so those rolls must leave everything as it was.
        const int page = roll % 6 - 1; // -1 .. 4
        auto v = start;
        juce::Random generator (500 + roll);
        randomiseWind (v, windRollGroups(), a, generator, page);
        SCOPED_TRACE ("roll " + std::to_string (roll));

        for (int r = 0; r < vyra::numWindParamRows; ++r)
        {
            const auto& row = table[(size_t) r];
            ASSERT_TRUE (std::isfinite (v[(size_t) r]));
            ASSERT_GE (v[(size_t) r], row.minimum) << row.name;
            ASSERT_LE (v[(size_t) r], row.maximum) << row.name;
            if (row.kind != vyra::ParamKind::Float)
            {
                ASSERT_TRUE (isWholeNumber (v[(size_t) r])) << row.name;
            }
            // Rows behind the winds' blocks belong to no wind, and no roll may touch them.
            if (r >= pidx::numWinds * pidx::rowsPerWind)
            {
                ASSERT_EQ (v[(size_t) r], start[(size_t) r]) << row.name;
            }
        }

        for (int w = 0; w < pidx::numWinds; ++w)
        {
            // Read from the start, as the roll itself decides by the switches it was given.
            const bool rolled = page < 0 ? at (start, w, wind::on) >= 0.5f : page == w;
            for (const int k : neverWritten)
            {
                EXPECT_EQ (at (v, w, k), at (start, w, k)) << table[(size_t) (pidx::rowsPerWind * w + k)].name;
            }

            // Checked in both directions and before the skip below, so a wind the roll didn't
            // reach is held to it as well.
            const bool wasFm = at (start, w, wind::oscMode) == 3.0f;
            EXPECT_EQ (at (v, w, wind::oscMode) == 3.0f, wasFm) << "wind " << w;
            if (! rolled)
                continue;

            // Only rolled winds owe these limits: one left alone may still hold the edge values,
            // such as a resonance of 1.
            EXPECT_GE (at (v, w, wind::cutoff), 150.0f);
            EXPECT_LE (at (v, w, wind::cutoff), 9000.0f);
            EXPECT_GE (at (v, w, wind::res), 0.0f);
            EXPECT_LE (at (v, w, wind::res), 0.8f);
            EXPECT_GE (at (v, w, wind::ampSustain), 0.2f);
            EXPECT_LE (at (v, w, wind::ampSustain), 1.0f);
            if ((int) at (v, w, wind::lfoDest) == 1) // PITCH
            {
                EXPECT_LE (at (v, w, wind::lfoAmount), 0.12f);
            }
            EXPECT_GE (at (v, w, wind::arpRate), 1.0f); // never "1/4"
            EXPECT_LE (at (v, w, wind::arpOct), 3.0f);
            // Unison is rolled by chance, so an edge start may keep a higher count; only a new
            // value has to be within 3.
            if (at (v, w, wind::unison) != at (start, w, wind::unison))
            {
                EXPECT_LE (at (v, w, wind::unison), 3.0f);
            }
        }
    }
}

TEST (RandomiseWind, AmountZeroLeavesTheChoicesAlone)
{
    // At amount 0 a chance that scales with the amount can never succeed, so these rows must come
    // through unchanged.
    const int fixed[] = { wind::oscMode, wind::oscPitch, wind::fltType, wind::lfoSync, wind::voiceMode, wind::unison, wind::arpOn };
    const int zeroed[] = { wind::noiseLevel };

    for (int seed = 0; seed < 200; ++seed)
    {
        auto start = edgeRows (-1);
        // Lifted off zero so that the roll clearing it can be seen.
        at (start, 1, wind::noiseLevel) = 0.7f;
        auto v = start;
        juce::Random generator (seed);
        randomiseWind (v, windRollGroups(), 0.0f, generator, 1);

        for (const int k : fixed)
        {
            EXPECT_EQ (at (v, 1, k), at (start, 1, k)) << k;
        }
        for (const int k : zeroed)
        {
            EXPECT_EQ (at (v, 1, k), 0.0f);
        }
        // Jitters move by up to 0.1 of the travel at amount 0.
        for (const int k : { wind::oscShape, wind::fltEnv, wind::filterDecay, wind::arpGate })
        {
            // One block in, which is wind 1, the only wind this test rolls.
            const int row = pidx::rowsPerWind + k;
            EXPECT_LE (std::abs (vyra::windParamToNormalised (row, at (v, 1, k)) - vyra::windParamToNormalised (row, at (start, 1, k))),
                       0.1f + 1.0e-5f)
                << k;
        }
    }
}
