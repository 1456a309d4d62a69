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

    /** process's short path for silence (see skipIdleWork); returns false, having changed
        nothing, when its conditions do not hold. */
    bool processSilence (float* left, float* right, int count) noexcept;

    std::array<dsp::DcBlocker, 2> dcBlock;   // left and right
    std::array<float, scopeLength> scope {}; // (left + right) / 2
    int scopeWrite = 0;
    float peak = 0.0f; // decays by 0.9995 a sample

    /** How many of the scope's newest samples are known to be +0 (at most scopeLength): the
        silent path below writes zeros only where the ring does not hold them yet, and the display
        copies the scope only when it could show something new. */
    int scopeZeroRun = 0;

    /** Silence in, with the blockers' previous outputs and the peak at +0 and their previous
        inputs at 0, gives +0 out and leaves every state as the full loop would: process takes a
        short path then. Tests switch it off to hold it to the full loop. */
    bool skipIdleWork = true;
};

} // namespace vyra
