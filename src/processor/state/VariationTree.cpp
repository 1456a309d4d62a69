/*
 * Stores the filled variations, each as values text with a rack tree, along with the number of the
 * current one, and reads them back. Both directions use storedInVariation, so parameters below the
 * first wind row are neither written nor taken from the text; on reading they come from the
 * restored values passed in.
 */
#include "processor/state/VariationTree.h"

#include "files/TreeNumbers.h"
#include "processor/state/ValuesText.h"
#include "rackmodel/RackTree.h"
#include "rackmodel/StartingPatch.h"

namespace vyra
{

namespace
{
const juce::Identifier variationsType ("VARIATIONS"), variationType ("VARIATION"), rackType ("RACK"),
    currentId ("current"), indexId ("index"), valuesId ("values");

bool storedInVariation (int i)
{
    return i >= pidx::firstWindRow && i < pidx::numParams;
}
} // namespace

juce::ValueTree writeVariationsTree (const VariationSlots& slots, int current)
{
    juce::ValueTree tree (variationsType, { { currentId, current } });

    for (int k = 0; k < numVariations; ++k)
        if (const auto& slot = slots[(size_t) k]; slot.has_value())
        {
            juce::ValueTree variation (variationType, { { indexId, k },
                                                        { valuesId, writeValuesText (slot->values.data(), storedInVariation) } });
            variation.appendChild (tessarin::writeRackTree (slot->rack), nullptr);
            tree.appendChild (variation, nullptr);
        }

    return tree;
}

StoredVariations readVariationsTree (const juce::ValueTree& tree, const std::array<float, pidx::numParams>& restored)
{
    StoredVariations stored;
    if (! tree.isValid())
        return stored;

    for (const auto& child : tree)
    {
        // The fallback is -1 because 0 is a real slot here: a child without a usable index must
        // not replace the first variation.
        const auto index = wholeNumberProperty (child, indexId, -1);
        if (! child.hasType (variationType) || index < 0 || index >= numVariations)
            continue;

        // Starts as a copy of the restored sound, so an entry the text lacks keeps that sound's
        // value, not the parameter's default.
        Variation variation { restored, {} };
        const auto rack = child.getChildWithName (rackType);
        variation.rack = rack.isValid() ? tessarin::readRackTree (rack, stored.rackNotes) : tessarin::resetWindPatches();
        readValuesText (child.getProperty (valuesId).toString(), variation.values.data(), storedInVariation);
        stored.slots[(size_t) index] = std::move (variation);
    }

    // A number past the end selects the last slot and a negative one the first, even if that slot
    // is empty.
    stored.current = clampToInt (wholeNumberProperty (tree, currentId, 0), 0, numVariations - 1);
    return stored;
}

} // namespace vyra
