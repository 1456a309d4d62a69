// The editor's view of an engine: the audio thread publishes it at the end of each process call,
// the message thread copies the published record and picks a steady scope window behind it.
#include "engine/CoreEngine.h"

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
    constexpr auto relaxed = std::memory_order_relaxed;
    auto& d = display;
    d.sequence.beginWrite();

    for (int l = 0; l < numLanes; ++l)
    {
        d.laneStep[l].store (lanes[l].stepIndex, relaxed);
        d.laneCounter[l].store (lanes[l].lastStep, relaxed);
        d.laneLength[l].store (laneLengthShown[l], relaxed);
        d.laneValue[l].store (lanes[l].output, relaxed);
        d.laneFlash[l].store (lanes[l].flash, relaxed);
    }

    // The MUTATE offsets change only when a lane mutates or starts again.
    if (publishedMutationChanges != mutationChanges)
    {
        for (int l = 0; l < numLanes; ++l)
            for (int k = 0; k < 32; ++k)
                d.laneMutation[l][k].store (lanes[l].mutation[k], relaxed);

        publishedMutationChanges = mutationChanges;
    }

    // A gated voice is active, so it sounded in the last chunk: with none sounding none is gated.
    int gated = 0;

    if (soundingVoices > 0)
        for (const auto& voice : voices)
            gated += voice.isHeld() ? 1 : 0;

    d.outputPeak.store (outputPeak, relaxed);
    d.heatGlow.store (heatGlow, relaxed);
    d.talvenPeak.store (talven.peak, relaxed);
    d.soundingVoices.store (soundingVoices, relaxed);
    d.gatedVoices.store (gated, relaxed);
    d.lanesRunning.store (lanesRunning, relaxed);
    d.hold.store (holdShown, relaxed);
    d.scopeWrite.store (scopeWrite, relaxed);
    d.sequence.endWrite();
}

void CoreEngine::fillSnapshot (EngineSnapshot& snapshot) const noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto& d = display;
    int published = 0;

    d.sequence.read ([&] {
        for (int l = 0; l < numLanes; ++l)
        {
            snapshot.laneStep[l] = d.laneStep[l].load (relaxed);
            snapshot.laneCounter[l] = d.laneCounter[l].load (relaxed);
            snapshot.laneLength[l] = d.laneLength[l].load (relaxed);
            snapshot.laneValue[l] = d.laneValue[l].load (relaxed);
            snapshot.laneFlash[l] = d.laneFlash[l].load (relaxed);

            for (int k = 0; k < 32; ++k)
                snapshot.laneMutation[l][k] = d.laneMutation[l][k].load (relaxed);
        }

        snapshot.outputPeak = d.outputPeak.load (relaxed);
        snapshot.heatGlow = d.heatGlow.load (relaxed);
        snapshot.talvenPeak = d.talvenPeak.load (relaxed);
        snapshot.soundingVoices = d.soundingVoices.load (relaxed);
        snapshot.gatedVoices = d.gatedVoices.load (relaxed);
        snapshot.lanesRunning = d.lanesRunning.load (relaxed);
        snapshot.hold = d.hold.load (relaxed);
        published = d.scopeWrite.load (relaxed);
    });

    // The window lies behind the published write position; the audio thread writes on ahead of
    // it, so the window only changes if it wrote most of the ring meanwhile.
    const auto start = findScopeStart (scopeRing, published);

    for (int k = 0; k < 1024; ++k)
        snapshot.scope[k] = scopeRing[(start + k) % scopeLength].load (relaxed);

    snapshot.noteEvents = noteEventCount.load();
}

} // namespace vyra
