// The block process: one sub-block of MIDI and a parameter frame in, sound out. Reacts to
// VOICES and HOLD changes, then walks the sub-block in 16-sample chunks: MIDI of the chunk,
// lanes, modulation (lanes, WHEEL, per-voice ENV 3), voices at twice the rate, decimation,
// output chain, scope and meter.
#include "engine/CoreEngine.h"

#include "dsp/SilenceTests.h"
#include "dsp/Truncation.h"
#include "engine/EngineMath.h"
#include "engine/ModulatableParams.h"
#include "params/ModDestinations.h"
#include "params/ParamTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

namespace vyra
{

using dsp::choiceIn;
using dsp::truncated;
using enginemath::isOn;

namespace
{
constexpr int laneAmountRowFirst = 37; // LANE 1 AMOUNT .. LANE 4 AMOUNT destinations
}

void CoreEngine::applyVoiceModulation (VoiceOffsets& offsets, int destination, float amount, float value) noexcept
{
    const auto& row = laneDestination (destination);

    switch (row.kind)
    {
        case LaneDestKind::pitch:
            for (auto& offset : offsets.pitchOffsets)
                offset += 24.0f * amount * value;
            break;

        case LaneDestKind::osc1Pitch:
        case LaneDestKind::osc2Pitch:
        case LaneDestKind::wave3Pitch:
        case LaneDestKind::wave4Pitch:
            offsets.pitchOffsets[static_cast<int> (row.kind) - static_cast<int> (LaneDestKind::osc1Pitch)] += 24.0f * amount * value;
            break;

        case LaneDestKind::amp:
            offsets.ampGain *= amount >= 0.0f ? 1.0f - amount * (1.0f - value) : 1.0f + amount * value;
            break;

        case LaneDestKind::pan:
            offsets.pan += (2.0f * value - 1.0f) * amount;
            break;

        case LaneDestKind::none:
        case LaneDestKind::parameter:
        case LaneDestKind::laneAmount: // lanes scale each other before this (see process)
        default:
            break;
    }
}

void CoreEngine::applyModulation (ModulationFrame& frame, int destination, float amount, float value) noexcept
{
    const auto& row = laneDestination (destination);

    if (row.kind != LaneDestKind::parameter)
    {
        applyVoiceModulation (frame.offsets, destination, amount, value);
        return;
    }

    frame.normalised[row.index] += value * amount;

    if (row.index == pidx::tap1Level) // TAPS LEVEL moves all three taps
    {
        frame.normalised[pidx::tap2Level] += value * amount;
        frame.normalised[pidx::tap3Level] += value * amount;
    }
}

void CoreEngine::handleMidiBytes (const juce::uint8* data, int size) noexcept
{
    if (size < 1)
        return;

    const auto status = data[0] & 0xf0;
    const int d1 = size > 1 ? data[1] & 0x7f : 0;
    const int d2 = size > 2 ? data[2] & 0x7f : 0;

    switch (status)
    {
        case 0x90:
            if (d2 > 0)
                noteOn (d1, static_cast<float> (d2) / 127.0f);
            else
                noteOff (d1);
            break;

        case 0x80:
            noteOff (d1);
            break;

        case 0xe0:
            pitchBend = static_cast<float> ((d2 * 128 + d1) - 8192) / 8192.0f;
            break;

        case 0xb0:
            if (d1 == 1)
            {
                modWheel = static_cast<float> (d2) / 127.0f;
            }
            else if (d1 == 64)
            {
                sustainDown = d2 >= 64;

                if (! sustainDown && ! isOn (params[pidx::hold]))
                    releaseKeysThatAreUp();
            }
            else if (d1 == 120 || d1 == 123)
            {
                heldCount = 0;
                std::fill (std::begin (keyDown), std::end (keyDown), false);
                releaseAll();
            }
            break;

        default:
            break;
    }
}

void CoreEngine::modulateChunk (const float* frame, std::span<const int> modulatable) noexcept
{
    // Inputs that are the same as the last chunk's, bit for bit, would give the same modulation:
    // only the work frame, which process starts afresh from the frame, takes its values again.
    ModulationInputs inputs;
    inputs.baseChanges = baseChanges;
    inputs.seqOn = frame[pidx::seqOn];
    inputs.scale = frame[pidx::scale];
    inputs.wheelDest = frame[pidx::wheelDest];
    inputs.wheelAmount = frame[pidx::wheelAmount];
    inputs.modWheel = modWheel;

    for (int l = 0; l < numLanes; ++l)
    {
        inputs.laneAmounts[l] = frame[pidx::laneRow (l + 1, pidx::lane::amount)];
        inputs.laneDests[l] = frame[pidx::laneRow (l + 1, pidx::lane::dest)];
        inputs.laneValues[l] = lanes[l].smoothed;
    }

    static_assert (sizeof (ModulationInputs) == (6 + 3 * numLanes) * 4, "compared as bytes: no padding");

    if (skipIdleWork && modulationKnown && std::memcmp (&inputs, &lastModulationInputs, sizeof (inputs)) == 0)
    {
        if (! workFrameModulated)
            for (const auto i : modulatable)
                workFrame[i] = lastPlain[i];

        workFrameModulated = true;
        return;
    }

    lastModulationInputs = inputs;
    modulationKnown = true;
    workFrameModulated = true;

    // Lanes (scaling each other's amounts first), scale quantising, then the WHEEL. Only the
    // modulatable rows are ever moved or read; the others stay 0.
    for (const auto i : modulatable)
        modulation.normalised[i] = baseNormalised[i];
    modulation.offsets = { { 0.0f, 0.0f, 0.0f, 0.0f }, 1.0f, 0.0f };

    if (isOn (frame[pidx::seqOn]))
    {
        float amounts[numLanes];
        int destinations[numLanes];

        for (int l = 0; l < numLanes; ++l)
        {
            amounts[l] = frame[pidx::laneRow (l + 1, pidx::lane::amount)];
            destinations[l] = choiceIn (frame[pidx::laneRow (l + 1, pidx::lane::dest)], 0, 61);
        }

        for (int l = 0; l < numLanes; ++l)
        {
            const auto target = destinations[l] - laneAmountRowFirst;

            if (target >= 0 && target < numLanes && target != l) // a lane on its own amount does nothing
                amounts[target] = std::clamp (amounts[target] + lanes[l].smoothed * amounts[l], -1.0f, 1.0f);
        }

        for (int l = 0; l < numLanes; ++l)
            applyModulation (modulation, destinations[l], amounts[l], lanes[l].smoothed);
    }

    const auto scale = truncated (frame[pidx::scale]);

    // The four offsets are mostly alike and alike from chunk to chunk (all 0 without lanes on
    // pitch): the last quantising is kept.
    for (auto& offset : modulation.offsets.pitchOffsets)
    {
        const auto bits = std::bit_cast<std::uint32_t> (offset);

        if (! lastQuantised.known || bits != lastQuantised.bits || scale != lastQuantised.scale)
            lastQuantised = { bits, scale, quantiseToScale (offset, scale), true };

        offset = lastQuantised.result;
    }

    applyModulation (modulation, choiceIn (frame[pidx::wheelDest], 0, 61), frame[pidx::wheelAmount], modWheel);

    for (const auto i : modulatable)
    {
        // Most values are where they were last chunk: their conversion is kept.
        if (modulation.normalised[i] != lastNormalised[i])
        {
            lastNormalised[i] = modulation.normalised[i];
            lastPlain[i] = fromNormalised (i, modulation.normalised[i]);
        }

        workFrame[i] = lastPlain[i];

        if (i >= pidx::firstWindRow)
        {
            const auto offset = modulation.normalised[i] - baseNormalised[i];

            if (std::bit_cast<std::uint32_t> (offset) != std::bit_cast<std::uint32_t> (modulationOffset[i]))
            {
                modulationOffset[i] = offset;
                ++windOffsetChanges;
            }
        }
    }
}

void CoreEngine::renderChunkVoices (const float* frame, int oversampledCount) noexcept
{
    // Every active voice sets up its chunk (with its own ENV 3 view of the frame), then the
    // voices render up to eight at a time.
    const bool env3Active = isOn (frame[pidx::env3On]) && truncated (frame[pidx::env3Dest]) > 0;
    const auto env3Destination = choiceIn (frame[pidx::env3Dest], 0, 61);
    const auto& env3Row = laneDestination (env3Destination);
    const auto env3Amount = frame[pidx::env3Amount];
    const auto& shared = modulation.offsets;
    int sounding = 0;

    // While no voice can be active there is nothing to scan.
    const auto scanned = voicesMayBeActive || ! skipIdleWork ? std::span<CoreVoice> (voices) : std::span<CoreVoice> {};

    for (auto& voice : scanned)
    {
        if (! voice.active)
            continue;

        auto& chunk = voiceChunks[sounding];
        chunkVoices[sounding] = &voice;
        ++sounding;

        if (! env3Active)
        {
            beginVoiceChunk (voice, chunk, workFrame, shared.pitchOffsets, shared.ampGain, shared.pan, oversampledCount);
            continue;
        }

        const auto envLevel = voice.env[2].level;

        if (env3Row.kind == LaneDestKind::parameter)
        {
            // Patch the shared frame for this voice, set the voice up, restore.
            const auto p = env3Row.index;
            const float saved[3] = { workFrame[p], workFrame[pidx::tap2Level], workFrame[pidx::tap3Level] };
            const auto moved = envLevel * env3Amount;
            workFrame[p] = fromNormalised (p, modulation.normalised[p] + moved);

            if (p == pidx::tap1Level) // TAPS LEVEL moves all three taps
            {
                workFrame[pidx::tap2Level] = fromNormalised (pidx::tap2Level, modulation.normalised[pidx::tap2Level] + moved);
                workFrame[pidx::tap3Level] = fromNormalised (pidx::tap3Level, modulation.normalised[pidx::tap3Level] + moved);
            }

            beginVoiceChunk (voice, chunk, workFrame, shared.pitchOffsets, shared.ampGain, shared.pan, oversampledCount);

            workFrame[p] = saved[0];
            workFrame[pidx::tap2Level] = saved[1];
            workFrame[pidx::tap3Level] = saved[2];
        }
        else
        {
            auto own = shared;
            applyVoiceModulation (own, env3Destination, env3Amount, envLevel);
            beginVoiceChunk (voice, chunk, workFrame, own.pitchOffsets, own.ampGain, own.pan, oversampledCount);
        }
    }

    std::fill (renderLeft.begin(), renderLeft.end(), 0.0f);
    std::fill (renderRight.begin(), renderRight.end(), 0.0f);

    if (useVoiceKernel)
    {
        renderVoiceGroup (chunkVoices, voiceChunks, sounding, oversampledCount);
    }
    else
    {
        for (int i = 0; i < sounding; ++i)
            renderVoiceSamples (*chunkVoices[i], voiceChunks[i], oversampledCount);
    }

    bool anyActive = false;

    for (int i = 0; i < sounding; ++i)
    {
        finishVoiceChunk (*chunkVoices[i]);
        anyActive = anyActive || chunkVoices[i]->active;
    }

    voicesMayBeActive = anyActive;
    soundingVoices = sounding;
}

void CoreEngine::outputChunk (float* chunkLeft, float* chunkRight, int chunkStart, int count, double tempo) noexcept
{
    // Back to the host rate, then the output chain on the chunk's place in the buffer.
    chunkOffset = chunkStart;

    if (chunkRight == nullptr)
    {
        // One channel: the chain runs in stereo on the mean, and the channel gets the mean of its output.
        float right[chunkLength];
        decimatorLeft.decimateBlock (renderLeft.data(), count, monoScratchLeft.data());
        decimatorRight.decimateBlock (renderRight.data(), count, right);

        for (int n = 0; n < count; ++n)
            monoScratchLeft[(size_t) n] = monoScratchRight[(size_t) n] = (monoScratchLeft[(size_t) n] + right[n]) / 2.0f;

        processOutputChain (workFrame, monoScratchLeft.data(), monoScratchRight.data(), count, tempo);

        for (int n = 0; n < count; ++n)
            chunkLeft[n] = (monoScratchLeft[(size_t) n] + monoScratchRight[(size_t) n]) / 2.0f;
    }
    else
    {
        decimatorLeft.decimateBlock (renderLeft.data(), count, chunkLeft);
        decimatorRight.decimateBlock (renderRight.data(), count, chunkRight);
        processOutputChain (workFrame, chunkLeft, chunkRight, count, tempo);
    }

    // Silence (+0 out): the ring takes its zeros until it holds nothing else, the meter falls.
    if (skipIdleWork && dsp::allPositiveZero (chunkLeft, count) && (chunkRight == nullptr || dsp::allPositiveZero (chunkRight, count)))
    {
        for (int n = 0; n < count && scopeZeroRun < scopeLength; ++n, ++scopeZeroRun)
            scopeRing[(scopeWrite + n) & (scopeLength - 1)].store (0.0f, std::memory_order_relaxed);

        scopeWrite = (scopeWrite + count) & (scopeLength - 1);
        outputPeak = std::max (outputPeak * 0.995f, 0.0f);
        return;
    }

    // Oscilloscope and meter (the write position in a local: the ring's stores are atomic).
    float peak = 0.0f;
    auto write = scopeWrite;
    scopeZeroRun = 0; // not counted here: the silent path above writes its zeros again

    for (int n = 0; n < count; ++n)
    {
        const auto m = chunkRight != nullptr ? (chunkLeft[n] + chunkRight[n]) / 2.0f : chunkLeft[n];
        scopeRing[write].store (m, std::memory_order_relaxed);
        write = (write + 1) & (scopeLength - 1);
        peak = std::max (peak, std::abs (m));
    }

    scopeWrite = write;
    outputPeak = std::max (outputPeak * 0.995f, peak);
}

void CoreEngine::process (const float* frame, juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi,
                          const PlayInfo& playInfo) noexcept
{
    params = frame;
    output.clear();

    const auto numSamples = output.getNumSamples();
    const auto numChannels = output.getNumChannels();

    if (numSamples <= 0 || numChannels <= 0)
        return;

    // A change of VOICES or UNISON lets everything sounding go into release.
    const auto voiceMode = truncated (frame[pidx::voiceMode]);
    const auto unison = truncated (frame[pidx::unison]);

    if (voiceMode != lastVoiceMode || unison != lastUnison)
    {
        if (lastVoiceMode >= 0)
            releaseAll();

        heldCount = 0;
        lastVoiceMode = voiceMode;
        lastUnison = unison;
    }

    // HOLD plays a low note when switched on over silence; switching it off lets go of what no key holds.
    const bool hold = isOn (frame[pidx::hold]);

    if (hold && ! holdWasOn)
    {
        if (std::none_of (std::begin (voices), std::end (voices), [] (const CoreVoice& v) { return v.isHeld(); }))
        {
            noteOn (36, 0.8f, false); // no note of the player's: VETA REC leaves it out
            keyDown[36] = false;
        }
    }
    else if (! hold && holdWasOn && ! sustainDown)
    {
        releaseKeysThatAreUp();
    }

    holdWasOn = hold;

    const auto tempo = playInfo.bpm > 1.0 ? playInfo.bpm : 120.0;
    const auto modulatable = modulatableIndices();

    // Most values are where they were last sub-block: their conversion is kept (bit for bit,
    // so a value whose sign of zero changed is converted again).
    bool baseMoved = false;

    for (const auto i : modulatable)
    {
        const auto bits = std::bit_cast<std::uint32_t> (frame[i]);

        if (! baseConverted || bits != lastBaseBits[i])
        {
            lastBaseBits[i] = bits;
            baseNormalised[i] = toNormalised (i, frame[i]);
            baseMoved = true;
        }
    }

    baseConverted = true;
    baseChanges += baseMoved ? 1 : 0;

    std::copy (frame, frame + numParams, workFrame);
    workFrameModulated = false;

    auto* left = output.getWritePointer (0);
    auto* right = numChannels > 1 ? output.getWritePointer (1) : nullptr;
    auto midiIterator = midi.cbegin();
    const auto midiEnd = midi.cend();

    eventPlace.playInfo = &playInfo;
    eventPlace.tempo = tempo;
    eventPlace.barBeats = playInfo.beatsPerBar < 2 ? 1.0 : static_cast<double> (playInfo.beatsPerBar);

    for (int chunkStart = 0; chunkStart < numSamples; chunkStart += chunkLength)
    {
        const auto count = std::min (chunkLength, numSamples - chunkStart);

        // Events take effect at the start of the chunk that holds them.
        for (; midiIterator != midiEnd; ++midiIterator)
        {
            const auto event = *midiIterator;

            if (event.samplePosition >= chunkStart + count)
                break;

            eventPlace.position = std::max (event.samplePosition, chunkStart);
            eventPlace.chunkStart = chunkStart;
            handleMidiBytes (event.data, event.numBytes);
        }

        advanceLanes (chunkStart, count, playInfo, tempo);
        modulateChunk (frame, modulatable);
        renderChunkVoices (frame, 2 * count);
        outputChunk (left + chunkStart, right != nullptr ? right + chunkStart : nullptr, chunkStart, count, tempo);
    }

    eventPlace.playInfo = nullptr;

    // Display values, from the unmodulated frame.
    const auto glow = (isOn (frame[pidx::heatOn]) ? 0.6f * frame[pidx::heat] : 0.0f) + 0.25f * frame[pidx::filterDrive]
                      + (isOn (frame[pidx::fbOn]) ? 0.4f * frame[pidx::fbAmount] : 0.0f);
    heatGlow += (std::clamp (glow, 0.0f, 1.0f) - heatGlow) * 0.2f;

    for (int l = 0; l < numLanes; ++l)
        laneLengthShown[l] = choiceIn (frame[pidx::laneRow (l + 1, pidx::lane::length)], 1, 32);

    holdShown = hold;
    publishDisplay();
}

} // namespace vyra
