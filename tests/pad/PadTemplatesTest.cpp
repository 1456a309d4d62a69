// The built-in templates and the parameters a pad may move.
#include "PadTestRig.h"

#include "pad/PadSetup.h"
#include "pad/PadTemplate.h"

using namespace vyra;
using namespace vyra::pad;

// Pins the built-in templates, the list of parameters a pad may move and the engine setup made
// from them to literal expected values. The three tests build on each other: templates are
// compared row by row, then the target list is checked for size, order and membership, then an
// engine from the rig is checked against both. Target positions and parameter table indices are
// different numbers here, and the last test converts between them.
TEST (PadTemplates, TheTwelveBuiltInTemplates)
{
    const struct
    {
        const char* name;
        bool corners;
        const char* targets[4];
        // Just the first and last directions vary between the templates, so the two middle ones
        // have no column and are expected to be false.
        bool down0, down3;
    } expected[] = {
        { "THE MELT", false, { "cutoff", "resonance", "filterDrive", "envAmount" }, false, false },
        { "THE OSCILLATORS", false, { "osc1Wave", "osc2Wave", "osc1Pw", "osc2Fine" }, false, false },
        { "THE WAVES", false, { "wave3Scan", "wave4Scan", "ring", "wave3Level" }, false, false },
        { "THE VETAS", false, { "lane1Amount", "lane2Amount", "lane3Amount", "lane4Amount" }, false, false },
        { "FEEDBACK AND HEAT", false, { "fbAmount", "heat", "fbDamp", "escoria" }, false, false },
        { "THE WALL", false, { "detune", "slop", "spread", "cutoff" }, false, false },
        { "THE ENVELOPES", false, { "env1Decay", "env2Decay", "envAmount", "env2Release" }, false, false },
        { "TIME AND SPACE", false, { "tapsFeedback", "echoLevel", "spaceLevel", "spaceDecay" }, false, false },
        { "INTO THE MELT", true, { "cutoff", "filterDrive", "resonance", "heat" }, false, false },
        { "INTO THE CAVE", true, { "cutoff", "fbAmount", "spaceLevel", "fbDamp" }, true, false },
        { "ESCORIA", true, { "escoria", "bits", "heat", "cutoff" }, false, true },
        { "THE MUTATION", true, { "lane1Mutate", "lane2Mutate", "lane3Mutate", "lane4Mutate" }, false, false },
    };

    const auto templates = makeBuiltInPadTemplates();
    // Stops the test on a mismatch, because the loop below indexes `expected` by the templates'
    // count.
    ASSERT_EQ (templates.size(), std::size (expected));

    for (size_t n = 0; n < templates.size(); ++n)
    {
        const auto& t = templates[n];
        const auto& e = expected[n];
        EXPECT_EQ (t.name, e.name);
        EXPECT_EQ (t.corners, e.corners) << e.name;
        for (size_t i = 0; i < 4; ++i)
        {
            // The other mode's targets are empty, so applying a template clears them.
            EXPECT_EQ (e.corners ? t.c[i] : t.t[i], e.targets[i]) << e.name << " " << i;
            EXPECT_EQ (e.corners ? t.t[i] : t.c[i], "") << e.name << " " << i;
        }
        // For "INTO THE CAVE" this expects { true, false, false, false }, and for "ESCORIA" {
        // false, false, false, true }.
        EXPECT_EQ (t.d, (std::array<bool, 4> { e.down0, false, false, e.down3 })) << e.name;
    }
}

TEST (PadTargets, TheParametersAPadMayMove)
{
    const auto& targets = padTargetIndices();
    // Has to hold before `front()` and `back()` are called, which are undefined on an empty list.
    ASSERT_EQ (targets.size(), 203u);
    EXPECT_EQ (targets.front(), pidx::swing);
    EXPECT_EQ (targets.back(), pidx::windRow (3, pidx::wind::arpGate));
    // `std::binary_search` below gives meaningless answers on an unsorted list, so the order is
    // checked first.
    EXPECT_TRUE (std::is_sorted (targets.begin(), targets.end()));

    using namespace pidx;
    // Pairs close neighbours that fall on different sides of the rule: `osc1Fine` may be moved but
    // `osc1Pitch` may not, and `lfo1Depth` may but `lfo1Rate` may not.
    const struct
    {
        int index;
        bool target;
        const char* why;
    } cases[] = {
        { lane1Amount, true, "a lane's amount" },
        { lane1Dest, false, "a choice" },
        { stepValue (1, 1), false, "a step value" },
        { stepAct (4, 32), false, "a step act" },
        { osc1Pitch, false, "a pitch row" },
        { osc1Fine, true, "a fine tune" },
        { fbTune, false, "FB TUNE" },
        { fbAmount, true, "FB AMOUNT" },
        { bend, false, "BEND" },
        { hold, false, "a switch" },
        { mixLock, false, "MIX LOCK" },
        { vaivenPos, false, "a VAIVEN row" },
        { tempo, false, "TEMPO" },
        { lfo1Rate, false, "an LFO rate" },
        { lfo1Depth, true, "an LFO depth" },
        { lfo4Depth, true, "the last LFO depth" },
        { talvenLevel, true, "THE TALVEN's level" },
        { talvenKeyLow, false, "THE TALVEN's key range" },
        { windRow (0, wind::level), true, "a wind's level" },
        { windRow (0, wind::octave), false, "a wind's octave" },
        { windRow (1, wind::voices), false, "a wind's voices" },
        { windRow (2, wind::oscWave), false, "a wind's oscillator wave" },
        { windRow (2, wind::cutoff), true, "a wind's cutoff" },
        { windRow (3, wind::arpOct), false, "a wind's arpeggiator octaves" },
        { macro1, false, "MACRO 1" },
        { morphSource (8), false, "MORPH 8 SOURCE" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (std::binary_search (targets.begin(), targets.end(), c.index), c.target) << c.why;
}

TEST (PadTargets, TheSetupOverTheInstrumentsParameters)
{
    padtest::PadRig rig;
    const auto& setup = rig.engine->setup;

    ASSERT_EQ (setup.targetParams.size(), 203u);
    // Goes from position to table index to id: entry n of the setup must be the parameter whose
    // row in `paramTable()` is `padTargetIndices()[n]`.
    for (size_t n = 0; n < setup.targetParams.size(); ++n)
        EXPECT_EQ (setup.targetParams[n]->paramID, paramTable()[(size_t) padTargetIndices()[n]].id) << n;

    // The menu groups the targets by their section.
    EXPECT_EQ (setup.sectionName (0), "LAS VETAS");
    // `sectionName` takes a position among the targets, not a table index, so the rig looks the
    // cutoff up first.
    EXPECT_EQ (setup.sectionName (rig.position (pidx::cutoff)), "FILTER");
    // With 203 targets, 202 is the last position and 203 is one past the end, which must give an
    // empty name and not fail.
    EXPECT_EQ (setup.sectionName (202), "PONIENTE");
    EXPECT_EQ (setup.sectionName (203), "");
    EXPECT_EQ (setup.builtInTemplates, makeBuiltInPadTemplates());
    EXPECT_EQ (setup.userTemplateFile, rig.templateFile());
    EXPECT_EQ (setup.idPrefix, "pad");
    EXPECT_TRUE (setup.allowRandom);

    // The order matters as well as the ids, since tests address an axis by its number k.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (rig.engine->axisParam[(size_t) k]->paramID, padAxisIds[k]);
}
