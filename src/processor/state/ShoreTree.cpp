/*
 * Stores the filled shores as child trees of id=value text and builds the slots again from them.
 * The writer leaves out the performance settings through storedInShore, and the reader makes up
 * for whatever a text lacks by starting each shore from the defaults.
 */
#include "processor/state/ShoreTree.h"

#include "files/TreeNumbers.h"
#include "params/ParamTable.h"
#include "processor/state/ValuesText.h"

namespace vyra
{

namespace
{
const juce::Identifier vaivenType ("VAIVEN"), shoreType ("SHORE"), indexId ("index"), nameId ("name"),
    valuesId ("values");

// Leaves out hold, mixLock and the whole run from vaivenOn to tempo, both ends included.
bool storedInShore (int i)
{
    using namespace pidx;
    return i != hold && i != mixLock && (i < vaivenOn || i > tempo);
}
} // namespace

juce::ValueTree writeShoresTree (const ShoreSlots& shores)
{
    juce::ValueTree tree (vaivenType);

    for (int k = 1; k < numShores; ++k)
        if (const auto& shore = shores[(size_t) k]; shore.has_value())
            tree.appendChild (juce::ValueTree (shoreType, { { indexId, k },
                                                            { nameId, shore->name },
                                                            { valuesId, writeValuesText (shore->values.data(), storedInShore) } }),
                              nullptr);
    return tree;
}

ShoreSlots readShoresTree (const juce::ValueTree& tree)
{
    ShoreSlots shores;

    for (const auto& child : tree)
    {
        // The fallback 0 fails the range check below, so a child without a usable index fills no
        // slot.
        const auto index = wholeNumberProperty (child, indexId, 0);
        if (! child.hasType (shoreType) || index < 1 || index >= numShores)
            continue;

        Shore shore;
        shore.name = child.getProperty (nameId).toString();
        copyParamDefaults (shore.values.data());
        readValuesText (child.getProperty (valuesId).toString(), shore.values.data(), [] (int) { return true; });
        shores[(size_t) index] = std::move (shore);
    }
    return shores;
}

} // namespace vyra
