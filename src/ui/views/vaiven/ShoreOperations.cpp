#include "ui/views/vaiven/ShoreOperations.h"

#include "params/ParamTable.h"
#include "processor/VyraCorvessaProcessor.h"

#include <cmath>

namespace vyra::corvessa::ui
{

namespace
{
// The shore change and the preset reading belong to the processor; these bind to them when the
// processor offers them, so the strip never carries an operation of its own.
template <typename Processor>
ShoreOperations bindOperations (Processor& p)
{
    ShoreOperations ops;

    if constexpr (requires (Processor& q, const ShoreSlots& s, const juce::String& label) { q.changeShores (s, label); })
        ops.changeShores = [&p] (const ShoreSlots& s, const juce::String& label) { p.changeShores (s, label); };

    if constexpr (requires (const juce::File& f) { { Processor::readPresetValues (f) } -> std::convertible_to<std::optional<ShoreValues>>; })
        ops.readPresetValues = [] (const juce::File& f) -> std::optional<ShoreValues> { return Processor::readPresetValues (f); };

    return ops;
}
} // namespace

ShoreOperations processorShoreOperations (VyraCorvessaProcessor& processor)
{
    return bindOperations (processor);
}

ShoreValues shoreValuesFromPreset (const ShoreValues& values)
{
    const auto& table = paramTable();
    ShoreValues shore {};

    for (size_t i = 0; i < shore.size(); ++i)
    {
        const auto& row = table[i];
        shore[i] = std::isfinite (values[i]) ? juce::jlimit (row.minimum, row.maximum, values[i]) : row.defaultValue;
    }
    return shore;
}

} // namespace vyra::corvessa::ui
