#pragma once
// The 227 values the winds play from, as the audio callback builds them from a block's 615
// parameter values: the winds' own rows, the shared rows they read (HOLD, TEMPO, ECHO .. VAIVÉN)
// with the effect and output rows forced to neutral (the winds reach ECHO, SPACE, WIDTH and OUT
// only through THE TALVEN's output chain), and the lane offsets THE TALVEN's lanes put on wind
// parameters.
//
// buildWindLaneTargets runs on the message thread (it allocates); the rest on the audio thread,
// without allocation.

#include "params/WindParamTable.h"

#include <array>
#include <vector>

namespace vyra
{

using WindRowBlock = std::array<float, numWindParamRows>;

/** Rows the winds' bus must not act on by itself, and the values they are held at. */
struct ForcedWindRow
{
    int row;
    float value;
};

inline constexpr std::array<ForcedWindRow, 5> forcedWindRows { {
    { windSharedRowBase + 2, 0.0f },  // ECHO off
    { windSharedRowBase + 7, 0.0f },  // SPACE off
    { windSharedRowBase + 12, 1.0f }, // WIDTH 1
    { windSharedRowBase + 13, 0.0f }, // OUT 0 dB
    { windSharedRowBase + 15, 0.0f }, // VAIVÉN off
} };

/** Row i takes the value of the parameter it stands for (windRowParamIndex), then the forced rows
    take their neutral values. `values` holds the 615 plain parameter values. */
void fillWindRows (const float* values, WindRowBlock& rows) noexcept;

/** The wind parameters a LAS VETAS lane can drive, in the lane destination table's order. */
std::vector<int> buildWindLaneTargets();

/** rows = kept, then each lane target t with a non-zero offset (0..1 units, from THE TALVEN's
    `modulationOffset`, indexed by parameter) moves row t - 413 by that offset through the
    parameter's range, held inside the range. */
void applyWindLaneOffsets (const WindRowBlock& kept, WindRowBlock& rows, const std::vector<int>& targets,
                           const float* offsets) noexcept;

} // namespace vyra
