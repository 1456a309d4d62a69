// What the message thread sees of a THE TALVEN engine: a steady scope window, the
// lanes, display levels and voice counts. CoreEngine::fillSnapshot fills it on the message
// thread from the EngineDisplay the audio thread published last (a double buffer: the
// audio thread never waits for a reader, and a reader never sees a half-written record).
#pragma once

#include <atomic>
#include <cstdint>

namespace vyra
{

struct EngineSnapshot
{
    float scope[1024] = {};
    int laneStep[4] = {};
    int laneLength[4] = { 16, 16, 16, 16 };
    float laneMutation[4][32] = {};
    float laneValue[4] = {};
    float laneFlash[4] = {};
    float outputPeak = 0.0f;
    float heatGlow = 0.0f;
    float talvenPeak = 0.0f;
    int soundingVoices = 0;
    int gatedVoices = 0;
    bool lanesRunning = false;
    bool hold = false;
    std::int64_t noteEvents = 0;
};

/** What one process call leaves for the message thread: the snapshot's values (its scope window
    aside, and the note count, which is an atomic read when the snapshot is taken) and where the
    scope ring was written up to, behind which fillSnapshot picks its window. */
struct EngineDisplay
{
    EngineSnapshot values;
    int scopeWrite = 0;
    std::uint32_t mutationChanges = 0;   // the engine's count of MUTATE changes when this copy was filled
};

/** Start index in a 4096-sample ring of a 1024-sample window that begins at a rising
    zero crossing, searched backwards from two samples before the newest; the window
    ending two samples before the newest when there is none. The samples are read one by
    one (the audio thread may be writing further ahead). */
int findScopeStart (const std::atomic<float>* ring, int writePosition) noexcept;

} // namespace vyra
