#pragma once

// The rack's stored form: the "RACK" tree inside the host state, each variation and user preset
// files. Reading accepts any tree and always yields a rack that keeps the rack's invariants:
// what cannot be used is dropped, what lies out of range is clamped, and a module stored off
// the 8 x 4 floor (where it would play unseen, beyond reach) is put on a free place of it or,
// when the floor is full, left out. What was left out or moved is counted, so a load can say
// so. Message thread.

#include "rackmodel/Rack.h"

#include <juce_data_structures/juce_data_structures.h>

namespace vyra::tessarin
{

/** A new "RACK" tree holding the rack's four patches and its morph links. */
juce::ValueTree writeRackTree (const Rack& rack);

/** What reading a stored rack could not keep as it was stored. */
struct RackReadNotes
{
    int unknownModules = 0;  // of a type this version does not know (a later version's)
    int unreadModules = 0;   // with an id that is missing, taken or out of range, or past 32 a wind
    int offFloorModules = 0; // stored off the floor, with no free place on it left
    int movedModules = 0;    // stored off the floor, put on a free place of it
    int cables = 0;          // left out: an end missing or left out, a port the type lacks
    int morphLinks = 0;      // left out: their module missing or left out, or out of range

    /** True when anything was left out or moved. */
    bool any() const noexcept;

    RackReadNotes& operator+= (const RackReadNotes& other) noexcept;
};

/** A rack read from any tree: the starting rack, with the winds and morph links the tree holds
    replacing it; an invalid tree or one of another type gives the starting rack. */
Rack readRackTree (const juce::ValueTree& tree);

/** The same, counting into `notes` what was left out or moved. */
Rack readRackTree (const juce::ValueTree& tree, RackReadNotes& notes);

/** What a load says about `notes`, as status fields joined by "  |  ": "LEFT OUT: 2 MODULES OF
    A LATER VERSION, 3 CABLES" and "1 MODULE MOVED ONTO THE FLOOR"; empty when nothing was. */
juce::String rackReadText (const RackReadNotes& notes);

} // namespace vyra::tessarin
