/*
 * Turns a preset file into parameter values with a rack tree, and writes a state tree out as such
 * a file. A read parses the file to XML and the XML to a tree, then valuesOf checks the root and
 * lays the stored numbers over the defaults. A failure at any stage gives an empty optional, so a
 * caller gets a complete set of values or nothing.
 */
#include "processor/state/PresetValues.h"

#include "files/SafeXml.h"
#include "files/TreeNumbers.h"
#include "files/UserFileWriting.h"
#include "params/ParamTable.h"
#include "processor/state/StatePacking.h"
#include "processor/state/StoredParams.h"
#include "processor/state/ValuesText.h"

#include <limits>

namespace vyra
{

namespace
{
std::optional<PresetValues> valuesOf (const juce::ValueTree& tree)
{
    const bool sibling = tree.hasType ("VYRA_TESSARIN");
    if ((! sibling && ! tree.hasType (stateRootType)) || ! holdsSomethingToLoad (tree, { "RACK" }))
        return {};

    PresetValues values {};
    copyParamDefaults (values.data());
    // Set before the children are read, so a sibling file that names this parameter still decides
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

        const auto index = paramIndexOfId (id->toString());
        if (index < 0)
            continue;

        // A finite double such as 1e300 becomes the largest float here instead of overflowing; a
        // later child with the same id wins.
        if (const auto number = finiteNumberOf (*value))
            values[(size_t) index] = clampToFloat (*number, -largest, largest);
    }

    return values;
}
} // namespace

std::optional<PresetValues> readPresetValues (const juce::File& file)
{
    if (const auto contents = readPresetFile (file))
        return contents->values;
    return {};
}

std::optional<PresetFileContents> readPresetFile (const juce::File& file)
{
    const auto xml = parseXmlFileSafely (file);
    if (xml == nullptr)
        return {};

    const auto tree = juce::ValueTree::fromXml (*xml);
    auto values = valuesOf (tree);
    if (! values.has_value())
        return {};

    // The rack child is reference counted, so it outlives the local tree.
    return PresetFileContents { *values, tree.getChildWithName ("RACK") };
}

bool writePresetFile (const juce::ValueTree& state, const juce::File& file)
{
    const auto xml = state.createXml();
    return xml != nullptr && writeUserXmlFile (*xml, file);
}

} // namespace vyra
