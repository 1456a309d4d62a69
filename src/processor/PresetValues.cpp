/*
 * Reads a preset file into a full array of parameter values. It starts from the defaults and lays
 * the file's entries over them by ID, so unknown IDs, incomplete entries and unusable numbers
 * leave the array as it was.
 */
#include "processor/PresetValues.h"

#include "params/ParamTable.h"
#include "processor/SafeXml.h"
#include "processor/TreeNumbers.h"

#include <limits>
#include <unordered_map>

namespace vyra
{

namespace
{
const std::unordered_map<juce::String, int>& indexById()
{
    // Built on the first call and kept, so later files do not walk the table again.
    static const auto map = []
    {
        std::unordered_map<juce::String, int> m;
        const auto& table = paramTable();
        for (int i = 0; i < (int) table.size(); ++i)
            m.emplace (table[(size_t) i].id, i);
        return m;
    }();
    return map;
}
} // namespace

std::optional<PresetValues> readPresetValues (const juce::File& file)
{
    const auto xml = parseXmlFileSafely (file);
    if (xml == nullptr)
        return {};

    const auto tree = juce::ValueTree::fromXml (*xml);
    const bool sibling = tree.hasType ("VYRA_TESSARIN");
    if (! sibling && ! tree.hasType ("VYRA_CORVESSA"))
        return {};

    PresetValues values {};
    copyParamDefaults (values.data());
    // Set before the entries are read, so a file that names this parameter itself still decides
    // it.
    if (sibling)
        values[pidx::talvenOn] = 0.0f;

    static const juce::Identifier idName ("id"), valueName ("value");
    constexpr auto largest = std::numeric_limits<float>::max();

    for (const auto& child : tree)
    {
        const auto* id = child.getPropertyPointer (idName);
        const auto* value = child.getPropertyPointer (valueName);
        if (id == nullptr || value == nullptr)
            continue;

        const auto found = indexById().find (id->toString());
        if (found == indexById().end())
            continue;

        // A finite double such as 1e300 is too large for a float, hence the limits. When an ID
        // appears twice, the later usable value stays.
        if (const auto number = finiteNumberOf (*value))
            values[(size_t) found->second] = clampToFloat (*number, -largest, largest);
    }

    return values;
}

} // namespace vyra
