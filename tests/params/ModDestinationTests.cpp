// The lane destination and LFO target tables and their lookups.

#include "params/ModDestinations.h"
#include "params/ParamTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace vyra
{
namespace
{

using K = LaneDestKind;

// One expected row of the lane destination table. The meaning of index depends on kind: a row of
// the parameter table for parameter, a lane counted from 0 for laneAmount, and -1 for kinds that
// carry no index, such as those of OFF and AMP.
struct DestCase
{
    const char* name;
    LaneDestKind kind;
    int index;
};

// clang-format off
const DestCase expectedLaneDestinations[] {
    { "OFF", K::none, -1 }, { "PITCH", K::pitch, -1 }, { "OSC 1 PITCH", K::osc1Pitch, -1 },
    { "OSC 2 PITCH", K::osc2Pitch, -1 }, { "WAVE 3 PITCH", K::wave3Pitch, -1 }, { "WAVE 4 PITCH", K::wave4Pitch, -1 },
    { "OSC 1 WAVE", K::parameter, 291 }, { "OSC 2 WAVE", K::parameter, 296 }, { "PW 1", K::parameter, 292 },
    { "PW 2", K::parameter, 297 }, { "SCAN 3", K::parameter, 306 }, { "SCAN 4", K::parameter, 311 },
    { "LEVEL 1", K::parameter, 293 }, { "LEVEL 2", K::parameter, 298 }, { "LEVEL 3", K::parameter, 307 },
    { "LEVEL 4", K::parameter, 312 }, { "NOISE", K::parameter, 301 }, { "RING", K::parameter, 313 },
    { "CUTOFF", K::parameter, 314 }, { "RESONANCE", K::parameter, 315 }, { "SPLIT", K::parameter, 320 },
    { "HIGH PASS", K::parameter, 321 }, { "DRIVE", K::parameter, 317 }, { "ENV AMOUNT", K::parameter, 318 },
    { "FEEDBACK", K::parameter, 325 }, { "FB DAMP", K::parameter, 326 }, { "HEAT", K::parameter, 328 },
    { "ESCORIA", K::parameter, 329 }, { "BITS", K::parameter, 330 }, { "AMP", K::amp, -1 }, { "PAN", K::pan, -1 },
    { "TAPS LEVEL", K::parameter, 359 }, { "TAPS FEEDBACK", K::parameter, 362 }, { "ECHO LEVEL", K::parameter, 368 },
    { "SPACE LEVEL", K::parameter, 373 }, { "SLOP", K::parameter, 300 }, { "DETUNE", K::parameter, 349 },
    { "LANE 1 AMOUNT", K::laneAmount, 0 }, { "LANE 2 AMOUNT", K::laneAmount, 1 },
    { "LANE 3 AMOUNT", K::laneAmount, 2 }, { "LANE 4 AMOUNT", K::laneAmount, 3 }, { "OSC 2 FINE", K::parameter, 295 },
    { "NORTE CUTOFF", K::parameter, 436 }, { "NORTE RES", K::parameter, 437 }, { "NORTE SHAPE", K::parameter, 429 },
    { "NORTE LEVEL", K::parameter, 414 }, { "NORTE PAN", K::parameter, 415 },
    { "SUR CUTOFF", K::parameter, 484 }, { "SUR RES", K::parameter, 485 }, { "SUR SHAPE", K::parameter, 477 },
    { "SUR LEVEL", K::parameter, 462 }, { "SUR PAN", K::parameter, 463 },
    { "ORIENTE CUTOFF", K::parameter, 532 }, { "ORIENTE RES", K::parameter, 533 }, { "ORIENTE SHAPE", K::parameter, 525 },
    { "ORIENTE LEVEL", K::parameter, 510 }, { "ORIENTE PAN", K::parameter, 511 },
    { "PONIENTE CUTOFF", K::parameter, 580 }, { "PONIENTE RES", K::parameter, 581 }, { "PONIENTE SHAPE", K::parameter, 573 },
    { "PONIENTE LEVEL", K::parameter, 558 }, { "PONIENTE PAN", K::parameter, 559 },
};
// clang-format on

const std::pair<const char*, int> expectedLfoTargets[] {
    { "CUTOFF", 314 },
    { "RESONANCE", 315 },
    { "DRIVE", 317 },
    { "ENV AMOUNT", 318 },
    { "SPLIT", 320 },
    { "HIGH PASS", 321 },
    { "OSC 1 WAVE", 291 },
    { "OSC 2 WAVE", 296 },
    { "PW 1", 292 },
    { "PW 2", 297 },
    { "OSC 2 FINE", 295 },
    { "SCAN 3", 306 },
    { "SCAN 4", 311 },
    { "RING", 313 },
    { "NOISE", 301 },
    { "FEEDBACK", 325 },
    { "FB DAMP", 326 },
    { "HEAT", 328 },
    { "ESCORIA", 329 },
    { "BITS", 330 },
    { "SLOP", 300 },
    { "DETUNE", 349 },
    { "LANE 1 AMOUNT", 6 },
    { "LANE 2 AMOUNT", 13 },
    { "LANE 3 AMOUNT", 20 },
    { "LANE 4 AMOUNT", 27 },
    { "TAPS FEEDBACK", 362 },
    { "ECHO LEVEL", 368 },
    { "SPACE LEVEL", 373 },
    { "SPREAD", 374 },
    { "WIDTH", 375 },
};

TEST (LaneDestinations, AllRowsInOrder)
{
    // The sizes are asserted first so that the loop cannot run past the expected list. Order
    // matters as much as content, because choice parameters store a row number: lane 1's default
    // of 18 means CUTOFF only while CUTOFF stays at 18.
    ASSERT_EQ (std::size (expectedLaneDestinations), laneDestinations().size());

    for (size_t i = 0; i < laneDestinations().size(); ++i)
    {
        const auto& row = laneDestinations()[i];
        // EXPECT_STREQ compares the text; EXPECT_EQ on two char pointers would compare their
        // addresses.
        EXPECT_STREQ (row.name, expectedLaneDestinations[i].name) << i;
        EXPECT_EQ (row.kind, expectedLaneDestinations[i].kind) << i;
        EXPECT_EQ (row.index, expectedLaneDestinations[i].index) << i;
    }
}

TEST (LfoTargets, AllRowsInOrder)
{
    ASSERT_EQ (std::size (expectedLfoTargets), lfoTargets().size());

    for (size_t i = 0; i < lfoTargets().size(); ++i)
    {
        EXPECT_STREQ (lfoTargets()[i].name, expectedLfoTargets[i].first) << i;
        // An LFO target holds a parameter row even for a lane amount: LANE 1 AMOUNT is 6 here, but
        // laneAmount with index 0 among the lane destinations.
        EXPECT_EQ (lfoTargets()[i].parameter, expectedLfoTargets[i].second) << i;
    }
}

TEST (LaneDestinations, NamesAreUniqueAndListedInRowOrder)
{
    const auto names = laneDestinationNames();
    ASSERT_EQ (names.size(), numLaneDestinations);

    std::set<juce::String> seen;

    for (int i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ (names[i], juce::String (laneDestinations()[static_cast<size_t> (i)].name));
        // The second member is false when the name is already in the set, so a duplicate is
        // reported where it turns up again.
        EXPECT_TRUE (seen.insert (names[i]).second) << names[i];
    }
}

TEST (LfoTargets, DestinationNamesMatchTheTablePositionByPosition)
{
    // These names are the choices of the LFO target parameters, so a name out of position would
    // show one target while the stored number selects another.
    const auto names = buildDestinationNames();
    ASSERT_EQ (names.size(), numLfoTargets);

    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (names[i], juce::String (lfoTargets()[static_cast<size_t> (i)].name));

    EXPECT_EQ (names[29], "SPREAD");
    EXPECT_EQ (names[30], "WIDTH");
}

// A destination named after a sound parameter points at that parameter, except
// where the table's own name differs on purpose.
TEST (ModDestinations, ParameterRowsPointAtTheParametersTheyName)
{
    // clang-format off
    const std::map<juce::String, juce::String> renamed { { "FEEDBACK", "FB AMOUNT" }, { "HEAT", "HEAT AMOUNT" },
                                                         { "TAPS LEVEL", "TAP 1" } };
    // clang-format on

    auto expectNamed = [&] (const char* name, int parameter) {
        // A name listed in renamed must match the replacement, and one that is not must match as
        // it stands: HEAT expects HEAT AMOUNT at 328, CUTOFF expects CUTOFF at 314.
        const auto& row = paramTable()[static_cast<size_t> (parameter)];
        const auto it = renamed.find (name);
        EXPECT_EQ (row.name, it != renamed.end() ? it->second : juce::String (name));
        // Entries reached here have to be continuous parameters. The oscillator pitches are
        // whole-number rows and have kinds of their own instead.
        EXPECT_EQ (row.kind, ParamKind::Float) << name;
    };

    // The kind is tested before index is used as a parameter row. LANE 1 AMOUNT holds index 0,
    // which read that way would be seqOn.
    for (const auto& row : laneDestinations())
        if (row.kind == LaneDestKind::parameter && row.index < pidx::firstWindRow)
            expectNamed (row.name, row.index);

    for (const auto& target : lfoTargets())
        expectNamed (target.name, target.parameter);
}

// A number outside a table gives the nearest end: 62 is one past the last destination and gives
// row 61, and 31 is one past the last LFO target and gives row 30.
TEST (ModDestinations, RowsClampTheirIndex)
{
    EXPECT_STREQ (laneDestination (-1).name, "OFF");
    EXPECT_STREQ (laneDestination (18).name, "CUTOFF");
    EXPECT_STREQ (laneDestination (62).name, "PONIENTE PAN");
    EXPECT_STREQ (laneDestination (1000).name, "PONIENTE PAN");
    EXPECT_STREQ (lfoTarget (-7).name, "CUTOFF");
    EXPECT_STREQ (lfoTarget (31).name, "WIDTH");
}

// The whole name has to match, including case and trailing spaces. A caller must check for -1
// before using the result as a row, because laneDestination (-1) clamps and would quietly give
// OFF.
TEST (ModDestinations, LookupByName)
{
    EXPECT_EQ (findLaneDestination ("OFF"), 0);
    EXPECT_EQ (findLaneDestination ("SCAN 3"), 10);
    EXPECT_EQ (findLaneDestination ("CUTOFF"), 18);
    EXPECT_EQ (findLaneDestination ("PONIENTE PAN"), 61);
    EXPECT_EQ (findLaneDestination ("cutoff"), -1);
    EXPECT_EQ (findLaneDestination ("CUTOFF "), -1);
    EXPECT_EQ (findLaneDestination (""), -1);
    // SPREAD exists only among the LFO targets and AMP only among the lane destinations. Shared
    // names have different numbers, as CUTOFF is 18 in one table and 0 in the other, so results
    // cannot be swapped between them.
    EXPECT_EQ (findLaneDestination ("SPREAD"), -1);

    EXPECT_EQ (findLfoTarget ("CUTOFF"), 0);
    EXPECT_EQ (findLfoTarget ("WIDTH"), 30);
    EXPECT_EQ (findLfoTarget ("AMP"), -1);
}

TEST (ModDestinations, PitchKinds)
{
    // Rows 1..5 run from PITCH to WAVE 4 PITCH; OFF before them and OSC 1 WAVE after them are the
    // neighbours that must not count.
    for (size_t i = 0; i < laneDestinations().size(); ++i)
        EXPECT_EQ (isPitchDestination (laneDestinations()[i].kind), i >= 1 && i <= 5) << i;
}

TEST (ModDestinations, FindModDestination)
{
    // The lookup goes from a parameter row back to a lane destination. Searching the index column
    // alone would not do: seqOn is parameter 0 and would hit LANE 1 AMOUNT, whose index is 0, and
    // -1 would hit OFF. Taps 2 and 3 share row 31 although its index names tap 1 only, and 615 is
    // the first number past the table.
    const std::pair<int, int> cases[] {
        { pidx::osc1Pitch, 2 },
        { pidx::osc2Pitch, 3 },
        { pidx::wave3Pitch, 4 },
        { pidx::wave4Pitch, 5 },
        { pidx::tap1Level, 31 },
        { pidx::tap2Level, 31 },
        { pidx::tap3Level, 31 },
        { pidx::lane1Amount, 37 },
        { pidx::lane2Amount, 38 },
        { pidx::lane3Amount, 39 },
        { pidx::lane4Amount, 40 },
        { pidx::osc1Wave, 6 },
        { pidx::cutoff, 18 },
        { pidx::detune, 36 },
        { pidx::osc2Fine, 41 },
        { 436, 42 },
        { 429, 44 },
        { 559, 61 },
        { pidx::seqOn, -1 },
        { pidx::lane1Dest, -1 },
        { pidx::osc1Fine, -1 },
        { pidx::spread, -1 },
        { pidx::tap1Time, -1 },
        { -1, -1 },
        { 615, -1 },
        { 1000, -1 },
    };

    for (const auto& [parameter, row] : cases)
        EXPECT_EQ (findModDestination (parameter), row) << parameter;
}

} // namespace
} // namespace vyra
