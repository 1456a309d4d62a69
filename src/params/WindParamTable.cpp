/*
 * Builds the winds' 227 parameter rows and converts values through their ranges.
 * buildWindParamRows makes one default patch and a full-size vector, then three fillers write
 * disjoint slices of it by index: the winds' rows, the macros with the morph sources, and the
 * shared rows. A row bound to a module knob takes its range, kind and default from the catalogue
 * and the patch, while the other rows are spelled out by hand. windParamTable keeps the result for
 * the life of the program, windParamRanges is derived from it, and the two conversions index those
 * ranges after clamping the row.
 */
#include "params/WindParamTable.h"

#include "params/ParamChoices.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/StartingPatch.h"

namespace vyra
{

namespace
{

// Decodes the bytes as UTF-8. juce::String's plain const char* constructor is meant for ASCII, so
// a name with an accented letter has to come through here.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

const juce::StringArray& windNames()
{
    // A function-local static is built once, on the first call, and the language makes that safe
    // when several threads arrive together. The order is the wind index, so NORTE is wind 0 and
    // its ids start with "l1".
    static const juce::StringArray names { "NORTE", "SUR", "ORIENTE", "PONIENTE" };
    return names;
}

/** Fills the fields of a bound row that come from its module: the catalogue
    knob's range, centre, unit and kind, and the starting patch's value. */
void takeKnob (ParamInfo& row, const tessarin::RackModule& module, int knob)
{
    // The type is clamped once and reused below, so the knob's spec and its choice list come from
    // the same module type.
    const int type = tessarin::clampModuleType (module.type);
    const auto& spec = tessarin::moduleParamSpec (type, knob);

    row.unit = unitFromBytes (spec.unit);
    row.minimum = spec.minimum;
    row.maximum = spec.maximum;
    row.skewCentre = spec.centre;
    // The default comes from the patch and not from the catalogue, so an untouched row agrees with
    // the sound the wind starts from. The values are indexed directly, hence the clamp on the
    // knob.
    row.defaultValue = module.values[static_cast<size_t> (tessarin::clampModuleParam (knob))];

    // The catalogue's kinds map onto the table's kinds. A choice is the one case that also needs
    // its texts, which depend on both the module type and the knob.
    switch (spec.kind)
    {
        case tessarin::ModuleParamKind::choice:
            row.kind = ParamKind::Choice;
            row.choices = tessarin::moduleParamChoices (type, knob);
            break;

        case tessarin::ModuleParamKind::toggle: row.kind = ParamKind::Toggle; break;
        // OSC WAVE names its values by the OSC MODE, so the row stays a plain number.
        case tessarin::ModuleParamKind::wholeNumber: row.kind = ParamKind::Int; break;
        // A kind not named above becomes a continuous row, which includes a kind added to the
        // catalogue later without a case here.
        default: row.kind = ParamKind::Float; break;
    }
}

/** Row k of wind w, bound to a knob of the starting patch `patch`. */
void makeWindRow (std::vector<ParamInfo>& rows, const tessarin::Patch& patch,
                  int w, int k, const char* idSuffix, const char* nameSuffix)
{
    ParamInfo row;
    // Ids count the winds from 1 although w counts from 0: w = 0 with the suffix "OscMode" gives
    // the id "l1OscMode" and the name "NORTE OSC MODE".
    row.id = "l" + juce::String (w + 1) + idSuffix;
    row.name = windNames()[w] + " " + nameSuffix;

    // The binding names a module by its role, not by its position, so this lookup does not depend
    // on the order of the modules in the patch.
    const auto binding = windKnobBinding (k);
    const auto* module = patch.findModuleWithRole (binding.role);
    jassert (binding.isBound() && module != nullptr); // the starting patch holds one module per role

    // jassert does nothing in a release build, so the condition is tested again before the pointer
    // is used. When it fails, the row is still stored with its id and name, and its other fields
    // keep ParamInfo's initial values.
    if (binding.isBound() && module != nullptr)
        takeKnob (row, *module, binding.param);

    // The slot is 48 * w + k, so w = 3 and k = 42 give row 186. Only w is clamped; k must already
    // lie in 0..47, since a larger one would land in the next wind's rows or beyond.
    rows[static_cast<size_t> (pidx::rowsPerWind * juce::jlimit (0, pidx::numWinds - 1, w) + k)] = std::move (row);
}

/** The 48 rows of wind w. */
void makeWindRows (std::vector<ParamInfo>& rows, const tessarin::Patch& patch, int w)
{
    using namespace pidx::wind;

    // The same prefixes that makeWindRow builds for the bound rows. The two places must stay in
    // step, or one wind's ids would follow two patterns.
    const auto id = "l" + juce::String (w + 1);
    const auto name = windNames()[w] + " ";
    // Points at this wind's first row, so the row constants of pidx::wind index it directly. The
    // vector must already have its full size and must not grow while r is in use, because a
    // reallocation would leave r dangling. makeWindRow only assigns to existing slots, so mixing
    // the two is fine.
    auto* r = rows.data() + pidx::rowsPerWind * w;

    // Shorthand for the rows driven by a module knob. The assertion catches a row listed here that
    // has no entry in windKnobBindings; such a row would otherwise get a name but no range from
    // the catalogue.
    const auto bound = [&] (int k, const char* idSuffix, const char* nameSuffix) {
        jassert (windKnobBinding (k).isBound());
        makeWindRow (rows, patch, w, k, idSuffix, nameSuffix);
    };

    // Only wind 0 starts switched on. This is the one default among the hand-written rows that
    // differs from wind to wind.
    r[on] = makeToggleParam (id + "On", name + "ON", w == 0);
    r[level] = makeFloatParam (id + "Level", name + "LEVEL", 0.0f, 1.0f, 0.8f, "", 0.0f);
    r[pan] = makeFloatParam (id + "Pan", name + "PAN", -1.0f, 1.0f, 0.0f, "", 0.0f);
    r[octave] = makeIntParam (id + "Octave", name + "OCTAVE", -3, 3, 0, "oct");
    r[keyLow] = makeIntParam (id + "KeyLow", name + "KEY LOW", 0, 127, 0, "");
    r[keyHigh] = makeIntParam (id + "KeyHigh", name + "KEY HIGH", 0, 127, 127, "");
    // A choice row's value is the index into its list, here 0 for POLY. Reordering the texts, or
    // inserting one before the end, changes what an already stored index means.
    r[voiceMode] = makeWindChoiceRow (id + "VoiceMode", name + "VOICE", { "POLY", "MONO", "LEGATO" }, 0);
    r[voices] = makeIntParam (id + "Voices", name + "VOICES", 1, 16, 8, "");
    r[unison] = makeIntParam (id + "Unison", name + "UNISON", 1, 4, 1, "");
    r[uniDetune] = makeFloatParam (id + "UniDetune", name + "UNISON DETUNE", 0.0f, 1.0f, 0.25f, "", 0.0f);
    // The numbers are minimum, maximum and default, and after the unit comes the skew centre. With
    // a centre of 250 the middle of the travel reads 250 ms, where a linear row would read 1000
    // ms, which leaves more room for short glides.
    r[glide] = makeFloatParam (id + "Glide", name + "GLIDE", 0.0f, 2000.0f, 0.0f, "ms", 250.0f);
    r[bend] = makeIntParam (id + "Bend", name + "BEND", 0, 24, 2, "st");

    // From here the rows give only an id and a name; range, unit, kind, choices and default come
    // through takeKnob. The row constants decide the slot and the knob: oscMode + p is knob p of
    // the oscillator module, so oscMode is knob 0 and oscLevel is knob 7.
    bound (oscMode, "OscMode", "OSC MODE");
    bound (oscWave, "OscWave", "OSC WAVE");
    bound (oscPitch, "OscPitch", "OSC PITCH");
    bound (oscFine, "OscFine", "OSC FINE");
    bound (oscShape, "OscShape", "OSC SHAPE");
    bound (oscDetune, "OscDetune", "OSC DETUNE");
    bound (oscMod, "OscMod", "OSC MOD");
    bound (oscLevel, "OscLevel", "OSC LEVEL");
    bound (noiseColour, "NoiseColour", "NOISE COLOUR");
    bound (noiseLevel, "NoiseLevel", "NOISE");
    bound (fltType, "FltType", "FILTER TYPE");
    bound (cutoff, "Cutoff", "CUTOFF");
    bound (res, "Res", "RESONANCE");
    bound (fltDrive, "FltDrive", "FILTER DRIVE");
    bound (fltEnv, "FltEnv", "FILTER ENV");
    bound (fltKey, "FltKey", "FILTER KEY");
    bound (fltVel, "FltVel", "FILTER VEL");
    // The four filter envelope rows must stay consecutive, because windKnobBindings maps
    // filterAttack + p to knob p for p = 0..3. The amp envelope works the same way with five rows,
    // AMP VEL being its knob 4.
    bound (filterAttack, "FA", "FILTER ATTACK");
    bound (filterDecay, "FD", "FILTER DECAY");
    bound (filterSustain, "FS", "FILTER SUSTAIN");
    bound (filterRelease, "FR", "FILTER RELEASE");
    bound (ampAttack, "AA", "AMP ATTACK");
    bound (ampDecay, "AD", "AMP DECAY");
    bound (ampSustain, "AS", "AMP SUSTAIN");
    bound (ampRelease, "AR", "AMP RELEASE");
    bound (ampVel, "AVel", "AMP VEL");
    bound (lfoWave, "LfoWave", "LFO WAVE");
    bound (lfoRate, "LfoRate", "LFO RATE");
    bound (lfoSync, "LfoSync", "LFO SYNC");

    // This row lies between two knob rows but belongs to the wind itself, so it is written out
    // here. That is why LFO SYNC is knob 2 and LFO AMOUNT is knob 3 although their rows are not
    // adjacent. The default index 1 selects PITCH.
    r[lfoDest] = makeWindChoiceRow (id + "LfoDest", name + "LFO DEST",
                                    { "OFF", "PITCH", "CUTOFF", "SHAPE", "AMP", "PAN" }, 1);
    bound (lfoAmount, "LfoAmount", "LFO AMOUNT");

    r[arpOn] = makeToggleParam (id + "ArpOn", name + "ARP", false);
    r[arpMode] = makeWindChoiceRow (id + "ArpMode", name + "ARP MODE", { "UP", "DOWN", "UP DOWN", "RANDOM", "AS PLAYED" }, 0);
    // Default index 3 is "1/16", counting from 0 and including the triplet entries.
    r[arpRate] = makeWindChoiceRow (id + "ArpRate", name + "ARP RATE", { "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32" }, 3);
    r[arpOct] = makeIntParam (id + "ArpOct", name + "ARP OCTAVES", 1, 4, 1, "");
    // The range starts at 0.05 and not at 0, so the gate cannot be set to zero length.
    r[arpGate] = makeFloatParam (id + "ArpGate", name + "ARP GATE", 0.05f, 1.0f, 0.5f, "", 0.0f);
}

/** Rows 192..201: the macros and morph sources every wind shares. */
void makeMacroAndMorphRows (std::vector<ParamInfo>& rows)
{
    // The first row after the four winds: 4 * 48 = 192.
    auto* r = rows.data() + pidx::numWinds * pidx::rowsPerWind;

    r[0] = makeFloatParam ("macro1", "MACRO 1", 0.0f, 1.0f, 0.0f, "", 0.0f);
    r[1] = makeFloatParam ("macro2", "MACRO 2", 0.0f, 1.0f, 0.0f, "", 0.0f);

    // The list has as many entries as there are morph rows. The defaults below run from 0 to
    // numMorphSources - 1, so raising that count needs more entries here.
    const juce::StringArray sources { "WHEEL", "VELOCITY", "PRESSURE", "EXPRESSION", "MACRO 1", "MACRO 2", "KEY", "SUSTAIN" };

    // n counts from 1 for the ids and names, so the slot is 1 + n and the default is n - 1. MORPH
    // 1 goes to r[2], row 194, and starts on WHEEL; MORPH 8 goes to r[9], row 201, and starts on
    // SUSTAIN. Each morph therefore begins with a source of its own.
    for (int n = 1; n <= pidx::numMorphSources; ++n)
        r[1 + n] = makeWindChoiceRow ("morph" + juce::String (n) + "Source",
                                      "MORPH " + juce::String (n) + " SOURCE", sources, n - 1);
}

/** Rows 202..226: the winds' own copies of the shared performance and effect
    rows. They leave out the "%" unit and start SPACE on, shorter and quieter
    than the main table does. */
void makeSharedRows (std::vector<ParamInfo>& rows)
{
    // The order below is fixed by windRowParamIndex, which works out the main table's index from
    // the position. r[2] is row 204 and stands for parameter 364, r[11] is row 213 for 373, and
    // r[12] is row 214 for 375. Moving a row here without changing that function would tie it to
    // another parameter.
    auto* r = rows.data() + windSharedRowBase;

    r[0] = makeToggleParam ("hold", "HOLD", false);
    // The centre equals the default, so the middle of the travel is 110 BPM, where a linear
    // 40..240 row would have 140.
    r[1] = makeFloatParam ("tempo", "TEMPO", 40.0f, 240.0f, 110.0f, "BPM", 110.0f);
    r[2] = makeToggleParam ("echoOn", "ECHO", false);
    r[3] = makeWindChoiceRow ("echoType", "ECHO TYPE", choices::echoTypes(), 0);
    // The defaults of these choice rows are positions in lists kept elsewhere, so reordering
    // noteLengths or its neighbours moves the default without any change here.
    r[4] = makeWindChoiceRow ("echoTime", "ECHO TIME", choices::noteLengths(), 8);
    r[5] = makeFloatParam ("echoFeedback", "ECHO FEEDBACK", 0.0f, 1.0f, 0.45f, "", 0.0f);
    r[6] = makeFloatParam ("echoLevel", "ECHO LEVEL", 0.0f, 1.0f, 0.3f, "", 0.0f);
    r[7] = makeToggleParam ("spaceOn", "SPACE", true);
    r[8] = makeWindChoiceRow ("spaceType", "SPACE TYPE", choices::spaceTypes(), 0);
    r[9] = makeFloatParam ("spaceSize", "SPACE SIZE", 0.0f, 1.0f, 0.6f, "", 0.0f);
    // With the centre at 3 s, half the travel covers 0.2..3 s and the other half 3..30 s. A linear
    // row would put 15.1 s in the middle.
    r[10] = makeFloatParam ("spaceDecay", "SPACE DECAY", 0.2f, 30.0f, 3.0f, "s", 3.0f);
    r[11] = makeFloatParam ("spaceLevel", "SPACE LEVEL", 0.0f, 1.0f, 0.2f, "", 0.0f);
    r[12] = makeFloatParam ("width", "WIDTH", 0.0f, 2.0f, 1.0f, "", 0.0f);
    r[13] = makeFloatParam ("output", "OUT", -24.0f, 12.0f, 0.0f, "dB", 0.0f);
    r[14] = makeToggleParam ("mixLock", "MIX LOCK", false);
    // The bytes C3 89 are the UTF-8 form of the letter É. A hex escape takes in every hex digit
    // that follows it; the N after it is not one, so the escape ends where it should. A following
    // letter from A to F would need the literal split in two.
    r[15] = makeToggleParam ("vaivenOn", utf8 ("VAIV\xc3\x89N"), false);
    r[16] = makeFloatParam ("vaivenPos", utf8 ("VAIV\xc3\x89N POSITION"), 0.0f, 1.0f, 0.0f, "", 0.0f);
    r[17] = makeWindChoiceRow ("vaivenRoute", "ROUTE", choices::routes(), 0);
    r[18] = makeToggleParam ("vaivenTide", "TIDE", false);
    r[19] = makeWindChoiceRow ("vaivenTideRate", "TIDE RATE", choices::tideRates(), 4);
    r[20] = makeWindChoiceRow ("vaivenTideShape", "TIDE SHAPE", choices::tideShapes(), 0);
    r[21] = makeWindChoiceRow ("vaivenCrossing", "CROSSING", choices::crossings(), 4);
    r[22] = makeToggleParam ("vaivenPad", "PAD", false);
    r[23] = makeFloatParam ("vaivenPadX", "PAD X", 0.0f, 1.0f, 0.0f, "", 0.0f);
    r[24] = makeFloatParam ("vaivenPadY", "PAD Y", 0.0f, 1.0f, 0.0f, "", 0.0f);

    // The last slot written is r[24], row 202 + 24 = 226, the end of the table. The check compares
    // constants and does not count the assignments, so a new row needs the 25 and numWindParamRows
    // raised together.
    static_assert (windSharedRowBase + 25 == numWindParamRows);
}

// Brings a row into 0..226: -5 becomes 0 and 227 becomes 226. The conversions thus answer for the
// nearest end row instead of indexing outside the ranges.
int clampRow (int row) noexcept
{
    return row < 0 ? 0 : (row >= numWindParamRows ? numWindParamRows - 1 : row);
}

} // namespace

//==============================================================================
ParamInfo makeWindChoiceRow (const juce::String& id, const juce::String& name,
                             const juce::StringArray& choices, int defaultIndex)
{
    return makeChoiceParam (id, name, choices, defaultIndex);
}

// Builds a fresh table on each call. Code that only reads the rows should take windParamTable,
// which keeps one copy.
std::vector<ParamInfo> buildWindParamRows()
{
    // The full size comes first because the fillers assign by index and hold raw pointers into the
    // storage; none of them appends.
    std::vector<ParamInfo> rows (static_cast<size_t> (numWindParamRows));

    // One starting patch serves all four winds: they all begin from it.
    const auto patch = tessarin::makeDefaultPatch();

    for (int w = 0; w < pidx::numWinds; ++w)
        makeWindRows (rows, patch, w);

    // The order of the fillers does not matter, since they write separate slices: 0..191 above,
    // 192..201 here and 202..226 next. Together they cover the vector, so no row is left blank.
    makeMacroAndMorphRows (rows);
    makeSharedRows (rows);
    return rows;
}

// The reference stays valid until the program ends. The first call does the building and
// allocates, so it belongs on a thread that may wait.
const std::vector<ParamInfo>& windParamTable()
{
    static const std::vector<ParamInfo> table = buildWindParamRows();
    return table;
}

// Holds one range per row in the table's order, so the same index serves both. The initialiser
// calls windParamTable, which makes sure the rows exist before their ranges are derived, whichever
// function is called first.
const std::vector<juce::NormalisableRange<float>>& windParamRanges()
{
    static const std::vector<juce::NormalisableRange<float>> ranges = makeParamRanges (windParamTable());
    return ranges;
}

// The row is clamped before the lookup because the vector's operator[] does not check its index.
float windParamToNormalised (int row, float value)
{
    return rangeToNormalised (windParamRanges()[static_cast<size_t> (clampRow (row))], value);
}

// The result can fall between whole numbers. Proportion 0.5 on an ARP RATE row, whose indices run
// 0..5, gives 2.5, and 0.3 on a BEND row of 0..24 gives 7.2; the caller does the rounding. On the
// TEMPO row 0.5 gives the centre, 110.
float windParamFromNormalised (int row, float proportion)
{
    return rangeFromNormalised (windParamRanges()[static_cast<size_t> (clampRow (row))], proportion);
}

} // namespace vyra
