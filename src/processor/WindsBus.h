#pragma once
// The winds' bus: the four winds' sum passes a DC blocker and a soft clip on its way into THE
// TALVEN's output chain, and leaves a scope ring and a peak for the layer views.
// reset runs in prepareToPlay; process on the audio thread (noexcept, no allocation).

#include "dsp/DcBlocker.h"

#include <array>

namespace vyra
{

struct WindsBus
{
    static constexpr int scopeLength = 4096;

    /** Clears the DC blocker, the scope's samples and the peak (the scope's position stays). */
    void reset() noexcept;

    /** In place on `count` samples of each side: y = x - x' + 0.9995 y', then a soft clip above
        0.9 that stays below 1. A sample the blocker cannot hold (not finite) clears all four
        states and leaves as 0, so one bad sample never sticks. Then scope and peak. */
    void process (float* left, float* right, int count) noexcept;

    std::array<dsp::DcBlocker, 2> dcBlock;   // left and right
    std::array<float, scopeLength> scope {}; // (left + right) / 2
    int scopeWrite = 0;
    float peak = 0.0f; // decays by 0.9995 a sample
};

} // namespace vyra
