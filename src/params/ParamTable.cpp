/*
 * Builds the rows that describe the sound parameters and converts parameter values between plain
 * units and 0..1. Three builders write rows 0..412 by index into a vector that already has its
 * full size, and copyWindRows fills 413..614 from a second table. paramTable() runs that build
 * once and keeps the result; paramRanges() derives one range per row from it, so asking for a
 * range first also builds the table. The index conversions clamp the index, pick the cached range
 * and hand over to the range conversions, which clamp the value. The row makers at the end store
 * what they are given, and the skew is worked out later, when the ranges are made.
 */
#include "params/ParamTable.h"

#include "params/ModDestinations.h"
#include "params/ParamChoices.h"
#include "params/WindParamTable.h"

#include <cmath>

namespace vyra
{

namespace
{

using namespace choices;

// Needed for names with accented letters: juce::String's plain const char* constructor expects
// ASCII, so UTF-8 bytes must be marked as such to be read as one character.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// Turns a row or lane number into text that can be joined to a literal; "lane" + n with a bare int
// would be pointer arithmetic instead.
juce::String number (int n)
{
    return juce::String (n);
}

// Lane 1's step values repeat this pattern of sixteen; lanes 2..4 start flat at 0.
constexpr float lane1StepPattern[16] = { 0.0f, 0.55f, 0.25f, 0.85f, 0.1f, 0.6f, 0.35f, 1.0f,
                                         0.15f, 0.5f, 0.3f, 0.75f, 0.05f, 0.65f, 0.4f, 0.9f };

//==============================================================================
void buildLasVetas (std::vector<ParamInfo>& table)
{
    using namespace pidx;
    // Rows are assigned in place through this pointer, so the vector must already hold numParams
    // rows and must not be resized while the pointer is in use. The same holds for the other two
    // builders.
    auto* rows = table.data();

    rows[seqOn] = makeToggleParam ("seqOn", "SEQ", true);
    rows[trig] = makeChoiceParam ("trig", "TRIG", triggerModes(), 0);
    rows[scale] = makeChoiceParam ("scale", "SCALE", scales(), 1);
    rows[keyReset] = makeToggleParam ("keyReset", "KEY RESET", true);
    // The last argument is the skew centre. With a centre of 0 on a range that starts at 0,
    // skewForRow finds no centre strictly inside the range and the row stays linear.
    rows[swing] = makeFloatParam ("swing", "SWING", 0.0f, 0.75f, 0.0f, "%", 0.0f);

    const auto destinations = laneDestinationNames();
    // Looked up by name so that the default follows CUTOFF if the destination list is reordered. A
    // negative result becomes 0, which keeps the default a valid choice index.
    const int cutoffRow = juce::jmax (0, findLaneDestination ("CUTOFF"));

    // n counts from 1 because laneRow subtracts 1 itself: laneRow (2, lane::rate) is 5 + 7 + 3 =
    // 15, the same number as lane2Rate.
    for (int n = 1; n <= numLanes; ++n)
    {
        const auto id = "lane" + number (n);
        const auto name = "LANE " + number (n) + " ";
        const bool first = n == 1;

        rows[laneRow (n, lane::dest)] = makeChoiceParam (id + "Dest", name + "DEST", destinations, first ? cutoffRow : 0);
        rows[laneRow (n, lane::amount)] = makeFloatParam (id + "Amount", name + "AMOUNT", -1.0f, 1.0f, first ? 0.3f : 0.5f, "%", 0.0f);
        rows[laneRow (n, lane::length)] = makeIntParam (id + "Length", name + "LENGTH", 1, 32, 16, "");
        rows[laneRow (n, lane::rate)] = makeChoiceParam (id + "Rate", name + "RATE", noteLengths(), 4);
        rows[laneRow (n, lane::direction)] = makeChoiceParam (id + "Direction", name + "DIRECTION", directions(), 0);
        rows[laneRow (n, lane::mutate)] = makeFloatParam (id + "Mutate", name + "MUTATE", 0.0f, 1.0f, 0.0f, "%", 0.0f);
        rows[laneRow (n, lane::chance)] = makeFloatParam (id + "Chance", name + "CHANCE", 0.0f, 1.0f, 0.5f, "%", 0.0f);
    }

    // Fetched once before the loops, since stepActs() makes a new list on each call and 128 rows
    // use the same one.
    const auto acts = stepActs();

    for (int n = 1; n <= numLanes; ++n)
    {
        for (int k = 1; k <= stepsPerLane; ++k)
        {
            // Steps 17..32 repeat steps 1..16: step 18 gives 17 % 16 = 1, so it gets 0.55 like
            // step 2.
            const float value = n == 1 ? lane1StepPattern[(k - 1) % 16] : 0.0f;

            // Values and acts lie in two separate blocks, so the two rows written in one pass are
            // 128 apart: lane 2 step 1 has its value at 33 + 32 = 65 and its act at 161 + 32 =
            // 193.
            rows[stepValue (n, k)] = makeFloatParam ("l" + number (n) + "v" + number (k),
                                                     "LANE " + number (n) + " STEP " + number (k),
                                                     0.0f, 1.0f, value, "%", 0.0f);
            rows[stepAct (n, k)] = makeChoiceParam ("l" + number (n) + "a" + number (k),
                                                    "LANE " + number (n) + " ACT " + number (k),
                                                    acts, 0);
        }
    }
}

// Fills rows 289..354, from osc1Pitch to wheelAmount. A row added here would shift the indices
// behind it, which the static_asserts in ParamIndex.h tie together.
void buildVoice (std::vector<ParamInfo>& table)
{
    using namespace pidx;
    auto* rows = table.data();

    // OSC 1, OSC 2, SYNC, SLOP, NOISE
    rows[osc1Pitch] = makeIntParam ("osc1Pitch", "OSC 1 PITCH", -24, 24, 0, "st");
    rows[osc1Fine] = makeFloatParam ("osc1Fine", "OSC 1 FINE", -0.5f, 0.5f, 0.0f, "st", 0.0f);
    // A float row rather than a choice, so positions between the whole numbers 0, 1, 2 and 3 can
    // be held too.
    rows[osc1Wave] = makeFloatParam ("osc1Wave", "OSC 1 WAVE", 0.0f, 3.0f, 0.0f, "wave", 0.0f);
    rows[osc1Pw] = makeFloatParam ("osc1Pw", "PW 1", 0.05f, 0.95f, 0.5f, "%", 0.0f);
    rows[osc1Level] = makeFloatParam ("osc1Level", "LEVEL 1", 0.0f, 1.0f, 0.8f, "%", 0.0f);
    rows[osc2Pitch] = makeIntParam ("osc2Pitch", "OSC 2 PITCH", -24, 24, 0, "st");
    rows[osc2Fine] = makeFloatParam ("osc2Fine", "OSC 2 FINE", -0.5f, 0.5f, 0.07f, "st", 0.0f);
    rows[osc2Wave] = makeFloatParam ("osc2Wave", "OSC 2 WAVE", 0.0f, 3.0f, 0.0f, "wave", 0.0f);
    rows[osc2Pw] = makeFloatParam ("osc2Pw", "PW 2", 0.05f, 0.95f, 0.5f, "%", 0.0f);
    rows[osc2Level] = makeFloatParam ("osc2Level", "LEVEL 2", 0.0f, 1.0f, 0.8f, "%", 0.0f);
    rows[sync] = makeToggleParam ("sync", "SYNC", false);
    rows[slop] = makeFloatParam ("slop", "SLOP", 0.0f, 1.0f, 0.35f, "%", 0.0f);
    rows[noise] = makeFloatParam ("noise", "NOISE", 0.0f, 1.0f, 0.0f, "%", 0.0f);

    // WAVES
    rows[wavesOn] = makeToggleParam ("wavesOn", "WAVES", false);
    rows[wave3Pitch] = makeIntParam ("wave3Pitch", "WAVE 3 PITCH", -24, 24, 0, "st");
    rows[wave3Fine] = makeFloatParam ("wave3Fine", "WAVE 3 FINE", -0.5f, 0.5f, 0.0f, "st", 0.0f);
    rows[wave3Table] = makeChoiceParam ("wave3Table", "WAVE 3 TABLE", wavetables(), 0);
    rows[wave3Scan] = makeFloatParam ("wave3Scan", "SCAN 3", 0.0f, 1.0f, 0.3f, "%", 0.0f);
    rows[wave3Level] = makeFloatParam ("wave3Level", "LEVEL 3", 0.0f, 1.0f, 0.6f, "%", 0.0f);
    rows[wave4Pitch] = makeIntParam ("wave4Pitch", "WAVE 4 PITCH", -24, 24, -12, "st");
    rows[wave4Fine] = makeFloatParam ("wave4Fine", "WAVE 4 FINE", -0.5f, 0.5f, 0.0f, "st", 0.0f);
    rows[wave4Table] = makeChoiceParam ("wave4Table", "WAVE 4 TABLE", wavetables(), 1);
    rows[wave4Scan] = makeFloatParam ("wave4Scan", "SCAN 4", 0.0f, 1.0f, 0.5f, "%", 0.0f);
    rows[wave4Level] = makeFloatParam ("wave4Level", "LEVEL 4", 0.0f, 1.0f, 0.6f, "%", 0.0f);
    rows[ring] = makeFloatParam ("ring", "RING", 0.0f, 1.0f, 0.0f, "%", 0.0f);

    // FILTER
    rows[cutoff] = makeFloatParam ("cutoff", "CUTOFF", 20.0f, 16000.0f, 1400.0f, "Hz", 700.0f);
    rows[resonance] = makeFloatParam ("resonance", "RESONANCE", 0.0f, 1.0f, 0.2f, "%", 0.0f);
    rows[poles] = makeChoiceParam ("poles", "POLES", poleChoices(), 1);
    rows[filterDrive] = makeFloatParam ("filterDrive", "DRIVE", 0.0f, 1.0f, 0.3f, "%", 0.0f);
    rows[envAmount] = makeFloatParam ("envAmount", "ENV AMOUNT", -1.0f, 1.0f, 0.35f, "%", 0.0f);
    rows[keyTrack] = makeFloatParam ("keyTrack", "KEY", 0.0f, 1.0f, 0.5f, "%", 0.0f);
    rows[split] = makeFloatParam ("split", "SPLIT", -2.0f, 2.0f, 0.0f, "oct", 0.0f);
    // The centre of 150 Hz spreads out the low end: (150 - 20) / (2000 - 20) is about 0.0657,
    // which gives a skew near 0.2545, so 0.5 maps to 150 Hz instead of 1010 Hz. The default is the
    // minimum and therefore sits at 0.
    rows[highPass] = makeFloatParam ("highPass", "HIGH PASS", 20.0f, 2000.0f, 20.0f, "Hz", 150.0f);
    rows[velocity] = makeFloatParam ("velocity", "VELOCITY", 0.0f, 1.0f, 0.4f, "%", 0.0f);

    // FEEDBACK and HEAT
    rows[fbOn] = makeToggleParam ("fbOn", "FEEDBACK", false);
    rows[fbTune] = makeIntParam ("fbTune", "FB TUNE", -24, 24, 0, "st");
    rows[fbAmount] = makeFloatParam ("fbAmount", "FB AMOUNT", 0.0f, 1.0f, 0.5f, "%", 0.0f);
    rows[fbDamp] = makeFloatParam ("fbDamp", "FB DAMP", 0.0f, 1.0f, 0.4f, "%", 0.0f);
    rows[heatOn] = makeToggleParam ("heatOn", "HEAT", false);
    rows[heat] = makeFloatParam ("heat", "HEAT AMOUNT", 0.0f, 1.0f, 0.4f, "%", 0.0f);
    rows[escoria] = makeFloatParam ("escoria", "ESCORIA", 0.0f, 1.0f, 0.0f, "%", 0.0f);
    rows[bits] = makeFloatParam ("bits", "BITS", 0.0f, 1.0f, 0.0f, "%", 0.0f);
    rows[heatTone] = makeFloatParam ("heatTone", "HEAT TONE", 800.0f, 16000.0f, 7000.0f, "Hz", 4000.0f);

    // ENVELOPES
    addEnvelopeParams (table, env1Attack, "1", 2.0f, 450.0f, 0.35f, 300.0f);
    // Each call fills four consecutive rows from the index given, here 336..339, so attack, decay,
    // sustain and release must stay adjacent in ParamIndex.h.
    addEnvelopeParams (table, env2Attack, "2", 2.0f, 600.0f, 0.85f, 250.0f);
    rows[env3On] = makeToggleParam ("env3On", "ENV 3", false);
    // Starts at env3Attack (341) because envelope 3 has its switch in the row before, 340, unlike
    // envelopes 1 and 2.
    addEnvelopeParams (table, env3Attack, "3", 800.0f, 1500.0f, 0.5f, 1200.0f);
    rows[env3Dest] = makeChoiceParam ("env3Dest", "ENV 3 DEST", laneDestinationNames(),
                                      juce::jmax (0, findLaneDestination ("SCAN 3")));
    rows[env3Amount] = makeFloatParam ("env3Amount", "ENV 3 AMOUNT", -1.0f, 1.0f, 0.5f, "%", 0.0f);

    // VOICES
    rows[voiceMode] = makeChoiceParam ("voiceMode", "VOICES", voiceModes(), 6);
    rows[unison] = makeIntParam ("unison", "UNISON", 1, 4, 1, "");
    rows[detune] = makeFloatParam ("detune", "DETUNE", 0.0f, 1.0f, 0.25f, "%", 0.0f);
    // A centre at one eighth of the range gives a skew of 1/3, so the fraction is cubed on the way
    // back: 0.5 gives 250 ms and 0.25 gives 2000 * 0.015625 = 31.25 ms.
    rows[glide] = makeFloatParam ("glide", "GLIDE", 0.0f, 2000.0f, 0.0f, "ms", 250.0f);
    rows[bend] = makeIntParam ("bend", "BEND", 0, 12, 2, "st");
    rows[hold] = makeToggleParam ("hold", "HOLD", false);
    rows[wheelDest] = makeChoiceParam ("wheelDest", "WHEEL DEST", laneDestinationNames(),
                                       juce::jmax (0, findLaneDestination ("CUTOFF")));
    rows[wheelAmount] = makeFloatParam ("wheelAmount", "WHEEL AMOUNT", -1.0f, 1.0f, 0.5f, "%", 0.0f);
}

// Fills rows 355..412, the last ones before the winds' block that copyWindRows writes.
void buildEffectsAndPerformance (std::vector<ParamInfo>& table)
{
    using namespace pidx;
    auto* rows = table.data();

    // TAPS
    rows[tapsOn] = makeToggleParam ("tapsOn", "TAPS", false);
    rows[tap1Time] = makeChoiceParam ("tap1Time", "TAP 1 TIME", noteLengths(), 8);
    rows[tap2Time] = makeChoiceParam ("tap2Time", "TAP 2 TIME", noteLengths(), 10);
    rows[tap3Time] = makeChoiceParam ("tap3Time", "TAP 3 TIME", noteLengths(), 11);
    rows[tap1Level] = makeFloatParam ("tap1Level", "TAP 1", 0.0f, 1.0f, 0.55f, "%", 0.0f);
    rows[tap2Level] = makeFloatParam ("tap2Level", "TAP 2", 0.0f, 1.0f, 0.4f, "%", 0.0f);
    rows[tap3Level] = makeFloatParam ("tap3Level", "TAP 3", 0.0f, 1.0f, 0.3f, "%", 0.0f);
    // Stops at 0.95, while the echo's feedback row below goes up to 1.0.
    rows[tapsFeedback] = makeFloatParam ("tapsFeedback", "TAPS FEEDBACK", 0.0f, 0.95f, 0.3f, "%", 0.0f);
    rows[tapsTone] = makeFloatParam ("tapsTone", "TAPS TONE", 400.0f, 16000.0f, 3500.0f, "Hz", 3000.0f);

    // ECHO and SPACE
    rows[echoOn] = makeToggleParam ("echoOn", "ECHO", false);
    rows[echoType] = makeChoiceParam ("echoType", "ECHO TYPE", echoTypes(), 0);
    rows[echoTime] = makeChoiceParam ("echoTime", "ECHO TIME", noteLengths(), 8);
    rows[echoFeedback] = makeFloatParam ("echoFeedback", "ECHO FEEDBACK", 0.0f, 1.0f, 0.45f, "%", 0.0f);
    rows[echoLevel] = makeFloatParam ("echoLevel", "ECHO LEVEL", 0.0f, 1.0f, 0.3f, "%", 0.0f);
    rows[spaceOn] = makeToggleParam ("spaceOn", "SPACE", false);
    rows[spaceType] = makeChoiceParam ("spaceType", "SPACE TYPE", spaceTypes(), 0);
    rows[spaceSize] = makeFloatParam ("spaceSize", "SPACE SIZE", 0.0f, 1.0f, 0.6f, "%", 0.0f);
    rows[spaceDecay] = makeFloatParam ("spaceDecay", "SPACE DECAY", 0.2f, 30.0f, 4.0f, "s", 3.0f);
    rows[spaceLevel] = makeFloatParam ("spaceLevel", "SPACE LEVEL", 0.0f, 1.0f, 0.3f, "%", 0.0f);

    // SPREAD, WIDTH, OUT, MIX LOCK
    rows[spread] = makeFloatParam ("spread", "SPREAD", 0.0f, 1.0f, 0.5f, "%", 0.0f);
    // The centre of 0 equals the minimum, so the row is linear and the default of 1.0 sits at
    // exactly 0.5.
    rows[width] = makeFloatParam ("width", "WIDTH", 0.0f, 2.0f, 1.0f, "%", 0.0f);
    // Here 0 is a real centre, because it lies strictly inside -24..12. The ratio 24 / 36 gives a
    // skew of about 1.71, which puts 0 dB at 0.5. On the rows that run evenly either side of 0,
    // such as -1..1, the same rule gives a ratio of 0.5 and a skew of 1.
    rows[output] = makeFloatParam ("output", "OUT", -24.0f, 12.0f, 0.0f, "dB", 0.0f);
    rows[mixLock] = makeToggleParam ("mixLock", "MIX LOCK", false);

    // VAIVÉN and TEMPO
    // clang-format off
    rows[vaivenOn] = makeToggleParam ("vaivenOn", utf8 ("VAIV\xc3\x89" "N"), false);
    // The bytes C3 89 are the UTF-8 form of É, hence the utf8() call; the ids stay plain ASCII.
    rows[vaivenPos] = makeFloatParam ("vaivenPos", utf8 ("VAIV\xc3\x89" "N POSITION"), 0.0f, 1.0f, 0.0f, "", 0.0f);
    // clang-format on
    rows[vaivenRoute] = makeChoiceParam ("vaivenRoute", "ROUTE", routes(), 0);
    rows[vaivenTide] = makeToggleParam ("vaivenTide", "TIDE", false);
    rows[vaivenTideRate] = makeChoiceParam ("vaivenTideRate", "TIDE RATE", tideRates(), 4);
    rows[vaivenTideShape] = makeChoiceParam ("vaivenTideShape", "TIDE SHAPE", tideShapes(), 0);
    rows[vaivenCrossing] = makeChoiceParam ("vaivenCrossing", "CROSSING", crossings(), 4);
    rows[vaivenPad] = makeToggleParam ("vaivenPad", "PAD", false);
    rows[vaivenPadX] = makeFloatParam ("vaivenPadX", "PAD X", 0.0f, 1.0f, 0.0f, "", 0.0f);
    rows[vaivenPadY] = makeFloatParam ("vaivenPadY", "PAD Y", 0.0f, 1.0f, 0.0f, "", 0.0f);
    // Centre and default are both 110, so the default tempo sits in the middle of 0..1.
    rows[tempo] = makeFloatParam ("tempo", "TEMPO", 40.0f, 240.0f, 110.0f, "BPM", 110.0f);

    // The four LFOs differ only in the defaults of WAVE, RATE and TARGET.
    constexpr int waveDefaults[numLfos] = { 0, 1, 6, 5 };     // SINE, TRIANGLE, DRIFT, RANDOM
    constexpr int rateDefaults[numLfos] = { 8, 9, 7, 3 };     // 2 BARS, 4 BARS, 1 BAR, 1/8
    // These are fixed positions in the list from buildDestinationNames(), not lookups by name as
    // for the lanes. If that list is reordered, or the wave and rate lists above, the numbers must
    // be changed with it.
    constexpr int targetDefaults[numLfos] = { 0, 11, 15, 1 }; // CUTOFF, SCAN 3, FEEDBACK, RESONANCE

    for (int n = 1; n <= numLfos; ++n)
    {
        // The name has no trailing space, unlike the lanes' prefix, because the on switch is shown
        // as plain "LFO 1"; the other rows add their own space.
        const auto id = "lfo" + number (n);
        const auto name = "LFO " + number (n);

        rows[lfoRow (n, lfo::on)] = makeToggleParam (id + "On", name, false);
        rows[lfoRow (n, lfo::wave)] = makeChoiceParam (id + "Wave", name + " WAVE", lfoWaves(), waveDefaults[n - 1]);
        rows[lfoRow (n, lfo::rate)] = makeChoiceParam (id + "Rate", name + " RATE", lfoRates(), rateDefaults[n - 1]);
        rows[lfoRow (n, lfo::target)] = makeChoiceParam (id + "Target", name + " TARGET", buildDestinationNames(),
                                                         targetDefaults[n - 1]);
        rows[lfoRow (n, lfo::depth)] = makeFloatParam (id + "Depth", name + " DEPTH", -1.0f, 1.0f, 0.3f, "%", 0.0f);
    }

    // THE TALVEN's on switch, level and key range
    rows[talvenOn] = makeToggleParam ("talvenOn", "TALVEN", true);
    // The range reaches past 1, so the default of 1.0 sits at 1 / 1.25 = 0.8.
    rows[talvenLevel] = makeFloatParam ("talvenLevel", "TALVEN LEVEL", 0.0f, 1.25f, 1.0f, "%", 0.0f);
    rows[talvenKeyLow] = makeIntParam ("talvenKeyLow", "TALVEN KEY LOW", 0, 127, 0, "");
    rows[talvenKeyHigh] = makeIntParam ("talvenKeyHigh", "TALVEN KEY HIGH", 0, 127, 127, "");
}

std::vector<ParamInfo> buildParamTable()
{
    // All rows exist in their unfilled state before the builders run, because those write by index
    // and do not append. The builders touch separate rows, so their order does not affect the
    // result.
    std::vector<ParamInfo> rows (static_cast<size_t> (numParams));

    buildLasVetas (rows);
    buildVoice (rows);
    buildEffectsAndPerformance (rows);

    // Rows 413..614 (the four winds, the macros and the morph sources) are taken
    // from the winds' own table.
    copyWindRows (rows, windParamTable());

    return rows;
}

// Turns any int into a usable row number: -3 becomes 0 and 700 becomes 614. An index outside the
// table thus addresses the first or last row rather than failing.
int clampIndex (int index) noexcept
{
    return index < 0 ? 0 : (index >= numParams ? numParams - 1 : index);
}

} // namespace

//==============================================================================
const std::vector<ParamInfo>& paramTable()
{
    // Code that runs during this build must not call paramTable() or paramRanges(): entering the
    // initialisation of a function-local static again from within itself is undefined behaviour.
    static const std::vector<ParamInfo> table = buildParamTable();
    return table;
}

const std::vector<juce::NormalisableRange<float>>& paramRanges()
{
    static const std::vector<juce::NormalisableRange<float>> ranges = makeParamRanges (paramTable());
    return ranges;
}

float skewForRow (const ParamInfo& row) noexcept
{
    // The strict comparisons keep the ratio between 0 and 1, so its logarithm is finite and
    // negative and the skew positive. The constant is ln 2, which makes ratio ^ skew equal 0.5 at
    // the centre. For CUTOFF, 680 / 15980 is about 0.0426 and the skew about 0.22, so 700 Hz lands
    // on 0.5.
    if (row.kind == ParamKind::Float && row.minimum < row.skewCentre && row.skewCentre < row.maximum)
        return -0.6931472f / std::log ((row.skewCentre - row.minimum) / (row.maximum - row.minimum));

    // A skew of 1 means linear. Int, toggle and choice rows end here whatever their centre, as do
    // float rows whose centre is on or outside an end of the range.
    return 1.0f;
}

juce::NormalisableRange<float> makeParamRange (const ParamInfo& row)
{
    // The interval of 0 turns snapping off, even for whole-number rows, and the final false
    // applies the skew from the minimum upwards instead of symmetrically about the middle.
    return juce::NormalisableRange<float> (row.minimum, row.maximum, 0.0f, skewForRow (row), false);
}

std::vector<juce::NormalisableRange<float>> makeParamRanges (const std::vector<ParamInfo>& rows)
{
    std::vector<juce::NormalisableRange<float>> ranges;
    ranges.reserve (rows.size());

    for (const auto& row : rows)
        ranges.push_back (makeParamRange (row));

    return ranges;
}

// Written so that a NaN falls to the low end instead of passing through.
static float clampTo (float value, float low, float high) noexcept
{
    // Every comparison with NaN is false, so testing value > low first sends NaN to low. Testing
    // value < low first would let it through.
    return value > low ? (value < high ? value : high) : low;
}

float rangeToNormalised (const juce::NormalisableRange<float>& range, float value) noexcept
{
    // Clamping comes first so that the proportion raised to the skew stays within 0..1; a negative
    // base with a fractional exponent has no real result.
    return range.convertTo0to1 (clampTo (value, range.start, range.end));
}

float rangeFromNormalised (const juce::NormalisableRange<float>& range, float normalised) noexcept
{
    return range.convertFrom0to1 (clampTo (normalised, 0.0f, 1.0f));
}

float toNormalised (int index, float value)
{
    // The index is clamped before the cast, since a negative int would turn into a huge size_t.
    return rangeToNormalised (paramRanges()[static_cast<size_t> (clampIndex (index))], value);
}

float fromNormalised (int index, float normalised)
{
    // For BEND, 0..12, a fraction of 0.5 gives 6 but 0.3 gives 3.6; rounding is left to the
    // caller.
    return rangeFromNormalised (paramRanges()[static_cast<size_t> (clampIndex (index))], normalised);
}

void copyParamDefaults (float* destination)
{
    // The first call in the program may build the whole table here. The destination must have room
    // for numParams floats; the loop stays inside it because the table is built with exactly that
    // many rows.
    const auto& table = paramTable();

    std::fill (destination, destination + numParams, 0.0f);

    for (size_t i = 0; i < table.size(); ++i)
        destination[i] = table[i].defaultValue;
}

//==============================================================================
juce::String unitFromBytes (const char* unit)
{
    juce::String text;

    // A null pointer gives an empty unit, the same as an empty text.
    if (unit != nullptr)
        for (auto* p = unit; *p != 0; ++p)
            text += juce::String::charToString (static_cast<juce::juce_wchar> (static_cast<unsigned char> (*p)));

    return text;
}

ParamInfo makeFloatParam (const juce::String& id, const juce::String& name,
                          float minimum, float maximum, float defaultValue,
                          const char* unit, float skewCentre)
{
    ParamInfo row;
    row.id = id;
    row.name = name;
    row.unit = unitFromBytes (unit);
    row.kind = ParamKind::Float;
    row.minimum = minimum;
    row.maximum = maximum;
    row.defaultValue = defaultValue;
    // Kept as given and not checked here; skewForRow decides whether the centre takes effect.
    row.skewCentre = skewCentre;
    return row;
}

ParamInfo makeIntParam (const juce::String& id, const juce::String& name,
                        int minimum, int maximum, int defaultValue, const char* unit)
{
    ParamInfo row;
    row.id = id;
    row.name = name;
    row.unit = unitFromBytes (unit);
    row.kind = ParamKind::Int;
    // Whole numbers of this size are exact in a float. The skew centre keeps its default of 0,
    // which has no effect because skewForRow tests the kind first, even for a range such as
    // -24..24.
    row.minimum = static_cast<float> (minimum);
    row.maximum = static_cast<float> (maximum);
    row.defaultValue = static_cast<float> (defaultValue);
    return row;
}

ParamInfo makeChoiceParam (const juce::String& id, const juce::String& name,
                           const juce::StringArray& choices, int defaultIndex)
{
    // At least two choices are needed, because a single one would give the empty range 0..0 and a
    // division by zero in the conversion. The check is active in debug builds.
    jassert (choices.size() >= 2 && juce::isPositiveAndBelow (defaultIndex, choices.size()));

    ParamInfo row;
    row.id = id;
    row.name = name;
    row.kind = ParamKind::Choice;
    row.minimum = 0.0f;
    // The maximum is the last index, so the position in 0..1 depends on the length of the list:
    // index 1 is at 0.5 among three choices but at 0.25 among five. Adding a choice moves the
    // existing ones.
    row.maximum = static_cast<float> (choices.size() - 1);
    row.defaultValue = static_cast<float> (defaultIndex);
    row.choices = choices;
    return row;
}

ParamInfo makeToggleParam (const juce::String& id, const juce::String& name, bool defaultOn)
{
    ParamInfo row;
    row.id = id;
    row.name = name;
    row.kind = ParamKind::Toggle;
    row.minimum = 0.0f;
    row.maximum = 1.0f;
    row.defaultValue = defaultOn ? 1.0f : 0.0f;
    return row;
}

void addEnvelopeParams (std::vector<ParamInfo>& rows, int firstIndex, const juce::String& number,
                        float attack, float decay, float sustain, float release)
{
    // The last row written is firstIndex + 3, so firstIndex + 4 may equal the size but not exceed
    // it. Callers must keep to this, as the check is compiled out of release builds.
    jassert (firstIndex >= 0 && static_cast<size_t> (firstIndex) + 4 <= rows.size());

    const auto id = "env" + number;
    const auto name = "ENV " + number;
    auto* row = rows.data() + firstIndex;

    // The centres give the short times most of the travel: half way is 300 ms for attack and 400
    // ms for decay and release, although the ranges run to 10000 ms. Sustain is linear.
    row[0] = makeFloatParam (id + "Attack", name + " ATTACK", 0.5f, 10000.0f, attack, "ms", 300.0f);
    row[1] = makeFloatParam (id + "Decay", name + " DECAY", 1.0f, 10000.0f, decay, "ms", 400.0f);
    row[2] = makeFloatParam (id + "Sustain", name + " SUSTAIN", 0.0f, 1.0f, sustain, "%", 0.0f);
    row[3] = makeFloatParam (id + "Release", name + " RELEASE", 1.0f, 10000.0f, release, "ms", 400.0f);
}

void copyWindRows (std::vector<ParamInfo>& rows, const std::vector<ParamInfo>& windRows)
{
    constexpr int copiedRows = numParams - pidx::firstWindRow; // 202: the winds, macros and morph sources

    jassert (rows.size() == static_cast<size_t> (numParams));

    // Repeats the size check for release builds, where jassert does nothing. After this return,
    // rows 413..614 keep the state they had on entry.
    if (windRows.size() < static_cast<size_t> (copiedRows) || rows.size() != static_cast<size_t> (numParams))
        return;

    for (int k = 0; k < copiedRows; ++k)
    {
        auto& row = rows[static_cast<size_t> (pidx::firstWindRow + k)];
        // Copies the whole row, so the ON default must be changed after this and not before. The
        // test below finds the switches at k = 0, 48, 96 and 144. Its upper bound of 192 matters:
        // k = 192 is macro1 (row 605), and 192 % 48 is also 0, so without the bound that row's
        // default would be cleared as well.
        row = windRows[static_cast<size_t> (k)];

        // The winds' table starts NORTE on; a fresh sound starts with every wind off.
        if (k < pidx::numWinds * pidx::rowsPerWind && k % pidx::rowsPerWind == pidx::wind::on)
            row.defaultValue = 0.0f;
    }
}

} // namespace vyra
