#include "engine/CoreEngine.h"

#include "dsp/WavetableBank.h"
#include "engine/ModulatableParams.h"
#include "params/ParamTable.h"

#include <algorithm>
#include <limits>

namespace vyra
{

CoreEngine::CoreEngine()
{
    // Fixed seeds, never the clock: two engines constructed alike play alike.
    for (int v = 0; v < numVoices; ++v)
        voices[v].random.setSeed (24301 + 977 * v);

    for (int l = 0; l < numLanes; ++l)
        lanes[l].random.setSeed (0xC0FFEE + 31 * l);

    // No conversion is kept yet: NaN equals nothing.
    std::fill (std::begin (lastNormalised), std::end (lastNormalised), std::numeric_limits<float>::quiet_NaN());
}

void CoreEngine::prepare (double rate, int block)
{
    sampleRate = std::max (rate, 8000.0);
    oversampledRate = 2.0 * sampleRate;
    blockSize = std::max (block, 16);

    // The shared tables are built here, on the preparing thread, so the audio thread only reads them.
    wavetableBank();
    modulatableIndices();
    halfBandTaps();
    paramRanges();
    useAvx2Kernel = processorHasAvx2();
    useAvx512Kernel = processorHasAvx512();

    const auto feedbackLength = static_cast<std::size_t> (oversampledRate / 15.0) + 8;

    for (auto& voice : voices)
    {
        for (auto& line : voice.feedbackLine)
            line.assign (feedbackLength, 0.0f);

        voice.feedbackLinesSilent = true;

        // The write position carries over a preparation; at a lower rate it must stay inside the shorter line.
        if (static_cast<std::size_t> (voice.feedbackWrite) >= feedbackLength)
            voice.feedbackWrite = 0;
    }

    renderLeft.fill (0.0f);
    renderRight.fill (0.0f);

    taps.prepare (sampleRate);
    echoPrepare (echo.effect, sampleRate);
    spacePrepare (space.effect, sampleRate);

    monoScratchLeft.fill (0.0f);
    monoScratchRight.fill (0.0f);

    reset();
}

void CoreEngine::clearVoiceSoundState (CoreVoice& voice) noexcept
{
    for (auto& e : voice.env)
        e = {};

    for (auto& path : voice.filterState)
        std::fill (std::begin (path), std::end (path), 0.0f);

    // Lines no chunk has written since they were cleared are still zero: a partner engine started
    // from rest skips clearing its 32 voices' lines (1.6 MB at 48 kHz) on the audio thread.
    if (! voice.feedbackLinesSilent)
        for (auto& line : voice.feedbackLine)
            std::fill (line.begin(), line.end(), 0.0f);

    voice.feedbackLinesSilent = true;
    voice.feedbackDamp[0] = voice.feedbackDamp[1] = 0.0f;
}

void CoreEngine::reset() noexcept
{
    for (auto& voice : voices)
    {
        voice.active = false;
        voice.gate = false;
        clearVoiceSoundState (voice);
    }

    soundingVoices = 0;
    voicesMayBeActive = false;
    sustainDown = false;
    heldCount = 0;
    std::fill (std::begin (keyDown), std::end (keyDown), false);

    for (auto& lane : lanes)
    {
        lane.lastStep = laneStepNone;
        std::fill (std::begin (lane.mutation), std::end (lane.mutation), 0.0f);
        lane.output = 0.0f;
        lane.smoothed = 0.0f;
        lane.heldValue = 0.0f;
        lane.sliding = false;
    }

    ++mutationChanges;
    freeBeats = 0.0;
    lastBeats = -1.0;
    lanesRunning = false;

    decimatorLeft.reset();
    decimatorRight.reset();

    // The chain keeps its smoothed levels (but for THE TALVEN's, which jumps), the tap delays
    // (they glide from where they were) and ESCORIA's hold.
    highPass.reset();
    heat.reset();
    taps.reset();
    talven.gain = -1.0f;
    echoReset (echo.effect);
    spaceReset (space.effect);
    out.reset();

    for (auto& sample : scopeRing)
        sample.store (0.0f, std::memory_order_relaxed);

    scopeZeroRun = scopeLength;

    outputPeak = 0.0f;
    heatGlow = 0.0f;
    publishDisplay();
}

} // namespace vyra
