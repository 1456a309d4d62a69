#pragma once
// Pieces the benchmark programs share: the CPU clock they time with and THE TALVEN's
// heaviest setting, so every benchmark that plays it plays the same sound.

#include "params/ParamIndex.h"

#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace vyra::bench
{
/** CPU seconds used by the calling thread: what one core spent, whatever else runs. */
inline double threadSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double> (ts.tv_sec) + 1.0e-9 * static_cast<double> (ts.tv_nsec);
}

/** Milliseconds of the calling thread's CPU time per call of `once`, called in fives until
    `seconds` of CPU time have passed (the editor benchmarks time paints and ticks with it). */
inline double millisecondsPerCall (double seconds, const std::function<void()>& once)
{
    int count = 0;
    const double start = threadSeconds();
    double elapsed = 0.0;
    while (elapsed < seconds)
    {
        for (int i = 0; i < 5; ++i, ++count)
            once();
        elapsed = threadSeconds() - start;
    }
    return 1.0e3 * elapsed / (double) count;
}

/** THE TALVEN with every section and effect that costs time switched on: FEEDBACK, WAVES
    with RING, the 4-pole filter, HEAT with ESCORIA and BITS, TAPS, ECHO REVERSE, SPACE CLOUD,
    ENV 3 (on SCAN 3 by default), SEQ with four lanes, HIGH PASS, POLY 32. */
inline const std::vector<std::pair<int, float>>& everythingOn()
{
    using namespace pidx;
    static const std::vector<std::pair<int, float>> values {
        { fbOn, 1.0f },
        { fbAmount, 0.6f },
        { wavesOn, 1.0f },
        { ring, 0.3f },
        { poles, 1.0f },
        { heatOn, 1.0f },
        { heat, 0.5f },
        { escoria, 0.3f },
        { bits, 0.3f },
        { tapsOn, 1.0f },
        { echoOn, 1.0f },
        { echoType, 3.0f },
        { spaceOn, 1.0f },
        { spaceType, 5.0f },
        { env3On, 1.0f },
        { seqOn, 1.0f },
        { lane2Dest, 19.0f },
        { lane3Dest, 1.0f },
        { lane4Dest, 30.0f },
        { highPass, 60.0f },
        { voiceMode, 6.0f },
    };
    return values;
}

/** Sets everythingOn() in a frame of 615 parameter values. */
inline void setEverythingOn (std::vector<float>& frame)
{
    for (const auto& [index, value] : everythingOn())
        frame[static_cast<size_t> (index)] = value;
}
} // namespace vyra::bench
