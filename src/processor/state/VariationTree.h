#pragma once
// The "VARIATIONS" part of the state: the current variation's index and one "VARIATION" child
// per filled slot with its index, the values of the winds, macros and morph sources (the only
// ones a variation changes) and its rack.
// Message thread.

#include "processor/steps/PresetSteps.h"

#include <juce_data_structures/juce_data_structures.h>

namespace vyra
{

/** The "VARIATIONS" tree of `slots` and the current index. */
juce::ValueTree writeVariationsTree (const VariationSlots& slots, int current);

struct StoredVariations
{
    VariationSlots slots;
    int current = 0;
    tessarin::RackReadNotes rackNotes; // what reading their racks left out or moved
};

/** The variations a "VARIATIONS" tree holds (none, index 0, for an invalid tree). A variation
    starts from `restored` (the values just restored) with the stored values of parameters
    413..614 laid over it, clamped to their ranges; its rack is its "RACK" child (the starting
    rack when it has none). Children that are not "VARIATION" or whose index lies outside 0..7
    are skipped; a later child replaces an earlier one of the same index; "current" is clamped
    to 0..7. */
StoredVariations readVariationsTree (const juce::ValueTree& tree, const std::array<float, pidx::numParams>& restored);

} // namespace vyra
