#pragma once

// The starting patch every wind begins from, the starting rack of four of them, and the rule that
// decides whether an ordinary cable may join an output to an input. Message thread.

#include "rackmodel/Rack.h"

namespace vyra::tessarin
{

/** A wind's starting patch: nine modules (ids 1..9, one per role) and twelve cables, nextId 10. */
Patch makeDefaultPatch();

/** A rack whose four winds each hold the starting patch, with no morph links. */
Rack resetWindPatches();

/** Puts the starting rack into `rack`. */
void resetWindPatches (Rack& rack);

/** Whether a new ordinary cable from (fromModule, fromPort) to (toModule, toPort) may join `patch`:
    both modules exist, the ports lie within the types' output and input counts, and no ordinary
    cable (muted or not) already joins the same output to the same input. */
bool canConnect (const Patch& patch, int32_t fromModule, int32_t fromPort, int32_t toModule, int32_t toPort) noexcept;

} // namespace vyra::tessarin
