/*
 * Binds the strip's shore record to one processor, captured by reference, so the processor must
 * outlive the record; and rebuilds a file's values row by row against the parameter table.
 */
#include "ui/views/vaiven/ShoreOperations.h"

#include "params/ParamTable.h"
#include "processor/VyraCorvessaProcessor.h"

#include <cmath>

namespace vyra::corvessa::ui
{

ShoreOperations processorShoreOperations (VyraCorvessaProcessor& processor)
{
    ShoreOperations ops;
    ops.changeShores = [&processor] (const ShoreSlots& shores, const juce::String& label) { processor.changeShores (shores, label); };
    ops.readPresetValues = [] (const juce::File& file) -> std::optional<ShoreValues> { return VyraCorvessaProcessor::readPresetValues (file); };
    return ops;
}

ShoreValues shoreValuesFromPreset (const ShoreValues& values)
{
    const auto& table = paramTable();
    ShoreValues shore {};

    for (size_t i = 0; i < shore.size(); ++i)
    {
        const auto& row = table[i];
        // A NaN would pass through the clamp unaltered, as its comparisons are all false, so
        // finiteness is tested first.
        shore[i] = std::isfinite (values[i]) ? juce::jlimit (row.minimum, row.maximum, values[i]) : row.defaultValue;
    }
    return shore;
}

} // namespace vyra::corvessa::ui
