#include "engine/CoreEngine.h"

#include "engine/WavetableBank.h"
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

    const auto feedbackLength = static_cast<std::size_t> (oversampledRate / 15.0) + 8;

    for (auto& voice : voices)
    {
        for (auto& line : voice.feedbackLine)
            line.assign (feedbackLength, 0.0f);

        // The write position carries over a preparation; at a lower rate it must stay inside the shorter line.
        if (static_cast<std::size_t> (voice.feedbackWrite) >= feedbackLength)
            voice.feedbackWrite = 0;
    }

    renderLeft.fill (0.0f);
    renderRight.fill (0.0f);

    const auto tapsLength = static_cast<std::size_t> (sampleRate * 8.0) + 8;
    tapsLineLeft.assign (tapsLength, 0.0f);
    tapsLineRight.assign (tapsLength, 0.0f);

    monoScratchLeft.fill (0.0f);
    monoScratchRight.fill (0.0f);
    effectDryLeft.fill (0.0f);
    effectDryRight.fill (0.0f);

    echoPrepare (echo, sampleRate);
    spacePrepare (space, sampleRate);

    reset();
}

void CoreEngine::clearVoiceSoundState (CoreVoice& voice) noexcept
{
    for (auto& e : voice.env)
        e = {};

    for (auto& path : voice.filterState)
        std::fill (std::begin (path), std::end (path), 0.0f);

    for (auto& line : voice.feedbackLine)
        std::fill (line.begin(), line.end(), 0.0f);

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

    freeBeats = 0.0;
    lastBeats = -1.0;
    lanesRunning = false;

    decimatorLeft.reset();
    decimatorRight.reset();

    for (auto* state : { highPassLeft, highPassRight, heatToneLeft, heatToneRight, dcBlockIn, dcBlockOut })
        state[0] = state[1] = 0.0f;

    std::fill (tapsLineLeft.begin(), tapsLineLeft.end(), 0.0f);
    std::fill (tapsLineRight.begin(), tapsLineRight.end(), 0.0f);
    tapsWrite = 0;
    tapsToneState[0] = tapsToneState[1] = 0.0f;

    echoReset (echo);
    spaceReset (space);

    talvenGain = -1.0f;
    std::fill (std::begin (scopeRing), std::end (scopeRing), 0.0f);
    outputPeak = 0.0f;
    heatGlow = 0.0f;
}

} // namespace vyra
