/*
 * Checks and repairs the parameter children of a state tree on its way in, and settles their
 * values on its way out. In a restore, tidyStoredParameters works on the tree before the parameter
 * state takes it, and settleHostPositions must come afterwards because it reads the values the
 * state then holds. For a save, settleStoredValues rewrites the tree being stored. Tree edits are
 * made in place without an undo manager, so they add nothing to undo.
 */
#include "processor/state/StoredParams.h"

#include "files/TreeNumbers.h"
#include "params/ParamTable.h"
#include "processor/state/ValuesText.h"

#include <cmath>
#include <unordered_map>

namespace vyra
{

namespace
{
const juce::Identifier paramType ("PARAM"), idName ("id"), valueName ("value");
}

bool holdsSomethingToLoad (const juce::ValueTree& stored, std::initializer_list<const char*> parts)
{
    for (const auto& child : stored)
    {
        // The type alone counts: even an empty child of a listed type makes the tree worth
        // loading.
        for (const auto* part : parts)
            if (child.hasType (part))
                return true;

        const auto* id = child.getPropertyPointer (idName);
        const auto* value = child.getPropertyPointer (valueName);
        if (id != nullptr && value != nullptr && paramIndexOfId (id->toString()) >= 0 && writtenNumberOf (*value).has_value())
            return true;
    }
    return false;
}

void tidyStoredParameters (juce::ValueTree& stored, juce::AudioProcessorValueTreeState& state)
{
    // The last child naming each parameter, the one the framework will read.
    std::unordered_map<juce::String, juce::ValueTree> last;
    for (const auto& child : stored)
        if (const auto* id = child.getPropertyPointer (idName); id != nullptr && id->isString()
                                                                && state.getParameter (id->toString()) != nullptr)
            last[id->toString()] = child;

    // Runs from the end because a removal shifts the children after it, which have been visited
    // already. Trees compare by the node they refer to, so two children with equal contents still
    // count as different and only the last stays.
    for (int n = stored.getNumChildren(); --n >= 0;)
    {
        const auto child = stored.getChild (n);
        if (const auto* id = child.getPropertyPointer (idName); id != nullptr && id->isString())
            if (const auto found = last.find (id->toString()); found != last.end() && found->second != child)
                stored.removeChild (n, nullptr);
    }

    // The map holds handles onto the nodes in the stored tree, so setting a property here changes
    // that tree. In a range of 0..1, a stored 3 becomes 1, while a stored nan becomes the default.
    for (auto& [id, child] : last)
    {
        auto* parameter = state.getParameter (id);
        const auto& range = parameter->getNormalisableRange();
        const auto* value = child.getPropertyPointer (valueName);
        const auto number = value != nullptr ? finiteNumberOf (*value) : std::nullopt;

        if (! number.has_value())
            child.setProperty (valueName, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        else if (*number < range.start || *number > range.end)
            child.setProperty (valueName, clampToFloat (*number, range.start, range.end), nullptr);
    }

    // Without a child of its own, a parameter would carry its present value into the restored
    // sound.
    for (const auto& row : paramTable())
        if (last.count (row.id) == 0)
            stored.appendChild (juce::ValueTree (paramType, { { idName, row.id }, { valueName, row.defaultValue } }), nullptr);
}

void settleHostPositions (juce::AudioProcessorValueTreeState& state, const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    for (auto* parameter : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto* value = ranged != nullptr ? state.getRawParameterValue (ranged->paramID) : nullptr;
        if (value == nullptr)
            continue;

        // The comparison keeps the host from being told about parameters that are already in
        // place.
        const auto position = ranged->convertTo0to1 (value->load());
        if (std::isfinite (position) && ranged->getValue() != position)
            ranged->setValueNotifyingHost (position);
    }
}

void settleStoredValues (juce::ValueTree& saved, juce::AudioProcessorValueTreeState& state,
                         const std::function<float (const juce::String& id)>& usableValueOf)
{
    for (auto child : saved)
    {
        const auto* id = child.getPropertyPointer (idName);
        auto* parameter = id != nullptr ? state.getParameter (id->toString()) : nullptr;
        const auto* value = child.getPropertyPointer (valueName);
        if (parameter == nullptr || value == nullptr)
            continue;

        auto stored = finiteNumberOf (*value);
        if (! stored.has_value())
        {
            // If the fallback is not finite either, the child stays as it was.
            const auto usable = usableValueOf (id->toString());
            if (! std::isfinite (usable))
                continue;
            stored = (double) usable;
            child.setProperty (valueName, usable, nullptr);
        }

        const auto& range = parameter->getNormalisableRange();
        auto v = clampToFloat (*stored, range.start, range.end);
        // Repeats the trip through 0..1 until a value comes back unchanged, which is then what a
        // restore will reproduce. Eight rounds bound the loop; if none settles, the last result is
        // stored.
        for (int round = 0; round < 8; ++round)
        {
            const auto next = parameter->convertFrom0to1 (parameter->convertTo0to1 (v));
            if (next == v)
                break;
            v = next;
        }

        if (*stored != (double) v)
            child.setProperty (valueName, v, nullptr);
    }
}

} // namespace vyra
