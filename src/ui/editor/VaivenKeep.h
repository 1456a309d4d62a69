#pragma once
// KEEP: the blend of the knobs and the shores that VAIVÉN plays at this moment, as plain values
// the editor writes into the knobs as one undo step. Along the route the blend lies between
// the two shores the ferry is crossing; on the pad it weighs the four corners by the puck.
// Blended parameters mix, switched ones take the shore nearest in weight, and parameters that
// never cross (VAIVÉN's own among them) keep their values. Pure; any thread.

#include "params/ParamIndex.h"
#include "processor/audio/Crossing.h"

#include <array>
#include <vector>

namespace vyra::corvessa::editor
{

/** What KEEP reads of the processor. */
struct KeepInputs
{
    const std::array<float, pidx::numParams>* knobs = nullptr; // the current plain values (shore A)
    const ShoreSlots* shores = nullptr;                        // slots 1..7; empty ones stand for A
    const std::vector<int>* crossModes = nullptr;              // CrossMode of each parameter
    bool pad = false;                                          // PAD at least 0.5
    float padX = 0.0f, padY = 0.0f;                            // the published puck
    int route = 0;                                             // ROUTE's choice position
    float crossing = 0.0f;                                     // the published crossing position
};

/** The 615 plain values of the blend heard now. */
std::array<float, pidx::numParams> keepBlend (const KeepInputs& in);

} // namespace vyra::corvessa::editor
