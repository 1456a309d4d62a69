/*
 * Starts from a copy of the knobs and overwrites only parameters that cross and whose blend
 * differs from the knob. Mixing happens on the 0..1 scale, through toNormalised and
 * fromNormalised, so the plain units enter only at the two ends. The pad branch weighs four
 * corners; the route branch picks one stretch between neighbouring shores and a fraction within
 * it. The three pointers in KeepInputs must be set, as they are read unchecked.
 */
#include "ui/editor/VaivenKeep.h"

#include "params/ParamTable.h"

#include <algorithm>
#include <cmath>

namespace vyra::corvessa::editor
{

std::array<float, pidx::numParams> keepBlend (const KeepInputs& in)
{
    const auto& knobs = *in.knobs;
    std::array<float, pidx::numParams> values = knobs;

    // The 0..1 value of parameter j on shore slot `slot` (empty slots and slot 0 are A).
    const auto shoreValue = [&in, &knobs] (int slot, int j) {
        if (slot > 0 && slot < numShores && (*in.shores)[(size_t) slot].has_value())
            return vyra::toNormalised (j, (*in.shores)[(size_t) slot]->values[(size_t) j]);
        return vyra::toNormalised (j, knobs[(size_t) j]);
    };

    for (int j = 0; j < pidx::numParams; ++j)
    {
        // A parameter past the end of crossModes counts as not crossed and keeps its knob value.
        const int mode = (size_t) j < in.crossModes->size() ? (*in.crossModes)[(size_t) j] : notCrossed;
        if (mode != crossedSmoothly && mode != switched)
            continue;

        const float a = vyra::toNormalised (j, knobs[(size_t) j]);
        float blend = a;
        if (in.pad)
        {
            const float x = std::clamp (in.padX, 0.0f, 1.0f), y = std::clamp (in.padY, 0.0f, 1.0f);
            // The four weights sum to 1: x 0.25 and y 0.5 give A 0.375, B 0.125, C 0.375, D 0.125,
            // and a switched parameter then takes A.
            const float wA = (1.0f - x) * (1.0f - y), wB = x * (1.0f - y), wC = (1.0f - x) * y, wD = x * y;
            if (mode == crossedSmoothly)
            {
                blend = shoreValue (1, j) * wB + a * wA + shoreValue (2, j) * wC + shoreValue (3, j) * wD;
            }
            else
            {
                // The heaviest corner; equal weights go to the earlier of A, B, C, D.
                const float weights[] = { wA, wB, wC, wD };
                int corner = 0;
                for (int c = 1; c < 4; ++c)
                    if (weights[c] > weights[corner])
                        corner = c;
                blend = corner == 0 ? a : shoreValue (corner, j);
            }
        }
        else
        {
            const int count = std::clamp (in.route + 2, 2, 8);
            const float g = (float) (count - 1) * std::clamp (in.crossing, 0.0f, 1.0f);
            // The cap at count - 2 keeps shore k + 1 on the route: route 2 has four shores, so
            // crossing 1 gives g 3, k 2, f 1, which is shore 3 exactly.
            const int k = std::clamp ((int) std::floor (g), 0, count - 2);
            const float f = std::clamp (g - (float) k, 0.0f, 1.0f);
            const float lower = k == 0 ? a : shoreValue (k, j);
            const float upper = shoreValue (k + 1, j);
            blend = mode == crossedSmoothly ? lower + (upper - lower) * f : (f < 0.5f ? lower : upper);
        }

        // A blend of A with itself stays the knob's own value, not its range's round trip.
        if (std::abs (blend - a) > 1.0e-7f)
            values[(size_t) j] = vyra::fromNormalised (j, blend);
    }
    return values;
}

} // namespace vyra::corvessa::editor
