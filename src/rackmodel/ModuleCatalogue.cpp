/*
 * Serves read-only look-ups into one shared table and converts knob values to and from travel
 * positions. Every spec look-up passes through moduleCatalogueTable, whose first call builds the
 * table, and clamps its indices, so a bad type or knob number still yields a valid reference.
 * newModule copies a type's defaults out of the same table into a module and is the one function
 * here that changes a patch.
 */
#include "rackmodel/ModuleCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vyra::tessarin
{

const std::vector<ModuleSpec>& moduleCatalogueTable() noexcept
{
    // Built by whichever thread asks first; every later call only checks the guard.
    static const std::vector<ModuleSpec> catalogue = buildModuleCatalogue();
    return catalogue;
}

const ModuleSpec& moduleCatalogue (int type) noexcept
{
    return moduleCatalogueTable()[(size_t) clampModuleType (type)];
}

const ParamSpec& moduleParamSpec (int type, int param) noexcept
{
    return moduleCatalogue (type).params[(size_t) clampModuleParam (param)];
}

juce::String moduleFamilyName (int family)
{
    static constexpr const char* names[ModuleFamily::count] = {
        "SOURCES", "MODULATION", "FILTERS", "SHAPERS", "LOGIC", "IN / OUT"
    };

    if (family < 0 || family >= ModuleFamily::count)
        return {};

    return names[family];
}

juce::StringArray moduleParamChoices (int type, int param)
{
    juce::StringArray names;
    const auto* choices = moduleParamSpec (type, param).choices;

    if (choices != nullptr && *choices != 0)
        names.addTokens (choices, "|", {});

    return names;
}

//==============================================================================
float moduleParamSkew (int type, int param) noexcept
{
    const auto& p = moduleParamSpec (type, param);

    // A centre on or outside the range means straight travel, and this test also keeps the
    // logarithm below away from 0 and 1.
    if (p.kind != ModuleParamKind::continuous || ! (p.centre > p.minimum && p.centre < p.maximum))
        return 1.0f;

    // Solves proportion^skew = 0.5 at the centre. For the range 1..64 with centre 8 the proportion
    // is 7/63 = 1/9, giving a skew of about 0.315.
    return -0.6931472f / std::log ((p.centre - p.minimum) / (p.maximum - p.minimum));
}

float moduleParamToNormalised (int type, int param, float value) noexcept
{
    const auto& p = moduleParamSpec (type, param);

    // An empty or reversed range would divide by zero or break std::clamp's precondition.
    if (! (p.minimum < p.maximum))
        return 0.0f;

    const auto clamped = std::clamp (value, p.minimum, p.maximum);
    auto proportion = (clamped - p.minimum) / (p.maximum - p.minimum);
    proportion = proportion > 0.0f ? std::min (proportion, 1.0f) : 0.0f; // a NaN value reads as the minimum
    const auto skew = moduleParamSkew (type, param);

    return skew == 1.0f ? proportion : std::pow (proportion, skew);
}

float moduleParamFromNormalised (int type, int param, float position) noexcept
{
    const auto& p = moduleParamSpec (type, param);
    const auto skew = moduleParamSkew (type, param);

    // The negated comparison also turns a NaN position into 0.
    auto proportion = position > 0.0f ? std::min (position, 1.0f) : 0.0f;

    // Undoes the power curve by raising to 1/skew; 0 stays out because its logarithm is not
    // finite. With range 1..64 and centre 8, position 0.5 gives 1/9, and so the value 8.
    if (skew != 1.0f && proportion > 0.0f)
        proportion = std::exp (std::log (proportion) / skew);

    const auto value = p.minimum + (p.maximum - p.minimum) * proportion;

    // Halves round away from zero: on a four-name choice, position 0.5 gives 1.5 and so index 2.
    return p.kind == ModuleParamKind::continuous ? value : std::round (value);
}

//==============================================================================
juce::StringArray oscWaveNames (int mode)
{
    static constexpr const char* names[4][8] = {
        { "SAW", "PULSE", "TRIANGLE", "SINE", "MORPH", "SAW x2", "SQUARE x2", "SUPER" },
        { "HARMONIC", "HOLLOW", "THROAT", "NARROW", "UNDERTONE", "ASH", "RESO", "STEPS" },
        { "LOOP", "ONE SHOT", "REVERSE", "PENDULUM", "LOOP", "ONE SHOT", "REVERSE", "PENDULUM" },
        { "1 : 0.5", "1 : 1", "1 : 1.5", "1 : 2", "1 : 3", "1 : 4", "1 : 7", "1 : 9" }
    };

    // Anything past SAMPLE reads as FM.
    const auto row = mode < 0 ? 0 : (mode > 2 ? 3 : mode);
    return juce::StringArray (names[row], 8);
}

juce::String oscShapeKnobName (int mode)
{
    static constexpr const char* names[4] = { "SHAPE", "SCAN", "START", "FEEDBACK" };
    return names[std::clamp (mode, 0, 3)];
}

juce::String oscModKnobName (int mode)
{
    static constexpr const char* names[4] = { "SYNC", "WARP", "LENGTH", "DEPTH" };
    return names[std::clamp (mode, 0, 3)];
}

//==============================================================================
namespace
{

int32_t lowestFreeModuleId (const Patch& patch) noexcept
{
    // Ids 1, 2 and 4 in use give 3. The search ends at the first gap, so it needs no upper limit.
    for (int32_t id = 1;; ++id)
        if (patch.findModule (id) == nullptr)
            return id;
}

} // namespace

RackModule newModule (Patch& patch, int type, float x, float y, int role)
{
    RackModule m;

    if (patch.nextId >= 1 && patch.nextId <= maxModuleId)
        m.id = patch.nextId++;
    else
        m.id = lowestFreeModuleId (patch); // ids have run out: never overflow, never hand out an id a reader drops

    m.type = type;
    m.x = x;
    m.y = y;
    m.role = role;

    // The look-up clamps but m.type does not: type 40 stays 40 and takes the default values of
    // OUT.
    const auto& spec = moduleCatalogue (type);

    for (int i = 0; i < spec.paramCount; ++i)
        m.values[(size_t) i] = spec.params[(size_t) i].defaultValue;

    return m;
}

// Only the pointers are kept, so both strings must outlive the spec, and choices must not be null.
// "A|B|C" has two bars, giving the range 0..2.
void makeChoiceParamSpec (ParamSpec& spec, const char* name, const char* choices, float defaultIndex)
{
    const auto numBars = (int) std::count (choices, choices + std::strlen (choices), '|');

    spec.name = name;
    spec.choices = choices;
    spec.minimum = 0.0f;
    spec.maximum = (float) numBars; // one less than the number of choices, 0 for none
    spec.defaultValue = defaultIndex;
    spec.centre = 0.0f;
    spec.kind = ModuleParamKind::choice;
    spec.unit = "";
    spec.help = "";
}

} // namespace vyra::tessarin
