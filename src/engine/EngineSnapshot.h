// What the message thread sees of a THE TALVEN engine: a steady scope window, the
// lanes, display levels and voice counts. CoreEngine::fillSnapshot fills it on the message
// thread from the EngineDisplay the audio thread published last (under a sequence counter:
// the audio thread never waits for a reader, and a reader never sees a half-written set).
#pragma once

#include "dsp/SequenceCounter.h"

#include <atomic>
#include <cstdint>

namespace vyra
{

struct EngineSnapshot
{
    float scope[1024] = {};
    int laneStep[4] = {};
    std::int64_t laneCounter[4] = {}; // each lane's global step count (LaneState::lastStep)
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

/** What the audio thread publishes for fillSnapshot at the end of each process call: the
    snapshot's values (the scope window and the note count aside, which the snapshot reads live)
    as atomics under a sequence counter, so a reader copies one call's values whole and the
    audio thread never waits. */
struct EngineDisplay
{
    SequenceCounter sequence;
    std::atomic<int> laneStep[4] {};
    std::atomic<std::int64_t> laneCounter[4] {};
    std::atomic<int> laneLength[4] { 16, 16, 16, 16 };
    std::atomic<float> laneMutation[4][32] {};
    std::atomic<float> laneValue[4] {};
    std::atomic<float> laneFlash[4] {};
    std::atomic<float> outputPeak { 0.0f };
    std::atomic<float> heatGlow { 0.0f };
    std::atomic<float> talvenPeak { 0.0f };
    std::atomic<int> soundingVoices { 0 };
    std::atomic<int> gatedVoices { 0 };
    std::atomic<bool> lanesRunning { false };
    std::atomic<bool> hold { false };
    std::atomic<int> scopeWrite { 0 }; // where the scope ring was written up to
};

/** Start index in a 4096-sample ring of a 1024-sample window that begins at a rising
    zero crossing, searched backwards from two samples before the newest; the window
    ending two samples before the newest when there is none. The samples are read one by
    one (the audio thread may be writing further ahead). */
int findScopeStart (const std::atomic<float>* ring, int writePosition) noexcept;

} // namespace vyra
