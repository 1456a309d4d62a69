// The editor's view of an engine, copied without a lock on the message thread.
#include "engine/CoreEngine.h"

namespace vyra
{

int findScopeStart (const float* ring, int writePosition) noexcept
{
    constexpr int ringSize = CoreEngine::scopeLength;
    const auto wrap = [] (int i) { return ((i % ringSize) + ringSize) % ringSize; };

    // The window must lie in samples already written: it ends at least two before the newest.
    for (int back = 0; back < 2048; ++back)
    {
        const auto i = wrap (writePosition - 1026 - back);

        if (ring[i] <= 0.0f && ring[wrap (i + 1)] > 0.0f)
            return wrap (i + 1);
    }

    return wrap (writePosition - 1025);
}

void CoreEngine::fillSnapshot (EngineSnapshot& snapshot) const noexcept
{
    const auto start = findScopeStart (scopeRing, scopeWrite);

    for (int k = 0; k < 1024; ++k)
        snapshot.scope[k] = scopeRing[(start + k) % scopeLength];

    for (int l = 0; l < numLanes; ++l)
    {
        snapshot.laneStep[l] = lanes[l].stepIndex;
        snapshot.laneLength[l] = laneLengthShown[l];
        std::copy (std::begin (lanes[l].mutation), std::end (lanes[l].mutation), snapshot.laneMutation[l]);
        snapshot.laneValue[l] = lanes[l].output;
        snapshot.laneFlash[l] = lanes[l].flash;
    }

    snapshot.outputPeak = outputPeak;
    snapshot.heatGlow = heatGlow;
    snapshot.talvenPeak = talven.peak;
    snapshot.soundingVoices = soundingVoices;

    int gated = 0;

    for (const auto& voice : voices)
        if (voice.isHeld())
            ++gated;

    snapshot.gatedVoices = gated;
    snapshot.lanesRunning = lanesRunning;
    snapshot.hold = holdShown;
    snapshot.noteEvents = noteEventCount.load();
}

} // namespace vyra
