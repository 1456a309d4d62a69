#include "processor/WindsBus.h"

#include <algorithm>
#include <cmath>

namespace vyra
{

float windsSoftClip (float y) noexcept
{
    const float magnitude = std::abs (y);

    if (magnitude <= 0.9f)
        return y;

    return std::copysign (0.9f + 0.1f * std::tanh ((magnitude - 0.9f) * 10.0f), y);
}

void WindsBus::reset() noexcept
{
    dcIn = {};
    dcOut = {};
    scope.fill (0.0f);
    peak = 0.0f;
}

void WindsBus::process (float* left, float* right, int count) noexcept
{
    float* const sides[2] = { left, right };

    for (int i = 0; i < count; ++i)
    {
        for (int c = 0; c < 2; ++c)
        {
            const float x = sides[c][i];
            const float y = x - dcIn[(size_t) c] + 0.9995f * dcOut[(size_t) c];

            // The state, not just the clipped output, must be finite: the clip turns an infinite
            // y into a finite 1, which would leave the blocker stuck at full scale.
            if (! std::isfinite (y))
            {
                dcIn = {};
                dcOut = {};
                sides[c][i] = 0.0f;
                continue;
            }

            dcIn[(size_t) c] = x;
            dcOut[(size_t) c] = y;
            sides[c][i] = windsSoftClip (y);
        }

        const float l = left[i], r = right[i];
        scope[(size_t) scopeWrite] = 0.5f * (l + r);
        scopeWrite = (scopeWrite + 1) % scopeLength;
        peak = std::max ({ std::abs (l), std::abs (r), peak * 0.9995f });
    }
}

} // namespace vyra
