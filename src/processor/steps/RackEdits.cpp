/*
 * Turns rack changes into undo steps or plain updates, and links a module's knob with the host row
 * that plays it. The two free functions read the same binding table in opposite directions. During
 * a drag the rack changes without history through setRackIfChanged or setMorphLink; commitRackEdit
 * then records the whole move from the rack the caller saved beforehand. The step methods compare
 * racks before opening a transaction, so an unchanged rack leaves the history alone.
 */
#include "processor/steps/RackEdits.h"

#include "params/WindParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/ParamSetting.h"

namespace vyra
{

namespace
{
bool isWind (int wind) noexcept
{
    return wind >= 0 && wind < tessarin::numWinds;
}
} // namespace

//==============================================================================
int hostParamForKnob (const tessarin::Rack& rack, int wind, int moduleId, int parameter) noexcept
{
    if (! isWind (wind))
        return -1;

    const auto* module = rack.patches[(size_t) wind].findModule (moduleId);
    if (module == nullptr || module->role == tessarin::ModuleRole::none)
        return -1;

    // Rows are scanned in order and the first one bound to this role and knob wins.
    for (int row = 0; row < pidx::rowsPerWind; ++row)
        if (windKnobBindings[(size_t) row] == WindKnobBinding { module->role, parameter })
            return pidx::windBase (wind) + row;

    return -1;
}

float morphRangeForHostParam (const tessarin::Rack& rack, int hostParameter, int group) noexcept
{
    if (hostParameter < pidx::firstWindRow || hostParameter >= pidx::windBase (tessarin::numWinds))
        return 0.0f;

    // Quotient and remainder undo windBase (wind) + row: with 48 rows per wind, parameter 470 is
    // offset 57, so wind 1, row 9.
    const int wind = (hostParameter - pidx::firstWindRow) / pidx::rowsPerWind;
    const auto binding = windKnobBindings[(size_t) ((hostParameter - pidx::firstWindRow) % pidx::rowsPerWind)];
    if (! binding.isBound())
        return 0.0f;

    const auto* module = rack.patches[(size_t) wind].findModuleWithRole (binding.role);
    if (module == nullptr)
        return 0.0f;

    for (const auto& link : rack.morphLinks)
        if (link.wind == wind && link.module == module->id && link.param == binding.param && link.group == group)
            return link.range;

    return 0.0f;
}

//==============================================================================
void RackEdits::applyRackAsStep (const tessarin::Rack& r, const juce::String& name)
{
    if (r == processor.rack)
        return;

    // Copied before setRack replaces the rack, because undo puts this copy back.
    const auto before = processor.rack;
    openHistoryStep (processor.parameterState, processor.undoManager, name);
    processor.setRack (r);
    // The recorded action skips its first perform, so the setRack above is what installs the rack.
    processor.presetSteps.addRackStep (before, processor.rack);

    processor.roll.forget();
}

void RackEdits::setRackIfChanged (const tessarin::Rack& r)
{
    if (r != processor.rack)
        processor.setRack (r);
}

void RackEdits::commitRackEdit (const tessarin::Rack& before, const juce::String& name)
{
    if (before == processor.rack)
        return;

    openHistoryStep (processor.parameterState, processor.undoManager, name);
    processor.presetSteps.addRackStep (before, processor.rack);
}

float RackEdits::knobValue (int wind, int moduleId, int parameter) const
{
    if (! isWind (wind))
        return 0.0f;

    const auto* module = processor.rack.patches[(size_t) wind].findModule (moduleId);
    if (module == nullptr)
        return 0.0f;

    // A bound knob reads its host parameter, so the module's stored value counts only when no row
    // plays it.
    if (const auto host = hostParamForKnob (processor.rack, wind, moduleId, parameter); host >= 0)
        return processor.rawValues[(size_t) host]->load();

    return module->values[(size_t) juce::jlimit (0, tessarin::numModuleParams - 1, parameter)];
}

void RackEdits::setMorphLink (int wind, int moduleId, int parameter, int group, float range)
{
    // The rack's own operation refuses what would reach past the eight groups or twelve knobs
    // on the audio thread, so only a real change is compiled.
    auto copy = processor.rack;
    if (tessarin::setMorphLink (copy, wind, moduleId, parameter, group, range))
        processor.setRack (copy);
}

} // namespace vyra
