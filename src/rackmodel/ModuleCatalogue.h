#pragma once

// The module catalogue: the one fixed description of the 33 module types a wind's floor can hold
// (names, ports, knobs with their ranges and defaults, widths), its look-ups and the knob-travel
// conversions. Built once on first use from any thread and read-only afterwards; the conversions
// and moduleCatalogue itself are lock- and allocation-free and safe on the audio thread, the
// functions returning juce strings belong to the message thread.

#include "rackmodel/Rack.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace vyra::tessarin
{

/** Module type indices, in the fixed catalogue order that racks store. */
struct ModuleType
{
    static constexpr int32_t osc = 0;
    static constexpr int32_t noise = 1;
    static constexpr int32_t sine = 2;
    static constexpr int32_t keyboard = 3;
    static constexpr int32_t controls = 4;
    static constexpr int32_t constant = 5;
    static constexpr int32_t env = 6;
    static constexpr int32_t ad = 7;
    static constexpr int32_t lfo = 8;
    static constexpr int32_t random = 9;
    static constexpr int32_t sampleHold = 10;
    static constexpr int32_t slew = 11;
    static constexpr int32_t clock = 12;
    static constexpr int32_t steps = 13;
    static constexpr int32_t filter = 14;
    static constexpr int32_t comb = 15;
    static constexpr int32_t vowel = 16;
    static constexpr int32_t vca = 17;
    static constexpr int32_t mix = 18;
    static constexpr int32_t xfade = 19;
    static constexpr int32_t ring = 20;
    static constexpr int32_t fold = 21;
    static constexpr int32_t drive = 22;
    static constexpr int32_t bits = 23;
    static constexpr int32_t scale = 24;
    static constexpr int32_t math = 25;
    static constexpr int32_t quantize = 26;
    static constexpr int32_t compare = 27;
    static constexpr int32_t logic = 28;
    static constexpr int32_t divide = 29;
    static constexpr int32_t follow = 30;
    static constexpr int32_t delay = 31;
    static constexpr int32_t out = 32;
    static constexpr int count = 33;
};

/** Families group the types in the add-module menu and tint their boxes. */
struct ModuleFamily
{
    static constexpr int32_t sources = 0;
    static constexpr int32_t modulation = 1;
    static constexpr int32_t filters = 2;
    static constexpr int32_t shapers = 3;
    static constexpr int32_t logic = 4;
    static constexpr int32_t inOut = 5;
    static constexpr int count = 6;
};

/** What a port carries, for the user's eye only: nothing in the engine reads it. */
struct PortKind
{
    static constexpr int32_t audio = 0;
    static constexpr int32_t pitch = 1;
    static constexpr int32_t control = 2;
    static constexpr int32_t gate = 3;
};

/** How a knob's value is read and edited. */
struct ModuleParamKind
{
    static constexpr int32_t continuous = 0;  // any value in range, skewed by the centre
    static constexpr int32_t choice = 1;      // 0..n-1 into the choice list
    static constexpr int32_t toggle = 2;      // 0 off, 1 on
    static constexpr int32_t wholeNumber = 3; // whole numbers in range
};

struct PortSpec
{
    const char* name = ""; // upper case; empty in a spare slot
    int32_t kind = PortKind::audio;
};

struct ParamSpec
{
    const char* name = ""; // upper case; empty in a spare slot
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    float centre = 0.0f; // the value at the middle of the knob's travel (continuous only)
    int32_t kind = ModuleParamKind::continuous;
    const char* choices = ""; // choice names joined by "|"; empty but for choices
    const char* unit = "";    // "", "st", "ct", "ms", "Hz" or "x"
    const char* help = "";    // a sentence shown with the knob, or empty
};

struct ModuleSpec
{
    const char* name = "";
    int32_t family = ModuleFamily::sources;
    const char* help = "";
    int32_t inputCount = 0;             // 0..4
    int32_t outputCount = 0;            // 0..4
    int32_t paramCount = 0;             // 0..12
    std::array<PortSpec, 4> inputs {};  // input i in slot i; slots from inputCount on are spare
    std::array<PortSpec, 4> outputs {}; // output i in slot i; slots from outputCount on are spare
    std::array<ParamSpec, numModuleParams> params {};
    int32_t width = 1; // grid cells, 1 or 2
};

//==============================================================================
/** A type clamped to 0..32 (below 0 reads OSC, above 32 reads OUT). */
constexpr int clampModuleType (int type) noexcept { return type < 0 ? 0 : (type >= ModuleType::count ? ModuleType::count - 1 : type); }

/** A knob index clamped to 0..11. */
constexpr int clampModuleParam (int param) noexcept { return param < 0 ? 0 : (param >= numModuleParams ? numModuleParams - 1 : param); }

/** All 33 specs in type order (built on first use). */
const std::vector<ModuleSpec>& moduleCatalogueTable() noexcept;

/** The spec of a type (clamped to 0..32), by reference into the catalogue. */
const ModuleSpec& moduleCatalogue (int type) noexcept;

/** One knob's spec; type and index are clamped, and an index past the type's count reads a spare slot. */
const ParamSpec& moduleParamSpec (int type, int param) noexcept;

/** The label of a family 0..5 ("SOURCES" .. "IN / OUT"); empty outside that range. */
juce::String moduleFamilyName (int family);

/** The choice names of a knob, split at "|"; empty for a knob without choices. */
juce::StringArray moduleParamChoices (int type, int param);

/** The exponent that puts a continuous knob's centre at the middle of its travel; 1 for every other knob. */
float moduleParamSkew (int type, int param) noexcept;

/** A knob value to its place 0..1 on the knob's travel (value clamped to the range). */
float moduleParamToNormalised (int type, int param, float value) noexcept;

/** A place 0..1 on the knob's travel back to a value; choices, switches and whole numbers come back rounded. */
float moduleParamFromNormalised (int type, int param, float position) noexcept;

//==============================================================================
/** The eight names of the OSC type's WAVE values for a MODE (below 0 reads ANALOG, above 2 reads FM). */
juce::StringArray oscWaveNames (int mode);

/** The label of the OSC type's SHAPE knob (parameter 4) in a MODE clamped to 0..3. */
juce::String oscShapeKnobName (int mode);

/** The label of the OSC type's MOD knob (parameter 6) in a MODE clamped to 0..3. */
juce::String oscModKnobName (int mode);

//==============================================================================
/** A new module for `patch` with the type's default knob values; takes the patch's next id and
    advances it (a patch whose ids have run out gets its lowest free id instead). The type and the
    role are stored as given; the module is not added to the patch. */
RackModule newModule (Patch& patch, int type, float x, float y, int role);

/** Fills one choice knob for the catalogue builder: range 0..(number of choices - 1). */
void makeChoiceParamSpec (ParamSpec& spec, const char* name, const char* choices, float defaultIndex);

/** Builds the 33 specs in type order (what the catalogue holds). */
std::vector<ModuleSpec> buildModuleCatalogue();

} // namespace vyra::tessarin
