#pragma once
// The "VAIVEN" part of the host state: one "SHORE" child per filled slot 1..7 with its index,
// name and values. The performance settings a shore never changes (HOLD, MIX LOCK, the VAIVÉN
// block and TEMPO) are not stored, and read back as their defaults.
// Message thread.

#include "processor/audio/Crossing.h"

#include <juce_data_structures/juce_data_structures.h>

namespace vyra
{

/** The "VAIVEN" tree of `shores` (slot 0 is never stored). */
juce::ValueTree writeShoresTree (const ShoreSlots& shores);

/** The shores a "VAIVEN" tree holds; an invalid tree gives eight empty slots. Children that are
    not "SHORE" or whose "index" lies outside 1..7 are skipped; a later child replaces an
    earlier one of the same index; values are clamped to their ranges. */
ShoreSlots readShoresTree (const juce::ValueTree& tree);

} // namespace vyra
