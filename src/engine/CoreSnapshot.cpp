// The editor's view of an engine: the audio thread publishes it at the end of each process call,
// the message thread copies the published record and picks a steady scope window behind it.
#include "engine/CoreEngine.h"

#include <algorithm>

namespace vyra
{

int findScopeStart (const std::atomic<float>* ring, int writePosition) noexcept
{
    constexpr int ringSize = CoreEngine::scopeLength;
    const auto wrap = [] (int i) { return ((i % ringSize) + ringSize) % ringSize; };

    // The window must lie in samples already written: it ends at least two before the newest.
    for (int back = 0; back < 2048; ++back)
    {
        const auto i = wrap (writePosition - 1026 - back);

        if (ring[i].load (std::memory_order_relaxed) <= 0.0f && ring[wrap (i + 1)].load (std::memory_order_relaxed) > 0.0f)
            return wrap (i + 1);
    }

    return wrap (writePosition - 1025);
}

void CoreEngine::publishDisplay() noexcept
{
    auto& shown = display.back();
    shown.scopeWrite = scopeWrite;

    auto& v = shown.values;

    for (int l = 0; l < numLanes; ++l)
    {
        v.laneStep[l] = lanes[l].stepIndex;
        v.laneLength[l] = laneLengthShown[l];
        v.laneValue[l] = lanes[l].output;
        v.laneFlash[l] = lanes[l].flash;
    }

    // The MUTATE offsets change only when a lane mutates or starts again.
    if (shown.mutationChanges != mutationChanges)
    {
        for (int l = 0; l < numLanes; ++l)
            std::copy (std::begin (lanes[l].mutation), std::end (lanes[l].mutation), v.laneMutation[l]);

        shown.mutationChanges = mutationChanges;
    }

    v.outputPeak = outputPeak;
    v.heatGlow = heatGlow;
    v.talvenPeak = talven.peak;
    v.soundingVoices = soundingVoices;

    // A gated voice is active, so it sounded in the last chunk: with none sounding none is gated.
    int gated = 0;

    if (soundingVoices > 0)
        for (const auto& voice : voices)
            gated += voice.isHeld() ? 1 : 0;

    v.gatedVoices = gated;
    v.lanesRunning = lanesRunning;
    v.hold = holdShown;

    display.tryFlip();
}

void CoreEngine::fillSnapshot (EngineSnapshot& snapshot) const noexcept
{
    const auto published = display.read ([&snapshot] (const EngineDisplay& shown)
    {
        snapshot = shown.values;
        return shown.scopeWrite;
    });

    // The window lies behind the published write position; the audio thread writes on ahead of
    // it, so the window only changes if it wrote most of the ring meanwhile.
    const auto start = findScopeStart (scopeRing, published);

    for (int k = 0; k < 1024; ++k)
        snapshot.scope[k] = scopeRing[(start + k) % scopeLength].load (std::memory_order_relaxed);

    snapshot.noteEvents = noteEventCount.load();
}

} // namespace vyra
