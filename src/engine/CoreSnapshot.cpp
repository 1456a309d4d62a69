// The editor's view of an engine: the audio thread publishes it at the end of each process call,
// the message thread copies the published record and picks a steady scope window from it.
#include "engine/CoreEngine.h"

#include <algorithm>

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

void CoreEngine::publishDisplay() noexcept
{
    auto& shown = display.back();

    // The scope samples this copy has not seen yet: those written since it was last filled (the
    // whole ring when that is more than the ring holds), in at most two runs.
    const auto fresh = static_cast<int> (std::min<std::int64_t> (scopeWritten - shown.scopeWritten, scopeLength));
    const auto first = ((scopeWrite - fresh) % scopeLength + scopeLength) % scopeLength;
    const auto run = std::min (fresh, scopeLength - first);
    std::copy (scopeRing + first, scopeRing + first + run, shown.scopeRing + first);
    std::copy (scopeRing, scopeRing + (fresh - run), shown.scopeRing);
    shown.scopeWrite = scopeWrite;
    shown.scopeWritten = scopeWritten;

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
    display.read ([&snapshot] (const EngineDisplay& shown)
    {
        snapshot = shown.values;
        const auto start = findScopeStart (shown.scopeRing, shown.scopeWrite);

        for (int k = 0; k < 1024; ++k)
            snapshot.scope[k] = shown.scopeRing[(start + k) % scopeLength];
    });

    snapshot.noteEvents = noteEventCount.load();
}

} // namespace vyra
