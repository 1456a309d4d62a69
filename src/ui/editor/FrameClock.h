#pragma once
// The animation clock of an animated view: each timer tick it turns the time since the last
// tick into a frame time (1/30 s for the first tick, at most 0.2 s after a stall) and counts
// the running time and frames while the view shows. Message thread (plain data).

#include <algorithm>
#include <cstdint>

namespace vyra::corvessa::editor
{

struct FrameClock
{
    double lastMs = 0.0;
    float frameTime = 0.0f;
    double runningTime = 0.0;
    std::int64_t frameCount = 0;

    /** One tick at `nowMs` (the high-resolution millisecond clock). A showing view advances
        its running time and frame count; a hidden one gets a frame time of 0. Returns the
        frame time. */
    float tick (double nowMs, bool showing)
    {
        const float dt = lastMs == 0.0 ? 1.0f / 30.0f : std::clamp ((float) ((nowMs - lastMs) / 1000.0), 0.0f, 0.2f);
        lastMs = nowMs;
        if (! showing)
        {
            frameTime = 0.0f;
            return frameTime;
        }
        frameTime = dt;
        runningTime += dt;
        ++frameCount;
        return frameTime;
    }
};

} // namespace vyra::corvessa::editor
