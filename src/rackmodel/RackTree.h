#pragma once

// The rack's stored form: the "RACK" tree inside the host state, each variation and user preset
// files. Reading accepts any tree and always yields a rack that keeps the rack's invariants:
// what cannot be used is dropped, what lies out of range is clamped. Message thread.

#include "rackmodel/Rack.h"

#include <juce_data_structures/juce_data_structures.h>

namespace vyra::tessarin
{

/** A new "RACK" tree holding the rack's four patches and its morph links. */
juce::ValueTree writeRackTree (const Rack& rack);

/** A rack read from any tree: the starting rack, with the winds and morph links the tree holds
    replacing it; an invalid tree or one of another type gives the starting rack. */
Rack readRackTree (const juce::ValueTree& tree);

} // namespace vyra::tessarin
