#include "processor/audio/WindsBus.h"

#include "dsp/Shapers.h"
#include "dsp/SilenceTests.h"

#include <algorithm>
#include <cmath>

namespace vyra
{

void WindsBus::reset() noexcept
{
    for (auto& blocker : dcBlock)
        blocker.reset();

    scope.fill (0.0f);
    scopeZeroRun = scopeLength;
    peak = 0.0f;
}

bool WindsBus::processSilence (float* left, float* right, int count) noexcept
{
    // y = x - x' + 0.9995 y' with x and x' zeros of either sign and y' = +0 is +0 whatever the
    // signs, so every sample leaves as +0, y' stays +0 and x' takes the last input; the clip
    // passes +0, and a peak of +0 stays +0.
    if (count <= 0 || ! dsp::isPositiveZero (peak) || ! dsp::isPositiveZero (dcBlock[0].out) || ! dsp::isPositiveZero (dcBlock[1].out)
        || dcBlock[0].in != 0.0f || dcBlock[1].in != 0.0f || ! dsp::allZero (left, count) || ! dsp::allZero (right, count))
        return false;

    dcBlock[0].in = left[count - 1];
    dcBlock[1].in = right[count - 1];
    std::fill (left, left + count, 0.0f);
    std::fill (right, right + count, 0.0f);

    // The scope takes its zeros until the whole ring holds them.
    for (int i = 0; i < count && scopeZeroRun < scopeLength; ++i, ++scopeZeroRun)
        scope[(size_t) ((scopeWrite + i) % scopeLength)] = 0.0f;

    scopeWrite = (scopeWrite + count) % scopeLength;

    return true;
}

void WindsBus::process (float* left, float* right, int count) noexcept
{
    if (skipIdleWork && processSilence (left, right, count))
        return;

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
    scopeZeroRun = 0; // not counted here: the silent path writes its zeros again
}

} // namespace vyra
