// The factory rows read cleanly, and the little language they are written in does what the
// rows rely on.
#include "params/ModDestinations.h"
#include "params/ParamTable.h"
#include "presets/PresetRows.h"
#include "rackmodel/StartingPatch.h"

#include <gtest/gtest.h>

#include <set>

using namespace vyra;

// The readers return a list of problems instead of throwing. Joining the list and comparing it
// with an empty string makes a failure print the messages themselves.
TEST (PresetRows, EveryRowReadsCleanly)
{
    for (const auto& row : codePresetRows())
    {
        auto preset = makeFactoryPreset (row.name, row.category);
        EXPECT_EQ (writeCodePresetSettings (preset, row.settings).joinIntoString (" | "), "") << row.name;
    }

    for (const auto& row : rackBankRows())
    {
        // Values and patch edits go into the same record: the first fills its parameter rows, the
        // second changes its rack.
        auto record = makeRackBankPreset (row.name, row.category);
        EXPECT_EQ (writeRackBankValues (record, row.values).joinIntoString (" | "), "") << row.name;
        EXPECT_EQ (editRackBankPatches (record.rack, row.edits).joinIntoString (" | "), "") << row.name;
    }
}

TEST (PresetRows, CodeSettingsWriteWhatTheySay)
{
    auto preset = makeFactoryPreset ("T", "PAD");
    // One item of each form: a number, a choice by its label, a destination name, lists of steps,
    // a row of act characters, an envelope and an LFO.
    const auto problems = writeCodePresetSettings (preset,
                                                   "cutoff=300; voiceMode=POLY 16; lane2Dest=OSC 2 PITCH; semis2=0 12 24; steps3=0.5 1;"
                                                   "acts1=.rs234?t; env2=1, 2, 0.5, 4; lfo3=DRIFT, 1 BAR, RING, -0.25");
    EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString (" | ");

    EXPECT_EQ (preset.values[pidx::cutoff], 300.0f);
    EXPECT_EQ (preset.values[pidx::voiceMode], 5.0f);
    EXPECT_EQ (preset.values[pidx::lane2Dest], (float) findLaneDestination ("OSC 2 PITCH"));
    // semis values are divided by 24: 12 becomes 0.5 and 24 becomes 1. The steps3 values below are
    // stored as written.
    EXPECT_EQ (preset.values[(size_t) pidx::stepValue (2, 2)], 0.5f);
    EXPECT_EQ (preset.values[(size_t) pidx::stepValue (2, 3)], 1.0f);
    EXPECT_EQ (preset.values[(size_t) pidx::stepValue (3, 2)], 1.0f);
    // The eight characters of .rs234?t stand for acts 0 to 7 in that order.
    const float acts[] = { 0, 1, 2, 3, 4, 5, 6, 7 };
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (preset.values[(size_t) pidx::stepAct (1, k + 1)], acts[k]) << k;
    EXPECT_EQ (preset.values[(size_t) pidx::stepAct (1, 9)], 0.0f); // later steps keep theirs
    // The four envelope numbers are stored in order, attack first and release last.
    EXPECT_EQ (preset.values[pidx::env2Attack], 1.0f);
    EXPECT_EQ (preset.values[pidx::env2Release], 4.0f);
    EXPECT_EQ (preset.values[(size_t) pidx::lfoRow (3, pidx::lfo::on)], 1.0f);
    // Labels become their list positions: DRIFT is 6, 1 BAR is 7 and RING is 13.
    EXPECT_EQ (preset.values[(size_t) pidx::lfoRow (3, pidx::lfo::wave)], 6.0f);
    EXPECT_EQ (preset.values[(size_t) pidx::lfoRow (3, pidx::lfo::rate)], 7.0f);
    EXPECT_EQ (preset.values[(size_t) pidx::lfoRow (3, pidx::lfo::target)], 13.0f);
    EXPECT_EQ (preset.values[(size_t) pidx::lfoRow (3, pidx::lfo::depth)], -0.25f);
}

TEST (PresetRows, ReportsWhatItCannotRead)
{
    // One fault per line, such as an unknown name, a value out of range, three envelope numbers
    // where four are needed, or a missing equals sign. The NOWHERE line must be reported here,
    // although setPresetLfo on its own falls back to target 0.
    const char* bad[] = {
        "nosuchParam=1",
        "cutoff=fast",
        "cutoff=99999",
        "voiceMode=POLY 64",
        "env1=1, 2, 3",
        "semis1=25",
        "steps1=1.5",
        "acts1=..x",
        "lfo1=SINE, 1 BAR, NOWHERE, 0.3",
        "cutoff",
    };
    for (const auto* settings : bad)
    {
        auto preset = makeFactoryPreset ("T", "PAD");
        EXPECT_FALSE (writeCodePresetSettings (preset, settings).isEmpty()) << settings;
    }

    const char* badWinds[] = { "X.osc=ANALOG, 0, 0, 0.5, 0, 0", "N.osc=ANALOG, 0", "N.filter=LP 36, 1, 0, 0, 0, 0", "N.nothing=1", "space=HUGE, 1, 1, 1" };
    for (const auto* values : badWinds)
    {
        auto record = makeRackBankPreset ("T", "PAD");
        EXPECT_FALSE (writeRackBankValues (record, values).isEmpty()) << values;
    }

    // The starting patch hands out id 10 next, so adding 11 is refused. The others name a module,
    // knob, port, group or command that does not exist, or a range that is too large.
    const char* badEdits[] = { "add N 11 CLOCK 1 2", "add N 10 NOTHING 1 2", "set N 99 GAIN=1", "set N 8 LOUDNESS=1",
                               "cable N 6.5 8.0", "morph N 6 CUTOFF 9 0.5", "morph N 6 CUTOFF 1 2", "twist N 1 2" };
    for (const auto* edits : badEdits)
    {
        auto rack = tessarin::resetWindPatches();
        EXPECT_FALSE (editRackBankPatches (rack, edits).isEmpty()) << edits;
    }
}

// Unknown characters give 0, the same as a dot, so this function alone cannot tell them apart. The
// reader still has to report acts1=..x, as the test above demands.
TEST (PresetRows, StepActCodes)
{
    const struct
    {
        char c;
        int act;
    } cases[] = {
        { '.', 0 },
        { 'r', 1 },
        { 's', 2 },
        { '2', 3 },
        { '3', 4 },
        { '4', 5 },
        { '?', 6 },
        { 't', 7 },
        { '5', 0 },
        { 'x', 0 },
        { 'R', 0 },
        { ' ', 0 },
        { '\0', 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (stepActCode (c.c), c.act) << c.c;
}
