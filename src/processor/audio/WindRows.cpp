/*
 * Builds the winds' row values in two stages: fillWindRows copies and neutralises a block's
 * parameters, and applyWindLaneOffsets derives modulated rows from an unmodulated copy.
 */
#include "processor/audio/WindRows.h"

#include "dsp/SampleGuard.h"
#include "params/ModDestinations.h"

namespace vyra
{

void fillWindRows (const float* values, WindRowBlock& rows) noexcept
{
    for (int i = 0; i < numWindParamRows; ++i)
        rows[(size_t) i] = values[windRowParamIndex (i)];

    // Runs after the copy so the neutral values win over the knobs.
    for (const auto& forced : forcedWindRows)
        rows[(size_t) forced.row] = forced.value;
}

std::vector<int> buildWindLaneTargets()
{
    std::vector<int> targets;

    // The lower bound keeps t - firstWindRow from going negative when the offsets are applied.
    for (const auto& destination : laneDestinations())
        if (destination.kind == LaneDestKind::parameter && destination.index >= pidx::firstWindRow
            && destination.index < pidx::numParams)
            targets.push_back (destination.index);

    return targets;
}

void applyWindLaneOffsets (const WindRowBlock& kept, WindRowBlock& rows, const std::vector<int>& targets,
                           const float* offsets) noexcept
{
    // Starting from the kept rows stops offsets accumulating from call to call.
    rows = kept;

    for (const int t : targets)
    {
        const float offset = offsets[t];

        // A zero offset skips the conversion round trip, leaving the kept value exact.
        if (offset != 0.0f)
        {
            const auto r = (size_t) (t - pidx::firstWindRow);
            rows[r] = fromNormalised (t, clampSetting (toNormalised (t, kept[r]) + offset, 0.0f, 1.0f));
        }
    }
}

} // namespace vyra
