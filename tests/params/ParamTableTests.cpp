// The parameter table's rows 0..412 against the instrument's parameter list,
// the invariants every kind of row keeps, the makers and the winds' copy rule.

#include "params/ModDestinations.h"
#include "params/ParamTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace vyra
{
namespace
{

constexpr int numFilledRows = pidx::firstWindRow; // rows 0..412 are built here; the winds' rows come later

// Every row that something has filled (an unfilled row has no id). The checks
// that run over these extend to the winds' rows once they are copied in.
std::vector<int> filledRows()
{
    // Rows are collected in ascending order, and the check that 0..412 have no gap depends on
    // that.
    std::vector<int> rows;

    for (int i = 0; i < numParams; ++i)
        if (paramTable()[static_cast<size_t> (i)].id.isNotEmpty())
            rows.push_back (i);

    return rows;
}

// A juce::String made straight from a char pointer expects plain ASCII, so names with an accented
// letter have to go through CharPointer_UTF8 to be decoded.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// One expected row, in the order the initialisers below follow. For example, cutoff at 314 reads
// minimum 20, maximum 16000, default 1400 and skew centre 700.
struct RowCase
{
    int index;
    const char* id;
    const char* name; // UTF-8
    const char* unit;
    ParamKind kind;
    float minimum, maximum, defaultValue, skewCentre;
    // This is 0 for kinds without choices, which makes the size check prove that their list is
    // empty.
    int numChoices;
    // Only some positions are listed, so a long list such as the 62 destinations is checked at its
    // ends and at its default rather than in full.
    std::vector<std::pair<int, const char*>> choicesAt; // choice names at exact positions
};

// One-letter forms of the kinds keep each expected row on a single line of the table.
const ParamKind F = ParamKind::Float, I = ParamKind::Int, T = ParamKind::Toggle, C = ParamKind::Choice;

// The list is a local static, built on the first call and shared after that, so the returned
// reference stays valid for the rest of the run.
const std::vector<RowCase>& rowCases()
{
    // A choice row's maximum is its number of choices less one: 62 destinations give 61, 13 rates
    // give 12. A skew centre of 0 stands for a linear row, except on output, where 0 dB lies off
    // the middle of -24..12 and does bend the range.
    static const std::vector<RowCase> cases {
        { 0, "seqOn", "SEQ", "", T, 0, 1, 1, 0, 0, {} },
        { 1, "trig", "TRIG", "", C, 0, 2, 0, 0, 3, { { 0, "OFF" }, { 1, "LANE 1" }, { 2, "EVERY LANE" } } },
        { 2, "scale", "SCALE", "", C, 0, 8, 1, 0, 9, { { 1, "MINOR" }, { 5, "PENTATONIC" }, { 8, "FREE" } } },
        { 3, "keyReset", "KEY RESET", "", T, 0, 1, 1, 0, 0, {} },
        { 4, "swing", "SWING", "%", F, 0, 0.75f, 0, 0, 0, {} },
        { 5, "lane1Dest", "LANE 1 DEST", "", C, 0, 61, 18, 0, 62, { { 0, "OFF" }, { 18, "CUTOFF" }, { 61, "PONIENTE PAN" } } },
        { 6, "lane1Amount", "LANE 1 AMOUNT", "%", F, -1, 1, 0.3f, 0, 0, {} },
        { 7, "lane1Length", "LANE 1 LENGTH", "", I, 1, 32, 16, 0, 0, {} },
        { 8, "lane1Rate", "LANE 1 RATE", "", C, 0, 12, 4, 0, 13, { { 0, "1/64" }, { 4, "1/16" }, { 5, "1/16D" }, { 12, "1 BAR" } } },
        { 9, "lane1Direction", "LANE 1 DIRECTION", "", C, 0, 4, 0, 0, 5, { { 0, "FORWARD" }, { 2, "PENDULUM" }, { 4, "DRUNK" } } },
        { 10, "lane1Mutate", "LANE 1 MUTATE", "%", F, 0, 1, 0, 0, 0, {} },
        { 11, "lane1Chance", "LANE 1 CHANCE", "%", F, 0, 1, 0.5f, 0, 0, {} },
        { 12, "lane2Dest", "LANE 2 DEST", "", C, 0, 61, 0, 0, 62, { { 10, "SCAN 3" } } },
        { 13, "lane2Amount", "LANE 2 AMOUNT", "%", F, -1, 1, 0.5f, 0, 0, {} },
        { 26, "lane4Dest", "LANE 4 DEST", "", C, 0, 61, 0, 0, 62, { { 37, "LANE 1 AMOUNT" } } },
        { 32, "lane4Chance", "LANE 4 CHANCE", "%", F, 0, 1, 0.5f, 0, 0, {} },
        { 33, "l1v1", "LANE 1 STEP 1", "%", F, 0, 1, 0, 0, 0, {} },
        { 40, "l1v8", "LANE 1 STEP 8", "%", F, 0, 1, 1, 0, 0, {} },
        { 48, "l1v16", "LANE 1 STEP 16", "%", F, 0, 1, 0.9f, 0, 0, {} },
        { 49, "l1v17", "LANE 1 STEP 17", "%", F, 0, 1, 0, 0, 0, {} },
        { 50, "l1v18", "LANE 1 STEP 18", "%", F, 0, 1, 0.55f, 0, 0, {} },
        { 64, "l1v32", "LANE 1 STEP 32", "%", F, 0, 1, 0.9f, 0, 0, {} },
        { 65, "l2v1", "LANE 2 STEP 1", "%", F, 0, 1, 0, 0, 0, {} },
        { 72, "l2v8", "LANE 2 STEP 8", "%", F, 0, 1, 0, 0, 0, {} },
        { 160, "l4v32", "LANE 4 STEP 32", "%", F, 0, 1, 0, 0, 0, {} },
        { 161, "l1a1", "LANE 1 ACT 1", "", C, 0, 7, 0, 0, 8, { { 0, "ON" }, { 3, "x2" }, { 5, "x4" }, { 6, "MAYBE" }, { 7, "TIE" } } },
        { 288, "l4a32", "LANE 4 ACT 32", "", C, 0, 7, 0, 0, 8, { { 1, "REST" }, { 2, "SLIDE" } } },
        { 289, "osc1Pitch", "OSC 1 PITCH", "st", I, -24, 24, 0, 0, 0, {} },
        { 290, "osc1Fine", "OSC 1 FINE", "st", F, -0.5f, 0.5f, 0, 0, 0, {} },
        { 291, "osc1Wave", "OSC 1 WAVE", "wave", F, 0, 3, 0, 0, 0, {} },
        { 292, "osc1Pw", "PW 1", "%", F, 0.05f, 0.95f, 0.5f, 0, 0, {} },
        { 295, "osc2Fine", "OSC 2 FINE", "st", F, -0.5f, 0.5f, 0.07f, 0, 0, {} },
        { 298, "osc2Level", "LEVEL 2", "%", F, 0, 1, 0.8f, 0, 0, {} },
        { 299, "sync", "SYNC", "", T, 0, 1, 0, 0, 0, {} },
        { 300, "slop", "SLOP", "%", F, 0, 1, 0.35f, 0, 0, {} },
        { 302, "wavesOn", "WAVES", "", T, 0, 1, 0, 0, 0, {} },
        { 305, "wave3Table", "WAVE 3 TABLE", "", C, 0, 7, 0, 0, 8, { { 0, "HARMONIC" }, { 4, "UNDERTONE" }, { 5, "ASH" }, { 7, "STEPS" } } },
        { 306, "wave3Scan", "SCAN 3", "%", F, 0, 1, 0.3f, 0, 0, {} },
        { 308, "wave4Pitch", "WAVE 4 PITCH", "st", I, -24, 24, -12, 0, 0, {} },
        { 310, "wave4Table", "WAVE 4 TABLE", "", C, 0, 7, 1, 0, 8, { { 1, "HOLLOW" }, { 6, "RESO" } } },
        { 312, "wave4Level", "LEVEL 4", "%", F, 0, 1, 0.6f, 0, 0, {} },
        { 313, "ring", "RING", "%", F, 0, 1, 0, 0, 0, {} },
        { 314, "cutoff", "CUTOFF", "Hz", F, 20, 16000, 1400, 700, 0, {} },
        { 316, "poles", "POLES", "", C, 0, 1, 1, 0, 2, { { 0, "2 POLE" }, { 1, "4 POLE" } } },
        { 317, "filterDrive", "DRIVE", "%", F, 0, 1, 0.3f, 0, 0, {} },
        { 319, "keyTrack", "KEY", "%", F, 0, 1, 0.5f, 0, 0, {} },
        { 320, "split", "SPLIT", "oct", F, -2, 2, 0, 0, 0, {} },
        { 321, "highPass", "HIGH PASS", "Hz", F, 20, 2000, 20, 150, 0, {} },
        { 322, "velocity", "VELOCITY", "%", F, 0, 1, 0.4f, 0, 0, {} },
        { 323, "fbOn", "FEEDBACK", "", T, 0, 1, 0, 0, 0, {} },
        { 324, "fbTune", "FB TUNE", "st", I, -24, 24, 0, 0, 0, {} },
        { 325, "fbAmount", "FB AMOUNT", "%", F, 0, 1, 0.5f, 0, 0, {} },
        { 328, "heat", "HEAT AMOUNT", "%", F, 0, 1, 0.4f, 0, 0, {} },
        { 331, "heatTone", "HEAT TONE", "Hz", F, 800, 16000, 7000, 4000, 0, {} },
        { 332, "env1Attack", "ENV 1 ATTACK", "ms", F, 0.5f, 10000, 2, 300, 0, {} },
        { 333, "env1Decay", "ENV 1 DECAY", "ms", F, 1, 10000, 450, 400, 0, {} },
        { 334, "env1Sustain", "ENV 1 SUSTAIN", "%", F, 0, 1, 0.35f, 0, 0, {} },
        { 335, "env1Release", "ENV 1 RELEASE", "ms", F, 1, 10000, 300, 400, 0, {} },
        { 337, "env2Decay", "ENV 2 DECAY", "ms", F, 1, 10000, 600, 400, 0, {} },
        { 338, "env2Sustain", "ENV 2 SUSTAIN", "%", F, 0, 1, 0.85f, 0, 0, {} },
        { 339, "env2Release", "ENV 2 RELEASE", "ms", F, 1, 10000, 250, 400, 0, {} },
        { 340, "env3On", "ENV 3", "", T, 0, 1, 0, 0, 0, {} },
        { 341, "env3Attack", "ENV 3 ATTACK", "ms", F, 0.5f, 10000, 800, 300, 0, {} },
        { 344, "env3Release", "ENV 3 RELEASE", "ms", F, 1, 10000, 1200, 400, 0, {} },
        { 345, "env3Dest", "ENV 3 DEST", "", C, 0, 61, 10, 0, 62, { { 10, "SCAN 3" }, { 29, "AMP" } } },
        { 346, "env3Amount", "ENV 3 AMOUNT", "%", F, -1, 1, 0.5f, 0, 0, {} },
        { 347, "voiceMode", "VOICES", "", C, 0, 7, 6, 0, 8, { { 0, "MONO" }, { 1, "LEGATO" }, { 6, "POLY 32" }, { 7, "UNISON" } } },
        { 348, "unison", "UNISON", "", I, 1, 4, 1, 0, 0, {} },
        { 349, "detune", "DETUNE", "%", F, 0, 1, 0.25f, 0, 0, {} },
        { 350, "glide", "GLIDE", "ms", F, 0, 2000, 0, 250, 0, {} },
        { 351, "bend", "BEND", "st", I, 0, 12, 2, 0, 0, {} },
        { 352, "hold", "HOLD", "", T, 0, 1, 0, 0, 0, {} },
        { 353, "wheelDest", "WHEEL DEST", "", C, 0, 61, 18, 0, 62, { { 18, "CUTOFF" }, { 30, "PAN" } } },
        { 354, "wheelAmount", "WHEEL AMOUNT", "%", F, -1, 1, 0.5f, 0, 0, {} },
        { 355, "tapsOn", "TAPS", "", T, 0, 1, 0, 0, 0, {} },
        { 356, "tap1Time", "TAP 1 TIME", "", C, 0, 12, 8, 0, 13, { { 8, "1/8D" } } },
        { 357, "tap2Time", "TAP 2 TIME", "", C, 0, 12, 10, 0, 13, { { 10, "1/4" } } },
        { 358, "tap3Time", "TAP 3 TIME", "", C, 0, 12, 11, 0, 13, { { 11, "1/2" } } },
        { 359, "tap1Level", "TAP 1", "%", F, 0, 1, 0.55f, 0, 0, {} },
        { 361, "tap3Level", "TAP 3", "%", F, 0, 1, 0.3f, 0, 0, {} },
        { 362, "tapsFeedback", "TAPS FEEDBACK", "%", F, 0, 0.95f, 0.3f, 0, 0, {} },
        { 363, "tapsTone", "TAPS TONE", "Hz", F, 400, 16000, 3500, 3000, 0, {} },
        { 364, "echoOn", "ECHO", "", T, 0, 1, 0, 0, 0, {} },
        { 365, "echoType", "ECHO TYPE", "", C, 0, 3, 0, 0, 4, { { 0, "TAPE" }, { 1, "DIGITAL" }, { 2, "BUCKET" }, { 3, "REVERSE" } } },
        { 366, "echoTime", "ECHO TIME", "", C, 0, 12, 8, 0, 13, { { 1, "1/32T" }, { 3, "1/16T" }, { 6, "1/8T" }, { 9, "1/4T" } } },
        { 367, "echoFeedback", "ECHO FEEDBACK", "%", F, 0, 1, 0.45f, 0, 0, {} },
        { 369, "spaceOn", "SPACE", "", T, 0, 1, 0, 0, 0, {} },
        { 370, "spaceType", "SPACE TYPE", "", C, 0, 5, 0, 0, 6, { { 0, "HALL" }, { 3, "SPRING" }, { 5, "CLOUD" } } },
        { 371, "spaceSize", "SPACE SIZE", "%", F, 0, 1, 0.6f, 0, 0, {} },
        { 372, "spaceDecay", "SPACE DECAY", "s", F, 0.2f, 30, 4, 3, 0, {} },
        { 373, "spaceLevel", "SPACE LEVEL", "%", F, 0, 1, 0.3f, 0, 0, {} },
        { 374, "spread", "SPREAD", "%", F, 0, 1, 0.5f, 0, 0, {} },
        { 375, "width", "WIDTH", "%", F, 0, 2, 1, 0, 0, {} },
        { 376, "output", "OUT", "dB", F, -24, 12, 0, 0, 0, {} },
        { 377, "mixLock", "MIX LOCK", "", T, 0, 1, 0, 0, 0, {} },
        // clang-format off
        { 378, "vaivenOn", "VAIV\xc3\x89" "N", "", T, 0, 1, 0, 0, 0, {} },
        { 379, "vaivenPos", "VAIV\xc3\x89" "N POSITION", "", F, 0, 1, 0, 0, 0, {} },
        // clang-format on
        { 380, "vaivenRoute", "ROUTE", "", C, 0, 6, 0, 0, 7, { { 0, "2 SHORES" }, { 6, "8 SHORES" } } },
        { 381, "vaivenTide", "TIDE", "", T, 0, 1, 0, 0, 0, {} },
        { 382, "vaivenTideRate", "TIDE RATE", "", C, 0, 8, 4, 0, 9, { { 0, "1/4" }, { 4, "4 BARS" }, { 8, "64 BARS" } } },
        { 383, "vaivenTideShape", "TIDE SHAPE", "", C, 0, 3, 0, 0, 4, { { 0, "SINE" }, { 3, "HOLD" } } },
        { 384, "vaivenCrossing", "CROSSING", "", C, 0, 8, 4, 0, 9, { { 0, "CUT" }, { 1, "1/16" }, { 4, "1 BAR" }, { 8, "16 BARS" } } },
        { 385, "vaivenPad", "PAD", "", T, 0, 1, 0, 0, 0, {} },
        { 386, "vaivenPadX", "PAD X", "", F, 0, 1, 0, 0, 0, {} },
        { 387, "vaivenPadY", "PAD Y", "", F, 0, 1, 0, 0, 0, {} },
        { 388, "tempo", "TEMPO", "BPM", F, 40, 240, 110, 110, 0, {} },
        { 389, "lfo1On", "LFO 1", "", T, 0, 1, 0, 0, 0, {} },
        { 390, "lfo1Wave", "LFO 1 WAVE", "", C, 0, 6, 0, 0, 7, { { 0, "SINE" }, { 2, "SQUARE" }, { 3, "SAW" }, { 6, "DRIFT" } } },
        { 391, "lfo1Rate", "LFO 1 RATE", "", C, 0, 11, 8, 0, 12, { { 0, "1/32" }, { 2, "1/8T" }, { 8, "2 BARS" }, { 11, "16 BARS" } } },
        { 392, "lfo1Target", "LFO 1 TARGET", "", C, 0, 30, 0, 0, 31, { { 0, "CUTOFF" }, { 29, "SPREAD" }, { 30, "WIDTH" } } },
        { 393, "lfo1Depth", "LFO 1 DEPTH", "%", F, -1, 1, 0.3f, 0, 0, {} },
        { 395, "lfo2Wave", "LFO 2 WAVE", "", C, 0, 6, 1, 0, 7, { { 1, "TRIANGLE" } } },
        { 396, "lfo2Rate", "LFO 2 RATE", "", C, 0, 11, 9, 0, 12, { { 9, "4 BARS" } } },
        { 397, "lfo2Target", "LFO 2 TARGET", "", C, 0, 30, 11, 0, 31, { { 11, "SCAN 3" } } },
        { 400, "lfo3Wave", "LFO 3 WAVE", "", C, 0, 6, 6, 0, 7, { { 6, "DRIFT" } } },
        { 401, "lfo3Rate", "LFO 3 RATE", "", C, 0, 11, 7, 0, 12, { { 7, "1 BAR" } } },
        { 402, "lfo3Target", "LFO 3 TARGET", "", C, 0, 30, 15, 0, 31, { { 15, "FEEDBACK" } } },
        { 404, "lfo4On", "LFO 4", "", T, 0, 1, 0, 0, 0, {} },
        { 405, "lfo4Wave", "LFO 4 WAVE", "", C, 0, 6, 5, 0, 7, { { 5, "RANDOM" } } },
        { 406, "lfo4Rate", "LFO 4 RATE", "", C, 0, 11, 3, 0, 12, { { 3, "1/8" } } },
        { 407, "lfo4Target", "LFO 4 TARGET", "", C, 0, 30, 1, 0, 31, { { 1, "RESONANCE" } } },
        { 408, "lfo4Depth", "LFO 4 DEPTH", "%", F, -1, 1, 0.3f, 0, 0, {} },
        { 409, "talvenOn", "TALVEN", "", T, 0, 1, 1, 0, 0, {} },
        { 410, "talvenLevel", "TALVEN LEVEL", "%", F, 0, 1.25f, 1, 0, 0, {} },
        { 411, "talvenKeyLow", "TALVEN KEY LOW", "", I, 0, 127, 0, 0, 0, {} },
        { 412, "talvenKeyHigh", "TALVEN KEY HIGH", "", I, 0, 127, 127, 0, 0, {} },
    };
    return cases;
}

TEST (ParamTable, ChosenRowsMatchTheParameterList)
{
    const auto& table = paramTable();
    // The loop indexes the table without a bounds check, so a wrong size has to stop the test
    // here.
    ASSERT_EQ (table.size(), static_cast<size_t> (numParams));

    for (const auto& c : rowCases())
    {
        // The trace adds the row's number and id to any failure inside this pass of the loop,
        // since the checks below do not name the row themselves.
        SCOPED_TRACE (testing::Message() << "row " << c.index << " (" << c.id << ")");
        const auto& row = table[static_cast<size_t> (c.index)];

        EXPECT_EQ (row.id, juce::String (c.id));
        // Only the name is decoded as UTF-8; the ids and units in the list are plain ASCII.
        EXPECT_EQ (row.name, utf8 (c.name));
        EXPECT_EQ (row.unit, juce::String (c.unit));
        EXPECT_EQ (row.kind, c.kind);
        // The float comparisons allow a few units in the last place, enough for a limit or default
        // that was reached by arithmetic instead of a literal.
        EXPECT_FLOAT_EQ (row.minimum, c.minimum);
        EXPECT_FLOAT_EQ (row.maximum, c.maximum);
        EXPECT_FLOAT_EQ (row.defaultValue, c.defaultValue);
        EXPECT_FLOAT_EQ (row.skewCentre, c.skewCentre);
        EXPECT_EQ (row.choices.size(), c.numChoices);

        // StringArray gives an empty string for a position it does not have, so a list that is too
        // short shows up as a mismatch and not as a bad read.
        for (const auto& [position, choice] : c.choicesAt)
            EXPECT_EQ (row.choices[position], juce::String (choice)) << "choice " << position;
    }
}

TEST (ParamTable, VaivenNameHoldsOneAccentedLetter)
{
    // The six characters take seven bytes because the accented letter needs two in UTF-8. Read one
    // byte at a time, the name would have a length of 7 and a different character at position 4.
    const auto& name = paramTable()[pidx::vaivenOn].name;
    EXPECT_EQ (name.length(), 6);
    EXPECT_EQ (name[4], static_cast<juce::juce_wchar> (0xC9));
    EXPECT_EQ (std::strlen (name.toRawUTF8()), 7u);
}

TEST (ParamTable, LaneRowsFollowTheirNumbering)
{
    const auto& table = paramTable();
    // These words serve twice: as they stand they end the id, and in capitals they end the name,
    // as in lane2Mutate and LANE 2 MUTATE.
    const char* words[] = { "Dest", "Amount", "Length", "Rate", "Direction", "Mutate", "Chance" };
    // Sixteen values for a lane of 32 steps: the second half repeats the first, so step 18 has the
    // same 0.55 as step 2.
    const float lane1Pattern[16] = { 0, 0.55f, 0.25f, 0.85f, 0.1f, 0.6f, 0.35f, 1, 0.15f, 0.5f, 0.3f, 0.75f, 0.05f, 0.65f, 0.4f, 0.9f };

    for (int n = 1; n <= 4; ++n)
    {
        const auto ln = juce::String (n);

        for (int r = 0; r < 7; ++r)
        {
            // Lanes count from 1 and take seven rows each, starting at 5. The rate of lane 3 is 5
            // + 7 * 2 + 3 = 22.
            const auto& row = table[static_cast<size_t> (5 + 7 * (n - 1) + r)];
            EXPECT_EQ (row.id, "lane" + ln + words[r]);
            EXPECT_EQ (row.name, "LANE " + ln + " " + juce::String (words[r]).toUpperCase());
        }

        for (int k = 1; k <= 32; ++k)
        {
            // The step values of all four lanes come first, then all the acts, each block holding
            // 32 rows per lane. Step 32 of lane 4 is 33 + 96 + 31 = 160, which is why the acts
            // start at 161.
            const auto& value = table[static_cast<size_t> (33 + 32 * (n - 1) + (k - 1))];
            const auto& act = table[static_cast<size_t> (161 + 32 * (n - 1) + (k - 1))];

            EXPECT_EQ (value.id, "l" + ln + "v" + juce::String (k));
            EXPECT_EQ (value.name, "LANE " + ln + " STEP " + juce::String (k));
            EXPECT_EQ (value.kind, ParamKind::Float);
            EXPECT_EQ (value.unit, "%");
            // Lanes 2 to 4 start flat at 0; the pattern belongs to lane 1 alone.
            EXPECT_FLOAT_EQ (value.defaultValue, n == 1 ? lane1Pattern[(k - 1) % 16] : 0.0f) << value.id;

            EXPECT_EQ (act.id, "l" + ln + "a" + juce::String (k));
            EXPECT_EQ (act.name, "LANE " + ln + " ACT " + juce::String (k));
            EXPECT_EQ (act.choices, (juce::StringArray { "ON", "REST", "SLIDE", "x2", "x3", "x4", "MAYBE", "TIE" }));
            EXPECT_EQ (act.defaultValue, 0.0f);
        }
    }
}

TEST (ParamTable, LfoRowsFollowTheirNumbering)
{
    const auto& table = paramTable();
    const char* words[] = { "On", "Wave", "Rate", "Target", "Depth" };
    // The first entry is empty because the switch row is named plainly LFO 1, while its id still
    // ends in On.
    const char* names[] = { "", " WAVE", " RATE", " TARGET", " DEPTH" };

    for (int n = 1; n <= 4; ++n)
        for (int r = 0; r < 5; ++r)
        {
            // lfoRow takes an LFO counted from 1 and an offset counted from 0. With five rows per
            // LFO from 389, the target of LFO 4 is 389 + 15 + 3 = 407.
            const auto& row = table[static_cast<size_t> (pidx::lfoRow (n, r))];
            EXPECT_EQ (row.id, "lfo" + juce::String (n) + words[r]);
            EXPECT_EQ (row.name, "LFO " + juce::String (n) + names[r]);
        }
}

TEST (ParamTable, IndexConstantsNameTheirRows)
{
    const auto& table = paramTable();
    // Plain constants and the helper functions are both checked against ids, so moving a row
    // without moving its constant fails here even if the table itself is consistent.
    const std::pair<int, const char*> named[] {
        { pidx::seqOn, "seqOn" },
        { pidx::lane3Rate, "lane3Rate" },
        { pidx::l2v17, "l2v17" },
        { pidx::l4a1, "l4a1" },
        { pidx::cutoff, "cutoff" },
        { pidx::env2Sustain, "env2Sustain" },
        { pidx::hold, "hold" },
        { pidx::vaivenCrossing, "vaivenCrossing" },
        { pidx::lfo3Target, "lfo3Target" },
        { pidx::talvenKeyHigh, "talvenKeyHigh" },
        { pidx::laneRow (2, pidx::lane::mutate), "lane2Mutate" },
        { pidx::stepValue (3, 9), "l3v9" },
        { pidx::stepAct (4, 32), "l4a32" },
        { pidx::lfoRow (4, pidx::lfo::rate), "lfo4Rate" },
    };

    for (const auto& [index, id] : named)
        EXPECT_EQ (table[static_cast<size_t> (index)].id, juce::String (id)) << index;

    // Unlike lanes and LFOs, winds count from 0 and take 48 rows each: 413 + 3 * 48 = 557 is the
    // start of the fourth.
    EXPECT_EQ (pidx::windBase (3), 557);
    // Wind 1 starts at 461 and its cutoff lies 23 rows in, giving 484; the same offset from 413
    // gives 436, the NORTE CUTOFF destination.
    EXPECT_EQ (pidx::windRow (1, pidx::wind::cutoff), 484);
    EXPECT_EQ (pidx::windRow (2, pidx::wind::oscShape), 525);
    EXPECT_EQ (pidx::morphSource (1), 607);
    EXPECT_EQ (pidx::macro2, 606);
}

TEST (ParamTable, KindCountsOfTheFilledRows)
{
    // The whole table holds 332 float, 45 whole-number, 28 toggle and 210
    // choice rows; the winds' 202 rows bring 122, 32, 8 and 40 of them.
    int counts[4] = {};

    for (int i = 0; i < numFilledRows; ++i)
        ++counts[static_cast<int> (paramTable()[static_cast<size_t> (i)].kind)];

    // The four differences are 210, 13, 20 and 170, which add up to the 413 rows of the loop.
    EXPECT_EQ (counts[0], 332 - 122);
    EXPECT_EQ (counts[1], 45 - 32);
    EXPECT_EQ (counts[2], 28 - 8);
    EXPECT_EQ (counts[3], 210 - 40);
}

TEST (ParamTable, EveryFilledRowKeepsTheInvariantsOfItsKind)
{
    // A unit outside this list fails the check, so a row with a new unit needs an entry here as
    // well.
    const std::set<juce::String> units { "", "%", "st", "wave", "Hz", "oct", "ms", "s", "dB", "BPM", "ct" };
    const auto filled = filledRows();
    // This has to stop the test when it fails, because the next line reads entry 412 of the list.
    ASSERT_GE (filled.size(), static_cast<size_t> (numFilledRows));
    // As the list ascends, entry 412 can be 412 only if nothing before it is missing. With row 50
    // unfilled, the entry would be 413 or more.
    EXPECT_EQ (filled[numFilledRows - 1], numFilledRows - 1); // all of 0..412

    for (int i : filled)
    {
        const auto& row = paramTable()[static_cast<size_t> (i)];
        SCOPED_TRACE (testing::Message() << "row " << i << " (" << row.id << ")");

        // The test for an empty id is needed on its own, as containsOnly is also true for an empty
        // string.
        EXPECT_TRUE (row.id.isNotEmpty() && row.id.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
        EXPECT_TRUE (juce::CharacterFunctions::isLowerCase (row.id[0]));
        EXPECT_TRUE (row.name.isNotEmpty());
        // Comparing with its own capitals covers the accented letter too, which a check against A
        // to Z would reject.
        EXPECT_EQ (row.name, row.name.toUpperCase());
        EXPECT_EQ (units.count (row.unit), 1u);
        // The limits must differ, since a conversion to 0..1 divides by the span. It also means
        // that a choice row needs at least two choices.
        EXPECT_LT (row.minimum, row.maximum);
        EXPECT_GE (row.defaultValue, row.minimum);
        EXPECT_LE (row.defaultValue, row.maximum);

        switch (row.kind)
        {
            case ParamKind::Choice:
                EXPECT_EQ (row.minimum, 0.0f);
                // The value of a choice row is a position in its list, so the maximum has to move
                // with the list: adding a name without raising it would leave the last one out of
                // reach.
                EXPECT_EQ (row.maximum, static_cast<float> (row.choices.size() - 1));
                // Truncating changes any value with a fraction, so equality here means that the
                // default is a whole position.
                EXPECT_EQ (row.defaultValue, std::trunc (row.defaultValue));
                EXPECT_TRUE (row.unit.isEmpty());
                EXPECT_EQ (row.skewCentre, 0.0f);
                break;

            case ParamKind::Toggle:
                EXPECT_EQ (row.minimum, 0.0f);
                EXPECT_EQ (row.maximum, 1.0f);
                // Lying between the limits is not enough for a toggle, as 0.5 would pass the range
                // checks above.
                EXPECT_TRUE (row.defaultValue == 0.0f || row.defaultValue == 1.0f);
                EXPECT_TRUE (row.unit.isEmpty());
                EXPECT_EQ (row.skewCentre, 0.0f);
                EXPECT_TRUE (row.choices.isEmpty());
                break;

            // A whole-number row may carry a unit, such as st for the pitches, so the unit is left
            // unchecked here, unlike for choices and toggles.
            case ParamKind::Int:
                EXPECT_EQ (row.minimum, std::trunc (row.minimum));
                EXPECT_EQ (row.maximum, std::trunc (row.maximum));
                EXPECT_EQ (row.defaultValue, std::trunc (row.defaultValue));
                // skewForRow ignores a centre on this kind, so a value set here would have no
                // effect on the range.
                EXPECT_EQ (row.skewCentre, 0.0f);
                EXPECT_TRUE (row.choices.isEmpty());
                break;

            // The skew centre is left free, because one on or outside the limits is accepted and
            // simply gives a linear range.
            case ParamKind::Float:
                EXPECT_TRUE (row.choices.isEmpty());
                break;
        }
    }
}

TEST (ParamTable, IdsAndNamesAreUnique)
{
    // Ids and names are kept in separate sets, so a name may equal some id but not another name.
    // Row 323 is already called FEEDBACK, so the amount at 325 needs a name of its own, FB AMOUNT.
    std::set<juce::String> ids, names;

    for (int i : filledRows())
    {
        const auto& row = paramTable()[static_cast<size_t> (i)];
        EXPECT_TRUE (ids.insert (row.id).second) << "id " << row.id;
        EXPECT_TRUE (names.insert (row.name).second) << "name " << row.name;
    }
}

TEST (ParamTable, DestinationRowsTakeTheirChoicesFromTheDestinationTables)
{
    // The whole lists are compared, not just their sizes, because the stored choice number is used
    // as a row of these tables.
    const auto laneNames = laneDestinationNames();
    const auto lfoNames = buildDestinationNames();

    // These are the four lane destinations, seven rows apart, then those of envelope 3 and the
    // wheel, which share the lanes' table.
    for (int i : { 5, 12, 19, 26, 345, 353 })
        EXPECT_EQ (paramTable()[static_cast<size_t> (i)].choices, laneNames) << i;

    // The four LFO targets lie five rows apart and use the shorter list of 31, where CUTOFF is 0
    // and not 18.
    for (int i : { 392, 397, 402, 407 })
        EXPECT_EQ (paramTable()[static_cast<size_t> (i)].choices, lfoNames) << i;
}

// The winds' rows are copied in from the winds' own table: no row stays unfilled.
TEST (ParamTable, WindRowsAreCopiedIn)
{
    // An index enters the list once at most, so a size of 615 means that no row has an empty id.
    EXPECT_EQ (filledRows().size(), static_cast<size_t> (numParams));
}

TEST (ParamTable, DefaultSnapshot)
{
    // The fill value marks slots that the copy does not write, so a skipped row differs from its
    // default in the loop below.
    std::vector<float> snapshot (numParams, -99.0f);
    // The function gets a bare pointer and no size, so the caller has to provide room for
    // numParams floats.
    copyParamDefaults (snapshot.data());

    for (int i = 0; i < numParams; ++i)
        EXPECT_EQ (snapshot[static_cast<size_t> (i)], paramTable()[static_cast<size_t> (i)].defaultValue) << i;

    // Fixed numbers back up the loop, which compares with the table and would pass if a default in
    // the table itself had changed.
    EXPECT_EQ (snapshot[pidx::seqOn], 1.0f);
    EXPECT_EQ (snapshot[pidx::cutoff], 1400.0f);
    EXPECT_EQ (snapshot[pidx::wave4Pitch], -12.0f);
    EXPECT_EQ (snapshot[pidx::voiceMode], 6.0f);
    // The first row of a wind is its switch, which copyWindRows sets to 0 whatever the winds' own
    // table says.
    EXPECT_EQ (snapshot[pidx::windBase (0)], 0.0f);
}

//==============================================================================
TEST (RowMakers, MakeEachKind)
{
    // The arguments run minimum, maximum, default, unit, skew centre. The default and the centre
    // are both plain floats inside the range, so different values are used to show a swap.
    const auto f = makeFloatParam ("a", "A", -1.0f, 2.0f, 0.5f, "Hz", 0.25f);
    EXPECT_EQ (f.kind, ParamKind::Float);
    EXPECT_EQ (f.unit, "Hz");
    EXPECT_EQ (f.skewCentre, 0.25f);
    EXPECT_EQ (f.defaultValue, 0.5f);

    // The limits and default go in as whole numbers and are stored as floats, like those of the
    // other kinds.
    const auto n = makeIntParam ("b", "B", -3, 3, 1, "oct");
    EXPECT_EQ (n.kind, ParamKind::Int);
    EXPECT_EQ (n.minimum, -3.0f);
    EXPECT_EQ (n.maximum, 3.0f);
    EXPECT_EQ (n.defaultValue, 1.0f);
    EXPECT_EQ (n.skewCentre, 0.0f);
    EXPECT_EQ (n.unit, "oct");

    // Three names give a maximum of 2, so the default of 2 picks the last one, Z. The maximum is
    // worked out from the list and not passed in.
    const auto c = makeChoiceParam ("c", "C", { "X", "Y", "Z" }, 2);
    EXPECT_EQ (c.kind, ParamKind::Choice);
    EXPECT_EQ (c.maximum, 2.0f);
    EXPECT_EQ (c.defaultValue, 2.0f);
    EXPECT_TRUE (c.unit.isEmpty());
    EXPECT_EQ (c.choices[1], "Y");

    // The bool becomes a default of 1 or 0 on a range that is fixed at 0..1.
    const auto t = makeToggleParam ("d", "D", true);
    EXPECT_EQ (t.kind, ParamKind::Toggle);
    EXPECT_EQ (t.maximum, 1.0f);
    EXPECT_EQ (t.defaultValue, 1.0f);
}

TEST (RowMakers, UnitBytesAreLatin1)
{
    EXPECT_EQ (unitFromBytes ("ms"), "ms");
    EXPECT_EQ (unitFromBytes (""), "");
    // A null pointer counts as no unit and gives an empty string, the same as empty text.
    EXPECT_EQ (unitFromBytes (nullptr), "");

    // The literal is split because C is also a hex digit: written together, the escape would take
    // it in and no longer stand for a single byte.
    const auto degrees = unitFromBytes ("\xb0"
                                        "C"); // a Latin-1 degree sign
    EXPECT_EQ (degrees.length(), 2);
    EXPECT_EQ (degrees[0], static_cast<juce::juce_wchar> (0xB0));
    // Each input byte becomes one character, so 0xB0 turns into U+00B0, which takes two bytes once
    // written out as UTF-8.
    EXPECT_STREQ (degrees.toRawUTF8(), "\xc2\xb0"
                                       "C");
}

TEST (RowMakers, EnvelopeRowsFillFourSlotsInPlace)
{
    // Two spare rows, one on each side of the four to be filled, show whether the function writes
    // outside its slots.
    std::vector<ParamInfo> rows (6);
    // The 1 is the first slot and the text goes into ids and names as the envelope's number. The
    // last four are the defaults for attack, decay, sustain and release, so slots 1..4 must exist
    // before the call.
    addEnvelopeParams (rows, 1, "7", 5.0f, 6.0f, 0.7f, 8.0f);

    EXPECT_TRUE (rows[0].id.isEmpty());
    EXPECT_TRUE (rows[5].id.isEmpty());

    EXPECT_EQ (rows[1].id, "env7Attack");
    EXPECT_EQ (rows[1].name, "ENV 7 ATTACK");
    EXPECT_EQ (rows[1].minimum, 0.5f);
    // The attack has a lower minimum and centre than decay and release: 0.5 and 300 against 1 and
    // 400.
    EXPECT_EQ (rows[1].skewCentre, 300.0f);
    EXPECT_EQ (rows[1].defaultValue, 5.0f);

    EXPECT_EQ (rows[2].id, "env7Decay");
    EXPECT_EQ (rows[2].minimum, 1.0f);
    EXPECT_EQ (rows[2].skewCentre, 400.0f);

    EXPECT_EQ (rows[3].name, "ENV 7 SUSTAIN");
    // Sustain is a level and not a time, so it runs 0..1 in % while its three neighbours are in
    // ms.
    EXPECT_EQ (rows[3].unit, "%");
    EXPECT_EQ (rows[3].maximum, 1.0f);
    EXPECT_EQ (rows[3].defaultValue, 0.7f);

    EXPECT_EQ (rows[4].id, "env7Release");
    EXPECT_EQ (rows[4].unit, "ms");
    EXPECT_EQ (rows[4].maximum, 10000.0f);
    EXPECT_EQ (rows[4].defaultValue, 8.0f);
}

TEST (WindRowCopy, TakesRows0To201WholeAndTurnsTheWindsOff)
{
    // A stand-in for the winds' table: 227 rows, each recognisable by index.
    std::vector<ParamInfo> windRows;

    for (int k = 0; k < 227; ++k)
    {
        auto row = makeChoiceParam ("w" + juce::String (k), "W " + juce::String (k), { "A", "B", "C" }, 0);
        // The default is raised to 1 so that a switch forced to 0 can be told apart from a row
        // that was merely copied.
        row.defaultValue = 1.0f;
        windRows.push_back (row);
    }

    // One row differs in kind, range, unit and skew centre, so a copy that dropped any of these
    // fields would fail. It lands at 413 + 23 = 436.
    windRows[23] = makeFloatParam ("l1Cutoff", "NORTE CUTOFF", 20.0f, 20000.0f, 2400.0f, "Hz", 900.0f);

    // The rows must have their full size beforehand, because the copy writes into existing slots
    // and does not append.
    std::vector<ParamInfo> rows (numParams);
    // Row 412 is the last one before the winds, so a copy that starts one row early would
    // overwrite it.
    rows[412] = makeToggleParam ("keep", "KEEP", true);
    copyWindRows (rows, windRows);

    EXPECT_EQ (rows[412].id, "keep");

    // The 202 rows are 4 winds of 48 and 10 more after them.
    for (int k = 0; k < 202; ++k)
    {
        const auto& row = rows[static_cast<size_t> (413 + k)];
        const auto& wind = windRows[static_cast<size_t> (k)];
        // The switches are k = 0, 48, 96 and 144, which land at 413, 461, 509 and 557. The limit
        // of 192 is needed because 192 is also a multiple of 48 but lies past the last wind, so
        // its default is kept.
        const bool windOn = k < 192 && k % 48 == 0;

        EXPECT_EQ (row.id, wind.id);
        EXPECT_EQ (row.name, wind.name);
        EXPECT_EQ (row.unit, wind.unit);
        EXPECT_EQ (row.kind, wind.kind);
        EXPECT_EQ (row.minimum, wind.minimum);
        EXPECT_EQ (row.maximum, wind.maximum);
        EXPECT_EQ (row.skewCentre, wind.skewCentre);
        EXPECT_EQ (row.choices, wind.choices);
        EXPECT_EQ (row.defaultValue, windOn ? 0.0f : wind.defaultValue) << k;
    }

    // The winds' copies of shared rows (202..) are not taken.
    for (const auto& row : rows)
        EXPECT_FALSE (row.id == "w202" || row.id == "w226");

    // A short winds' table leaves the rows alone.
    std::vector<ParamInfo> untouched (numParams);
    // 201 is one row fewer than the copy needs. It then takes nothing at all, so the rows never
    // end up half filled.
    copyWindRows (untouched, std::vector<ParamInfo> (201));
    EXPECT_TRUE (untouched[413].id.isEmpty());
}

} // namespace
} // namespace vyra
