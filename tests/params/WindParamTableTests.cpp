// The winds' 227-row table against the instrument's list of wind, macro, morph
// and shared rows, the knob bindings, the conversions, and the main table's
// rows 413..614 that are copied from it.

#include "params/ParamTable.h"
#include "params/WindParamTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace vyra
{
namespace
{

// Compares the winds' table, its knob bindings, its value conversions and the main table with
// expectations written out here or derived by rule. A literal list covers NORTE in full, samples
// of the other winds and the shared rows. Further tests derive the other winds from NORTE, check
// the shared rows against the main table, and check main rows 413..614 against the winds' table.
// Two index spaces are in play, 0..226 for the winds' table and 0..614 for the main one, and many
// tests cross between them. The last tests look at the main table as a whole.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// Takes a row of the winds' own table, 0..226. pidx::windRow, by contrast, takes a wind and a row
// and gives an index into the main table. The index is not checked, and a negative one would
// become a huge size_t, so callers keep to the range or assert it first.
const auto& windRow (int i) { return windParamTable()[static_cast<size_t> (i)]; }
const auto& mainRow (int i) { return paramTable()[static_cast<size_t> (i)]; }

// Short names that keep the table below readable; here T is the toggle kind, not a type.
const ParamKind F = ParamKind::Float, I = ParamKind::Int, T = ParamKind::Toggle, C = ParamKind::Choice;

// One expected row. The entries are filled by position, so the order of the members is also the
// column order of the list below.
struct RowCase
{
    int index;
    const char* id;
    const char* name; // UTF-8
    const char* unit;
    ParamKind kind;
    // A centre of 0 has two meanings. In a range that does not reach below 0, such as 0..1, it
    // leaves the row linear. In OUT's range, -24..12, it is a real centre that bends the scale,
    // and in -1..1 it coincides with the middle, so nothing bends.
    float minimum, maximum, defaultValue, skewCentre;
    // The position in the list is the parameter's value, so the maximum is one less than the
    // number of entries: twelve LFO SYNC texts go with a maximum of 11.
    std::vector<const char*> choices; // the whole list, in order
};

// Built on the first call and shared afterwards. Indices in the other winds are 48 times the wind
// plus the row within it: SUR CUTOFF is 48 + 23 = 71 and PONIENTE NOISE is 144 + 21 = 165. The
// morph sources default to their own place in the choice list, so MORPH 5 has 4, which is MACRO 1.
const std::vector<RowCase>& rowCases()
{
    // clang-format off
    static const std::vector<RowCase> cases {
        // NORTE, every row
        { 0, "l1On", "NORTE ON", "", T, 0, 1, 1, 0, {} },
        { 1, "l1Level", "NORTE LEVEL", "", F, 0, 1, 0.8f, 0, {} },
        { 2, "l1Pan", "NORTE PAN", "", F, -1, 1, 0, 0, {} },
        { 3, "l1Octave", "NORTE OCTAVE", "oct", I, -3, 3, 0, 0, {} },
        { 4, "l1KeyLow", "NORTE KEY LOW", "", I, 0, 127, 0, 0, {} },
        { 5, "l1KeyHigh", "NORTE KEY HIGH", "", I, 0, 127, 127, 0, {} },
        { 6, "l1VoiceMode", "NORTE VOICE", "", C, 0, 2, 0, 0, { "POLY", "MONO", "LEGATO" } },
        { 7, "l1Voices", "NORTE VOICES", "", I, 1, 16, 8, 0, {} },
        { 8, "l1Unison", "NORTE UNISON", "", I, 1, 4, 1, 0, {} },
        { 9, "l1UniDetune", "NORTE UNISON DETUNE", "", F, 0, 1, 0.25f, 0, {} },
        { 10, "l1Glide", "NORTE GLIDE", "ms", F, 0, 2000, 0, 250, {} },
        { 11, "l1Bend", "NORTE BEND", "st", I, 0, 24, 2, 0, {} },
        { 12, "l1OscMode", "NORTE OSC MODE", "", C, 0, 3, 0, 0, { "ANALOG", "TABLE", "SAMPLE", "FM" } },
        { 13, "l1OscWave", "NORTE OSC WAVE", "", I, 0, 7, 0, 0, {} },
        { 14, "l1OscPitch", "NORTE OSC PITCH", "st", F, -36, 36, 0, 0, {} },
        { 15, "l1OscFine", "NORTE OSC FINE", "ct", F, -100, 100, 0, 0, {} },
        { 16, "l1OscShape", "NORTE OSC SHAPE", "", F, 0, 1, 0.5f, 0, {} },
        { 17, "l1OscDetune", "NORTE OSC DETUNE", "", F, 0, 1, 0, 0, {} },
        { 18, "l1OscMod", "NORTE OSC MOD", "", F, 0, 1, 0, 0, {} },
        { 19, "l1OscLevel", "NORTE OSC LEVEL", "", F, 0, 1, 0.8f, 0, {} },
        { 20, "l1NoiseColour", "NORTE NOISE COLOUR", "", F, 0, 1, 0.3f, 0, {} },
        { 21, "l1NoiseLevel", "NORTE NOISE", "", F, 0, 1, 0, 0, {} },
        { 22, "l1FltType", "NORTE FILTER TYPE", "", C, 0, 5, 1, 0, { "LP 12", "LP 24", "LADDER", "BP", "HP", "NOTCH" } },
        { 23, "l1Cutoff", "NORTE CUTOFF", "Hz", F, 20, 20000, 2400, 900, {} },
        { 24, "l1Res", "NORTE RESONANCE", "", F, 0, 1, 0.2f, 0, {} },
        { 25, "l1FltDrive", "NORTE FILTER DRIVE", "", F, 0, 1, 0, 0, {} },
        { 26, "l1FltEnv", "NORTE FILTER ENV", "", F, -1, 1, 0.3f, 0, {} },
        { 27, "l1FltKey", "NORTE FILTER KEY", "", F, 0, 1, 0.5f, 0, {} },
        { 28, "l1FltVel", "NORTE FILTER VEL", "", F, 0, 1, 0.2f, 0, {} },
        { 29, "l1FA", "NORTE FILTER ATTACK", "ms", F, 0.5f, 20000, 2, 300, {} },
        { 30, "l1FD", "NORTE FILTER DECAY", "ms", F, 1, 20000, 500, 600, {} },
        { 31, "l1FS", "NORTE FILTER SUSTAIN", "", F, 0, 1, 0.3f, 0, {} },
        { 32, "l1FR", "NORTE FILTER RELEASE", "ms", F, 1, 20000, 400, 700, {} },
        { 33, "l1AA", "NORTE AMP ATTACK", "ms", F, 0.5f, 20000, 3, 300, {} },
        { 34, "l1AD", "NORTE AMP DECAY", "ms", F, 1, 20000, 600, 600, {} },
        { 35, "l1AS", "NORTE AMP SUSTAIN", "", F, 0, 1, 0.8f, 0, {} },
        { 36, "l1AR", "NORTE AMP RELEASE", "ms", F, 1, 20000, 350, 700, {} },
        { 37, "l1AVel", "NORTE AMP VEL", "", F, 0, 1, 0.4f, 0, {} },
        { 38, "l1LfoWave", "NORTE LFO WAVE", "", C, 0, 6, 0, 0, { "SINE", "TRIANGLE", "SAW", "RAMP", "SQUARE", "S&H", "DRIFT" } },
        { 39, "l1LfoRate", "NORTE LFO RATE", "Hz", F, 0.02f, 50, 2, 2, {} },
        { 40, "l1LfoSync", "NORTE LFO SYNC", "", C, 0, 11, 0, 0,
          { "FREE", "4 BAR", "2 BAR", "1 BAR", "1/2", "1/4", "1/8", "1/16", "1/32", "1/4T", "1/8T", "1/16T" } },
        { 41, "l1LfoDest", "NORTE LFO DEST", "", C, 0, 5, 1, 0, { "OFF", "PITCH", "CUTOFF", "SHAPE", "AMP", "PAN" } },
        { 42, "l1LfoAmount", "NORTE LFO AMOUNT", "", F, 0, 1, 0, 0, {} },
        { 43, "l1ArpOn", "NORTE ARP", "", T, 0, 1, 0, 0, {} },
        { 44, "l1ArpMode", "NORTE ARP MODE", "", C, 0, 4, 0, 0, { "UP", "DOWN", "UP DOWN", "RANDOM", "AS PLAYED" } },
        { 45, "l1ArpRate", "NORTE ARP RATE", "", C, 0, 5, 3, 0, { "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32" } },
        { 46, "l1ArpOct", "NORTE ARP OCTAVES", "", I, 1, 4, 1, 0, {} },
        { 47, "l1ArpGate", "NORTE ARP GATE", "", F, 0.05f, 1, 0.5f, 0, {} },

        // the other winds: names, ids and ON defaults
        { 48, "l2On", "SUR ON", "", T, 0, 1, 0, 0, {} },
        { 71, "l2Cutoff", "SUR CUTOFF", "Hz", F, 20, 20000, 2400, 900, {} },
        { 96, "l3On", "ORIENTE ON", "", T, 0, 1, 0, 0, {} },
        { 129, "l3AA", "ORIENTE AMP ATTACK", "ms", F, 0.5f, 20000, 3, 300, {} },
        { 144, "l4On", "PONIENTE ON", "", T, 0, 1, 0, 0, {} },
        { 165, "l4NoiseLevel", "PONIENTE NOISE", "", F, 0, 1, 0, 0, {} },
        { 191, "l4ArpGate", "PONIENTE ARP GATE", "", F, 0.05f, 1, 0.5f, 0, {} },

        // macros and morph sources
        { 192, "macro1", "MACRO 1", "", F, 0, 1, 0, 0, {} },
        { 193, "macro2", "MACRO 2", "", F, 0, 1, 0, 0, {} },
        { 194, "morph1Source", "MORPH 1 SOURCE", "", C, 0, 7, 0, 0,
          { "WHEEL", "VELOCITY", "PRESSURE", "EXPRESSION", "MACRO 1", "MACRO 2", "KEY", "SUSTAIN" } },
        { 198, "morph5Source", "MORPH 5 SOURCE", "", C, 0, 7, 4, 0,
          { "WHEEL", "VELOCITY", "PRESSURE", "EXPRESSION", "MACRO 1", "MACRO 2", "KEY", "SUSTAIN" } },
        { 201, "morph8Source", "MORPH 8 SOURCE", "", C, 0, 7, 7, 0,
          { "WHEEL", "VELOCITY", "PRESSURE", "EXPRESSION", "MACRO 1", "MACRO 2", "KEY", "SUSTAIN" } },

        // the winds' copies of the shared rows
        { 202, "hold", "HOLD", "", T, 0, 1, 0, 0, {} },
        { 203, "tempo", "TEMPO", "BPM", F, 40, 240, 110, 110, {} },
        { 204, "echoOn", "ECHO", "", T, 0, 1, 0, 0, {} },
        { 205, "echoType", "ECHO TYPE", "", C, 0, 3, 0, 0, { "TAPE", "DIGITAL", "BUCKET", "REVERSE" } },
        { 206, "echoTime", "ECHO TIME", "", C, 0, 12, 8, 0,
          { "1/64", "1/32T", "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D", "1/4T", "1/4", "1/2", "1 BAR" } },
        { 207, "echoFeedback", "ECHO FEEDBACK", "", F, 0, 1, 0.45f, 0, {} },
        { 208, "echoLevel", "ECHO LEVEL", "", F, 0, 1, 0.3f, 0, {} },
        { 209, "spaceOn", "SPACE", "", T, 0, 1, 1, 0, {} },
        { 210, "spaceType", "SPACE TYPE", "", C, 0, 5, 0, 0, { "HALL", "ROOM", "PLATE", "SPRING", "SHIMMER", "CLOUD" } },
        { 211, "spaceSize", "SPACE SIZE", "", F, 0, 1, 0.6f, 0, {} },
        { 212, "spaceDecay", "SPACE DECAY", "s", F, 0.2f, 30, 3, 3, {} },
        { 213, "spaceLevel", "SPACE LEVEL", "", F, 0, 1, 0.2f, 0, {} },
        { 214, "width", "WIDTH", "", F, 0, 2, 1, 0, {} },
        { 215, "output", "OUT", "dB", F, -24, 12, 0, 0, {} },
        { 216, "mixLock", "MIX LOCK", "", T, 0, 1, 0, 0, {} },
        { 217, "vaivenOn", "VAIV\xc3\x89N", "", T, 0, 1, 0, 0, {} },
        { 218, "vaivenPos", "VAIV\xc3\x89N POSITION", "", F, 0, 1, 0, 0, {} },
        { 219, "vaivenRoute", "ROUTE", "", C, 0, 6, 0, 0,
          { "2 SHORES", "3 SHORES", "4 SHORES", "5 SHORES", "6 SHORES", "7 SHORES", "8 SHORES" } },
        { 220, "vaivenTide", "TIDE", "", T, 0, 1, 0, 0, {} },
        { 221, "vaivenTideRate", "TIDE RATE", "", C, 0, 8, 4, 0,
          { "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS", "32 BARS", "64 BARS" } },
        { 222, "vaivenTideShape", "TIDE SHAPE", "", C, 0, 3, 0, 0, { "SINE", "RAMP", "STEP", "HOLD" } },
        { 223, "vaivenCrossing", "CROSSING", "", C, 0, 8, 4, 0,
          { "CUT", "1/16", "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS" } },
        { 224, "vaivenPad", "PAD", "", T, 0, 1, 0, 0, {} },
        { 225, "vaivenPadX", "PAD X", "", F, 0, 1, 0, 0, {} },
        { 226, "vaivenPadY", "PAD Y", "", F, 0, 1, 0, 0, {} },
    };
    // clang-format on
    return cases;
}

// Uses EXPECT rather than ASSERT, so one wrong field does not hide the others. The floats are
// compared exactly, which works because the ranges and defaults are taken over as they are, not
// computed.
void expectRow (const ParamInfo& row, const RowCase& c)
{
    EXPECT_EQ (row.id, juce::String (c.id));
    // Names go through utf8() because the É in VAIVÉN is written as its two UTF-8 bytes, and
    // juce::String's constructor from a plain char pointer expects ASCII.
    EXPECT_EQ (row.name, utf8 (c.name));
    EXPECT_EQ (row.unit, juce::String (c.unit));
    EXPECT_EQ (row.kind, c.kind);
    EXPECT_EQ (row.minimum, c.minimum);
    EXPECT_EQ (row.maximum, c.maximum);
    EXPECT_EQ (row.defaultValue, c.defaultValue);
    EXPECT_EQ (row.skewCentre, c.skewCentre);

    juce::StringArray choices;
    for (auto* choice : c.choices)
        choices.add (choice);

    // Compares the whole lists, so a missing, extra or reordered choice fails. Rows without
    // choices must have an empty list.
    EXPECT_EQ (row.choices, choices);
}

//==============================================================================
TEST (WindParamTable, ChosenRowsMatchTheWindParameterList)
{
    // Asserted before the loop because windRow() does not check its index.
    ASSERT_EQ (windParamTable().size(), static_cast<size_t> (numWindParamRows));

    for (const auto& c : rowCases())
    {
        // The failures are reported from inside expectRow(), whose line numbers are the same for
        // every row; the trace adds which row was being compared.
        SCOPED_TRACE (testing::Message() << "row " << c.index << " (" << c.id << ")");
        expectRow (windRow (c.index), c);
    }
}

TEST (WindParamTable, TheFourWindsDifferOnlyInIdNameAndOnDefault)
{
    const char* windNames[] { "NORTE", "SUR", "ORIENTE", "PONIENTE" };

    for (int k = 0; k < pidx::rowsPerWind; ++k)
    {
        const auto& north = windRow (k);
        // The part all four winds share: l1Cutoff gives Cutoff, from which l2Cutoff is built for
        // SUR.
        const auto idSuffix = north.id.fromFirstOccurrenceOf ("l1", false, false);
        const auto nameSuffix = north.name.fromFirstOccurrenceOf ("NORTE ", false, false);
        // fromFirstOccurrenceOf gives an empty string when the prefix is absent and would also
        // accept it in the middle of a text. The comparisons below therefore rely on the prefix
        // standing at the start.
        ASSERT_TRUE (north.id.startsWith ("l1") && north.name.startsWith ("NORTE ")) << k;

        for (int w = 1; w < pidx::numWinds; ++w)
        {
            // Row k of wind w, with w counted from 0: for w = 1 and k = 23 this is 48 + 23 = 71,
            // SUR CUTOFF.
            const auto& row = windRow (pidx::rowsPerWind * w + k);
            SCOPED_TRACE (testing::Message() << "wind " << w << " row " << k);

            EXPECT_EQ (row.id, "l" + juce::String (w + 1) + idSuffix);
            EXPECT_EQ (row.name, juce::String (windNames[w]) + " " + nameSuffix);
            EXPECT_EQ (row.unit, north.unit);
            EXPECT_EQ (row.kind, north.kind);
            EXPECT_EQ (row.minimum, north.minimum);
            EXPECT_EQ (row.maximum, north.maximum);
            EXPECT_EQ (row.skewCentre, north.skewCentre);
            EXPECT_EQ (row.choices, north.choices);
            // NORTE is the only wind that is on by default in this table, so the ON row cannot be
            // compared with NORTE's default as the others are.
            EXPECT_EQ (row.defaultValue, k == pidx::wind::on ? 0.0f : north.defaultValue);
        }
    }
}

// The shared rows repeat the main table's rows, apart from the unit "%" and
// three defaults of SPACE.
TEST (WindParamTable, SharedRowsRepeatTheMainTablesRows)
{
    // Rows whose unit is empty here although the main table shows them in percent. A shared row
    // added with "%" in the main table has to be listed too.
    const std::set<juce::String> percentDropped { "echoFeedback", "echoLevel", "spaceSize", "spaceLevel", "width" };
    const std::map<juce::String, float> ownDefaults { { "spaceOn", 1.0f }, { "spaceDecay", 3.0f }, { "spaceLevel", 0.2f } };

    for (int i = windSharedRowBase; i < numWindParamRows; ++i)
    {
        const auto& row = windRow (i);
        const auto& main = mainRow (windRowParamIndex (i));
        SCOPED_TRACE (testing::Message() << "row " << i << " (" << row.id << ")");

        EXPECT_EQ (row.id, main.id);
        EXPECT_EQ (row.name, main.name);
        EXPECT_EQ (row.kind, main.kind);
        EXPECT_EQ (row.minimum, main.minimum);
        EXPECT_EQ (row.maximum, main.maximum);
        EXPECT_EQ (row.skewCentre, main.skewCentre);
        EXPECT_EQ (row.choices, main.choices);
        EXPECT_EQ (row.unit, percentDropped.count (row.id) ? juce::String() : main.unit);
        // Together with the line above this catches an unlisted percent row: its unit would have
        // to equal the main table's "%" and at the same time differ from it.
        EXPECT_NE (row.unit, "%");

        const auto own = ownDefaults.find (row.id);
        // Rows in the map are held to the winds' own value and the rest to the main table's
        // default.
        EXPECT_EQ (row.defaultValue, own != ownDefaults.end() ? own->second : main.defaultValue);
    }

    // the three defaults of the winds' own, against the main table's
    EXPECT_EQ (mainRow (pidx::spaceOn).defaultValue, 0.0f);
    // The loop never looks at the main table's default for these three rows, so a change there
    // would go unnoticed without these lines.
    EXPECT_EQ (mainRow (pidx::spaceDecay).defaultValue, 4.0f);
    EXPECT_EQ (mainRow (pidx::spaceLevel).defaultValue, 0.3f);
}

TEST (WindParamTable, EveryRowStandsForTheParameterWithItsId)
{
    std::set<int> covered;

    for (int i = 0; i < numWindParamRows; ++i)
    {
        const int index = windRowParamIndex (i);
        // Stops the test before mainRow() is given an index outside the table, such as the -1 that
        // stands for no parameter.
        ASSERT_TRUE (index >= 0 && index < numParams) << i;
        EXPECT_EQ (windRow (i).id, mainRow (index).id) << i;
        covered.insert (index);
    }

    // A set drops repeats, so this size means that no two wind rows lead to the same parameter.
    EXPECT_EQ (covered.size(), static_cast<size_t> (numWindParamRows));
    EXPECT_EQ (covered.count (pidx::spread), 0u);
    EXPECT_EQ (windRowParamIndex (202), pidx::hold);
    EXPECT_EQ (windRowParamIndex (203), pidx::tempo);
    EXPECT_EQ (windRowParamIndex (204), pidx::echoOn);
    EXPECT_EQ (windRowParamIndex (213), pidx::spaceLevel);
    EXPECT_EQ (windRowParamIndex (214), pidx::width);
    EXPECT_EQ (windRowParamIndex (226), pidx::vaivenPadY);
    // Indices outside the table give -1 here. The conversion functions tested further down clamp
    // such indices instead, so the two must not be swapped carelessly.
    EXPECT_EQ (windRowParamIndex (-1), -1);
    EXPECT_EQ (windRowParamIndex (227), -1);
}

//==============================================================================
TEST (WindKnobBindings, ListOfBoundRows)
{
    using R = tessarin::ModuleRole;
    // Holds only the bound rows, 30 of a wind's 48; a row missing from the map is expected to be
    // unbound.
    std::map<int, WindKnobBinding> expected;

    // Each line maps a run of neighbouring rows to one module, with p counting that module's
    // parameters from 0. Row 25 is 22 + 3 and so is filter parameter 3.
    for (int p = 0; p < 8; ++p) expected[12 + p] = { R::osc, p };
    for (int p = 0; p < 2; ++p) expected[20 + p] = { R::noise, p };
    for (int p = 0; p < 7; ++p) expected[22 + p] = { R::filter, p };
    for (int p = 0; p < 4; ++p) expected[29 + p] = { R::filterEnv, p };
    for (int p = 0; p < 5; ++p) expected[33 + p] = { R::ampEnv, p };
    expected[38] = { R::lfo, 0 };
    expected[39] = { R::lfo, 1 };
    expected[40] = { R::lfo, 2 };
    // Row 41, LFO DEST, has no knob, so the module's parameter numbers run on while the rows skip
    // one: row 42 is parameter 3.
    expected[42] = { R::lfo, 3 };

    // Starts below 0 and runs past 47 so that outside rows are tested as well. Row 60 of the table
    // belongs to SUR, but the argument is a row within one wind, so 48..51 must be unbound and not
    // wrap round.
    for (int k = -2; k < 52; ++k)
    {
        const auto e = expected.find (k);
        const WindKnobBinding want = e != expected.end() ? e->second : WindKnobBinding { -1, -1 };
        EXPECT_EQ (windKnobBinding (k), want) << k;
        EXPECT_EQ (windKnobBinding (k).isBound(), e != expected.end()) << k;
    }

    EXPECT_EQ (windKnobBindings.size(), 48u);
}

//==============================================================================
TEST (WindParamRanges, OnlyTheseRowsAreSkewed)
{
    // per wind: GLIDE, CUTOFF, the six envelope times and LFO RATE; then TEMPO, SPACE DECAY, OUT
    // clang-format off
    const std::map<int, float> skews { { 10, 0.333333f }, { 23, 0.22198f }, { 29, 0.164982f }, { 33, 0.164982f },
                                       { 30, 0.197581f }, { 34, 0.197581f }, { 32, 0.206676f }, { 36, 0.206676f },
                                       { 39, 0.214695f } };
    // clang-format on

    ASSERT_EQ (windParamRanges().size(), static_cast<size_t> (numWindParamRows));

    for (int i = 0; i < numWindParamRows; ++i)
    {
        const auto& range = windParamRanges()[static_cast<size_t> (i)];
        const auto& row = windRow (i);

        EXPECT_EQ (range.start, row.minimum) << i;
        EXPECT_EQ (range.end, row.maximum) << i;
        // No snapping to steps, not even for toggles, whole numbers and choices; rounding is left
        // to whoever uses the converted value.
        EXPECT_EQ (range.interval, 0.0f) << i;
        // The skew bends the range from its start, not outwards from the middle on both sides.
        EXPECT_FALSE (range.symmetricSkew) << i;

        // The remainder is only meaningful inside the four winds. Without the limit of 192, row
        // 202, HOLD, would leave a remainder of 10 and be given GLIDE's skew.
        const auto own = i < 192 ? skews.find (i % pidx::rowsPerWind) : skews.end();
        float expected = own != skews.end() ? own->second : 1.0f;

        // A skew is log 0.5 divided by log of the centre's share of the range. TEMPO's centre 110
        // lies (110 - 40) / 200 = 0.35 of the way up, which gives 0.660252. OUT's centre 0 lies 24
        // / 36 of the way up, above the middle, so its skew is greater than 1.
        if (i == 203) expected = 0.660252f; // TEMPO
        if (i == 212) expected = 0.293099f; // SPACE DECAY
        if (i == 215) expected = 1.70951f;  // OUT

        EXPECT_NEAR (range.skew, expected, 2.0e-6f) << i << " " << row.id;
        // The tolerance above would accept a value just beside 1, so linear rows are also required
        // to have a skew of exactly 1, and bent rows not to.
        EXPECT_EQ (range.skew == 1.0f, expected == 1.0f) << i << " " << row.id;
    }
}

TEST (WindParamConversions, EdgeCases)
{
    // indices are clamped: -5 reads l1On (0..1), 300 reads vaivenPadY (0..1)
    EXPECT_EQ (windParamToNormalised (-5, 0.25f), 0.25f);
    // The value is clamped as well as the index: 3 is above l1On's range and gives 1.
    EXPECT_EQ (windParamToNormalised (-5, 3.0f), 1.0f);
    EXPECT_EQ (windParamFromNormalised (300, 0.75f), 0.75f);

    // NORTE CUTOFF, 20..20000 about 900
    EXPECT_NEAR (windParamToNormalised (23, 900.0f), 0.5f, 1.0e-6f);
    EXPECT_EQ (windParamToNormalised (23, 10.0f), 0.0f);
    EXPECT_EQ (windParamToNormalised (23, 30000.0f), 1.0f);
    // The tolerance is wider than on the way in, because a tiny error in the proportion is
    // multiplied by a range of 19980.
    EXPECT_NEAR (windParamFromNormalised (23, 0.5f), 900.0f, 0.01f);

    // OUT: its middle is 0 dB, although 0 is not the middle of -24..12
    EXPECT_NEAR (windParamToNormalised (215, 0.0f), 0.5f, 1.0e-6f);
    EXPECT_NEAR (windParamFromNormalised (215, 0.5f), 0.0f, 1.0e-5f);

    // a choice row is not rounded
    EXPECT_EQ (windParamFromNormalised (22, 0.5f), 2.5f);

    // proportions outside 0..1 and values that are not numbers stay inside the range
    EXPECT_EQ (windParamFromNormalised (23, -1.0f), 20.0f);
    EXPECT_EQ (windParamFromNormalised (23, 2.0f), 20000.0f);
    // A NaN compares false with everything, so a clamp made of plain comparisons can let it
    // through. Both directions are expected to fall back to the lower end, 0 as a proportion and
    // 20 Hz as a value.
    EXPECT_EQ (windParamToNormalised (23, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ (windParamFromNormalised (23, std::numeric_limits<float>::quiet_NaN()), 20.0f);
}

// Rows 0..201 convert exactly as the main table's parameters 413..614 do.
TEST (WindParamConversions, AgreeWithTheMainTable)
{
    const float fractions[] = { 0.0f, 0.1f, 0.37f, 0.5f, 0.9f, 1.0f };

    for (int i = 0; i < numWindTableRowsInMain; ++i)
    {
        // Row i of the winds' table is row 413 + i of the main one. This holds only for rows
        // 0..201; the shared rows after them have their places elsewhere in the main table.
        const int index = pidx::firstWindRow + i;

        for (float f : fractions)
        {
            // Exact equality in both directions: with equal ranges the two conversions must do the
            // same arithmetic, not merely come close.
            EXPECT_EQ (windParamFromNormalised (i, f), fromNormalised (index, f)) << i;
            const float v = fromNormalised (index, f);
            EXPECT_EQ (windParamToNormalised (i, v), toNormalised (index, v)) << i;
            // Shows that the main table does not round either. LFO WAVE, 0..6, turns 0.37 into
            // 2.22 and back into 0.37; rounded to 2 it would return 0.333. The tolerance covers
            // the float error of the skewed rows.
            EXPECT_NEAR (toNormalised (index, v), f, 2.0e-5f) << i;
        }
    }
}

//==============================================================================
// The main table's rows 413..614.

TEST (MainTableWindRows, CopiesOfTheWindsRowsWithEveryWindOff)
{
    for (int k = 0; k < numWindTableRowsInMain; ++k)
    {
        const auto& row = mainRow (pidx::firstWindRow + k);
        const auto& wind = windRow (k);
        // The limit of 192 matters because 192 is itself a multiple of 48: without it MACRO 1
        // would count as a wind's ON row.
        const bool windOn = k < 192 && k % pidx::rowsPerWind == 0;
        SCOPED_TRACE (testing::Message() << "row " << pidx::firstWindRow + k << " (" << wind.id << ")");

        EXPECT_EQ (row.id, wind.id);
        EXPECT_EQ (row.name, wind.name);
        EXPECT_EQ (row.unit, wind.unit);
        EXPECT_EQ (row.kind, wind.kind);
        EXPECT_EQ (row.minimum, wind.minimum);
        EXPECT_EQ (row.maximum, wind.maximum);
        EXPECT_EQ (row.skewCentre, wind.skewCentre);
        EXPECT_EQ (row.choices, wind.choices);
        // Only NORTE's ON row really differs between the tables, 1 in the winds' and 0 in the main
        // one, since the other winds are off in both.
        EXPECT_EQ (row.defaultValue, windOn ? 0.0f : wind.defaultValue);
    }

    for (int index : { 413, 461, 509, 557 })
    {
        EXPECT_EQ (mainRow (index).kind, ParamKind::Toggle) << index;
        EXPECT_EQ (mainRow (index).defaultValue, 0.0f) << index;
    }

    // The winds' own table must keep NORTE on; the switch to off belongs to the copy alone.
    EXPECT_EQ (windRow (0).defaultValue, 1.0f);

    // The destination needs room for numParams floats. It is filled with -1, which none of the
    // values checked below equals, so a slot left unwritten is noticed.
    std::vector<float> snapshot (numParams, -1.0f);
    copyParamDefaults (snapshot.data());
    EXPECT_EQ (snapshot[413], 0.0f);
    EXPECT_EQ (snapshot[414], 0.8f);
    EXPECT_EQ (snapshot[pidx::windRow (1, pidx::wind::cutoff)], 2400.0f);
    // morphSource counts from 1: MORPH 8 has the default 7, the last entry of the source list.
    EXPECT_EQ (snapshot[pidx::morphSource (8)], 7.0f);
}

TEST (MainTableWindRows, ChosenIndices)
{
    // Plain numbers on purpose of comparison: 436 is 413 + 23 and 605 is 413 + 4 * 48. Tests that
    // compute both sides from the same constants would still pass if the whole block moved, while
    // these would not.
    const std::tuple<int, const char*, const char*> cases[] {
        { 413, "l1On", "NORTE ON" },
        { 436, "l1Cutoff", "NORTE CUTOFF" },
        { 460, "l1ArpGate", "NORTE ARP GATE" },
        { 461, "l2On", "SUR ON" },
        { 509, "l3On", "ORIENTE ON" },
        { 557, "l4On", "PONIENTE ON" },
        { 604, "l4ArpGate", "PONIENTE ARP GATE" },
        { 605, "macro1", "MACRO 1" },
        { 606, "macro2", "MACRO 2" },
        { 607, "morph1Source", "MORPH 1 SOURCE" },
        { 614, "morph8Source", "MORPH 8 SOURCE" },
    };

    for (const auto& [index, id, name] : cases)
    {
        EXPECT_EQ (mainRow (index).id, juce::String (id)) << index;
        EXPECT_EQ (mainRow (index).name, juce::String (name)) << index;
    }
}

TEST (WholeParamTable, KindCountsAndCentres)
{
    // Indexed by the numeric value of the kind, so it relies on the four kinds being numbered 0 to
    // 3.
    int counts[4] = {};
    int centredInside = 0;

    for (const auto& row : paramTable())
    {
        ++counts[static_cast<int> (row.kind)];

        // Strictly inside, so a 0..1 row with a centre of 0 is not counted, whereas a -1..1 row
        // with the same centre is, although it stays linear. Each wind adds 13 such rows: PAN,
        // GLIDE, OSC PITCH, OSC FINE, CUTOFF, FILTER ENV, six envelope times and LFO RATE.
        if (row.kind == ParamKind::Float && row.minimum < row.skewCentre && row.skewCentre < row.maximum)
            ++centredInside;
    }

    EXPECT_EQ (paramTable().size(), static_cast<size_t> (numParams));
    // The four counts add up to 332 + 45 + 28 + 210 = 615 rows. Adding or removing a parameter, or
    // changing its kind, means adjusting them.
    EXPECT_EQ (counts[static_cast<int> (ParamKind::Float)], 332);
    EXPECT_EQ (counts[static_cast<int> (ParamKind::Int)], 45);
    EXPECT_EQ (counts[static_cast<int> (ParamKind::Toggle)], 28);
    EXPECT_EQ (counts[static_cast<int> (ParamKind::Choice)], 210);
    EXPECT_EQ (centredInside, 85);
}

TEST (WholeParamTable, IdsAndNamesAreUniqueAndEveryRowIsFilled)
{
    std::set<juce::String> ids, names;
    // The units in use. A new unit has to be added here, and its way of being shown and typed
    // belongs in the value text tests.
    const std::set<juce::String> units { "", "%", "st", "wave", "Hz", "oct", "ms", "s", "dB", "BPM", "ct" };

    for (int i = 0; i < numParams; ++i)
    {
        const auto& row = mainRow (i);
        SCOPED_TRACE (testing::Message() << "row " << i << " (" << row.id << ")");

        EXPECT_TRUE (row.id.isNotEmpty() && row.id.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
        EXPECT_TRUE (row.name.isNotEmpty());
        EXPECT_EQ (row.name, row.name.toUpperCase());
        EXPECT_EQ (units.count (row.unit), 1u);
        // Strict, so a conversion that divides by the width of the range never divides by zero.
        EXPECT_LT (row.minimum, row.maximum);
        EXPECT_TRUE (row.defaultValue >= row.minimum && row.defaultValue <= row.maximum);
        // insert() reports false for an id that is already there, so the row that fails is the
        // second one with that id.
        EXPECT_TRUE (row.id.isNotEmpty() && ids.insert (row.id).second);
        EXPECT_TRUE (names.insert (row.name).second);

        if (row.kind == ParamKind::Choice)
        {
            EXPECT_EQ (row.maximum, static_cast<float> (row.choices.size() - 1));
            // A default must be a whole number, as it picks an entry of the list; with the range
            // check above it also lies within the list.
            EXPECT_EQ (row.defaultValue, std::trunc (row.defaultValue));
            EXPECT_TRUE (row.unit.isEmpty());
        }
        else
        {
            EXPECT_TRUE (row.choices.isEmpty());
        }

        if (row.kind != ParamKind::Float)
        {
            // Whole-number, toggle and choice rows carry no centre, which keeps their steps evenly
            // spaced.
            EXPECT_EQ (row.skewCentre, 0.0f);
        }
    }
}

} // namespace
} // namespace vyra
