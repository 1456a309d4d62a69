#include "processor/WindsBus.h"

#include "dsp/Shapers.h"

#include <algorithm>
#include <cmath>

namespace vyra
{

void WindsBus::reset() noexcept
{
    for (auto& blocker : dcBlock)
        blocker.reset();

    scope.fill (0.0f);
    peak = 0.0f;
}

void WindsBus::process (float* left, float* right, int count) noexcept
{
    float* const sides[2] = { left, right };

    // The state in locals: the samples' and the scope's stores could otherwise alias it, and
    // each sample would wait for the last one's stores.
    std::array<dsp::DcBlocker, 2> blockers = dcBlock;
    auto write = scopeWrite;
    auto held = peak;

    for (int i = 0; i < count; ++i)
    {
        for (int c = 0; c < 2; ++c)
        {
            // The state, not just the clipped output, must be finite: the clip turns an infinite
            // y into a finite 1, which would leave the blocker stuck at full scale. The blocker
            // clears itself; the other side starts afresh with it.
            if (! blockers[(size_t) c].process (sides[c][i]))
            {
                blockers[(size_t) (1 - c)].reset();
                continue;
            }

            sides[c][i] = dsp::softClip (sides[c][i]);
        }

        const float l = left[i], r = right[i];
        scope[(size_t) write] = 0.5f * (l + r);
        write = (write + 1) % scopeLength;
        held = std::max ({ std::abs (l), std::abs (r), held * 0.9995f });
    }

    dcBlock = blockers;
    scopeWrite = write;
    peak = held;
}

} // namespace vyra
