#include "processor/audio/VaivenCrossing.h"

#include "engine/CoreEngine.h"
#include "params/ParamTable.h"
#include "processor/audio/MidiInput.h"

#include <algorithm>
#include <cmath>

namespace vyra
{

namespace
{
float clamp01 (float v) noexcept
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

/** The partner's fade per sample, taking fadeSeconds from nothing to all. */
float fadePerSample (double sampleRate) noexcept
{
    return (float) (1.0 / (VaivenCrossing::fadeSeconds * std::max (sampleRate, 1000.0)));
}

bool partnerFits (const CrossingBlock& block) noexcept
{
    return block.channels <= block.partnerChannels && std::min (block.length, subBlockSize) <= block.partnerSamples;
}
} // namespace

VaivenCrossing::VaivenCrossing()
    : crossModes (buildCrossModes()),
      conversions (hostConversions())
{
    for (int i = 0; i < pidx::numParams; ++i)
        indicesOfMode[(size_t) std::clamp (crossModes[(size_t) i], 0, 2)].push_back (i);
}

void VaivenCrossing::handOverShores (const ShoreSlots& shores)
{
    std::array<float, pidx::numParams> normalised {};

    for (int k = 1; k < numShores; ++k)
    {
        const auto& slot = shores[(size_t) k];

        if (! slot.has_value())
        {
            shoreExchange.publishShore (k, nullptr);
            continue;
        }

        for (int i = 0; i < pidx::numParams; ++i)
            normalised[(size_t) i] = toNormalised (i, slot->values[(size_t) i]);

        shoreExchange.publishShore (k, normalised.data());
    }
}

//==============================================================================
void VaivenCrossing::primeConversions (const float* knobValues) noexcept
{
    const auto toNormalised = [this] (int i, float plain) { return conversions.toNormalised (i, plain); };
    const auto fromNormalised = [this] (int i, float normalised) { return conversions.fromNormalised (i, normalised); };

    for (int i = 0; i < pidx::numParams; ++i)
        knobMemo (i, knobValues[i], toNormalised);

    // A crossed value equals the knob's wherever the two shores being crossed hold the knob's
    // value (an absent shore sounds like the knobs), which is most parameters of most sounds.
    for (int mode : { (int) crossedSmoothly, (int) switched })
        for (const int i : indicesOfMode[(size_t) mode])
        {
            const float n = knobMemo (i, knobValues[i], toNormalised);
            mainMemo (i, n, fromNormalised);
            partnerMemo (i, n, fromNormalised);
        }
}

void VaivenCrossing::cross (float* values, float* partnerValues, const CrossingBlock& block, CoreEngine& main,
                            CoreEngine& partner) noexcept
{
    using namespace pidx;

    samplesThisBlock = block.length;

    if (values[vaivenOn] < 0.5f)
    {
        vaivenPosition = clamp01 (values[vaivenPos]);
        heardPosition.store (vaivenPosition, std::memory_order_relaxed);
        padPoint = { clamp01 (values[vaivenPadX]), clamp01 (values[vaivenPadY]) };
        heardPadX.store (padPoint.x, std::memory_order_relaxed);
        heardPadY.store (padPoint.y, std::memory_order_relaxed);
        fadeOutPartner (values, partnerValues, block);
        return;
    }

    const auto toNormalised = [this] (int i, float plain) { return conversions.toNormalised (i, plain); };
    const auto fromNormalised = [this] (int i, float normalised) { return conversions.fromNormalised (i, normalised); };

    for (int i = 0; i < numParams; ++i)
        normalisedKnobs[(size_t) i] = knobMemo (i, values[i], toNormalised);

    const double beats = vaiven::beatsOfBlock (block.length, block.sampleRate, block.bpm);

    shoreExchange.takeLatest();

    // An empty slot sounds like the knobs.
    const auto& shores = shoreExchange.audioHandOver;
    std::array<const float*, numShores> list {};
    list[0] = normalisedKnobs.data();
    for (size_t k = 1; k < (size_t) numShores; ++k)
        list[k] = shores.present[k] ? shores.values[k].data() : normalisedKnobs.data();

    const bool tide = values[vaivenTide] >= 0.5f;
    double f = 0.0;

    if (tide)
    {
        const double cycle = std::max (0.25, vaiven::tideCycleBeats (values[vaivenTideRate]));
        tidePhase = block.followSong ? block.ppq / cycle : tidePhase + beats / cycle;
        if (! std::isfinite (tidePhase)) // a host's song position may be anything
            tidePhase = 0.0;
        f = tidePhase - std::floor (tidePhase);
        heardTidePhase.store ((float) f, std::memory_order_relaxed);
    }

    const auto shape = vaiven::tideShapeOf (values[vaivenTideShape]);
    const double glide = vaiven::glideBeats (values[vaivenCrossing]);

    if (values[vaivenPad] >= 0.5f)
        crossPad (list.data(), tide, shape, f, { values[vaivenPadX], values[vaivenPadY] }, glide, beats);
    else
        crossRoute (list.data(), vaiven::routeShores (values[vaivenRoute]), tide, shape, f, values[vaivenPos], glide, beats);

    // Parameters that are not crossed keep their knob value exactly in both engines.
    std::copy (values, values + numParams, partnerValues);
    for (int mode : { (int) crossedSmoothly, (int) switched })
        for (const int i : indicesOfMode[(size_t) mode])
        {
            values[i] = mainMemo (i, mainNormalised[(size_t) i], fromNormalised);
            partnerValues[i] = partnerMemo (i, partnerNormalised[(size_t) i], fromNormalised);
        }

    // The partner renders the block one sub-block at a time into the start of its buffer, so a
    // host block larger than the one prepared for still fits when one sub-block does.
    if (! partnerFits (block))
    {
        stopPartner();
        return;
    }

    partnerThisBlock = true;

    if (! partnerRunning)
    {
        startPartner (main, partner, partnerValues);
        crossWeight = weight; // the share does not ramp in: the fade below does
        partnerRunning = true;

        // Started under sounding notes (or their tails), the partner replays the notes from
        // their attacks with effects that start empty: heard at once, that would strike the
        // chord again, so it fades in from nothing. From silence there is nothing to fade under.
        partnerFade = playedSince ? 0.0f : 1.0f;
        fadeStep = playedSince ? fadePerSample (block.sampleRate) : 0.0f;
    }
    else if (fadeStep < 0.0f)
    {
        // Back on while it fades out: it fades in again from where it is, with no restart.
        fadeStep = fadePerSample (block.sampleRate);
    }
}

void VaivenCrossing::fadeOutPartner (const float* values, float* partnerValues, const CrossingBlock& block) noexcept
{
    // A partner not heard at all (no share, or faded out) has nothing to fade.
    if (! partnerRunning || ! partnerFits (block) || crossWeight <= 0.0f || partnerFade <= 0.0f)
    {
        stopPartner();
        return;
    }

    partnerThisBlock = true;
    weight = crossWeight; // the share stays where it was; the fade takes it down
    fadeStep = -fadePerSample (block.sampleRate);

    // The partner plays on as it was crossed last: the crossed parameters at their last values,
    // the rest following the knobs as they always do.
    const auto fromNormalised = [this] (int i, float normalised) { return conversions.fromNormalised (i, normalised); };
    std::copy (values, values + pidx::numParams, partnerValues);
    for (int mode : { (int) crossedSmoothly, (int) switched })
        for (const int i : indicesOfMode[(size_t) mode])
            partnerValues[i] = partnerMemo (i, partnerNormalised[(size_t) i], fromNormalised);
}

bool VaivenCrossing::arrives (bool knobAtA) noexcept
{
    // Only a block that already reads the knob at A: one whose values were read before the
    // message thread moved the ferry leaves the request for the next.
    if (! knobAtA || ! arrivingAtA.load (std::memory_order_acquire))
        return false;
    arrivingAtA.store (false, std::memory_order_relaxed);
    return true;
}

void VaivenCrossing::crossRoute (const float* const* shores, int count, bool tide, vaiven::TideShape shape, double f,
                                 float positionKnob, double glide, double beats) noexcept
{
    if (tide)
        vaivenPosition = vaiven::tideRoutePosition (shape, f, count);
    else if (glide <= 0.0 || arrives (clamp01 (positionKnob) <= 0.0f))
        vaivenPosition = clamp01 (positionKnob);
    else
        vaivenPosition = vaiven::glideTowards (vaivenPosition, clamp01 (positionKnob),
                                               (float) (beats / glide / (count - 1)));

    heardPosition.store (vaivenPosition, std::memory_order_relaxed);

    const auto segment = vaiven::routeSegment (vaivenPosition, count);
    const float* a = shores[segment.k];
    const float* b = shores[segment.k + 1];
    const float r = segment.r;

    for (const int i : indicesOfMode[notCrossed])
        mainNormalised[(size_t) i] = partnerNormalised[(size_t) i] = normalisedKnobs[(size_t) i];

    for (const int i : indicesOfMode[crossedSmoothly])
        mainNormalised[(size_t) i] = partnerNormalised[(size_t) i] = a[i] + (b[i] - a[i]) * r;

    // Even-numbered shores always sound in the main engine and odd ones in the partner, so
    // passing a shore never swaps the engines.
    const float* even = segment.k % 2 == 0 ? a : b;
    const float* odd = segment.k % 2 == 0 ? b : a;

    for (const int i : indicesOfMode[switched])
    {
        mainNormalised[(size_t) i] = even[i];
        partnerNormalised[(size_t) i] = odd[i];
    }

    weight = vaiven::routeWeight (segment);
}

void VaivenCrossing::crossPad (const float* const* shores, bool tide, vaiven::TideShape shape, double f,
                               vaiven::PadPoint knob, double glide, double beats) noexcept
{
    const vaiven::PadPoint target { clamp01 (knob.x), clamp01 (knob.y) };

    if (tide)
        padPoint = vaiven::tidePadPoint (shape, f, knob);
    else if (glide <= 0.0 || arrives (target.x <= 0.0f && target.y <= 0.0f))
        padPoint = target;
    else
        padPoint = vaiven::glidePointTowards (padPoint, target, (float) (beats / glide));

    heardPadX.store (padPoint.x, std::memory_order_relaxed);
    heardPadY.store (padPoint.y, std::memory_order_relaxed);

    const auto w = vaiven::padWeights (padPoint);
    crossSlots = vaiven::keepStrongestInSlots (crossSlots, w);

    for (const int i : indicesOfMode[notCrossed])
        mainNormalised[(size_t) i] = partnerNormalised[(size_t) i] = normalisedKnobs[(size_t) i];

    for (const int i : indicesOfMode[crossedSmoothly])
        mainNormalised[(size_t) i] = partnerNormalised[(size_t) i] = ((shores[1][i] * w[1] + shores[0][i] * w[0]) + shores[2][i] * w[2]) + shores[3][i] * w[3];

    const float* main = shores[crossSlots.a];
    const float* other = shores[crossSlots.b];

    for (const int i : indicesOfMode[switched])
    {
        mainNormalised[(size_t) i] = main[i];
        partnerNormalised[(size_t) i] = other[i];
    }

    weight = vaiven::padWeight (crossSlots, w);
}

//==============================================================================
void VaivenCrossing::crossfade (juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& partnerOutput,
                                int start, int blockLength) const noexcept
{
    const int n = std::min (output.getNumSamples(), partnerOutput.getNumSamples());
    const int channels = std::min (output.getNumChannels(), partnerOutput.getNumChannels());
    const float from = crossWeight, rise = weight - crossWeight;
    const float perSample = 1.0f / (float) std::max (1, blockLength);

    for (int ch = 0; ch < channels; ++ch)
    {
        float* out = output.getWritePointer (ch);
        const float* other = partnerOutput.getReadPointer (ch);

        if (fadeStep == 0.0f)
        {
            for (int j = 0; j < n; ++j)
            {
                const float u = from + rise * (float) (start + j + 1) * perSample;
                out[j] += (other[j] - out[j]) * u;
            }
        }
        else
        {
            for (int j = 0; j < n; ++j)
            {
                const float fade = clamp01 (partnerFade + fadeStep * (float) (start + j + 1));
                const float u = (from + rise * (float) (start + j + 1) * perSample) * fade;
                out[j] += (other[j] - out[j]) * u;
            }
        }
    }
}

void VaivenCrossing::finishBlock() noexcept
{
    playedSince = true;

    if (! partnerThisBlock)
        return;

    crossWeight = weight;

    if (fadeStep == 0.0f)
        return;

    partnerFade = clamp01 (partnerFade + fadeStep * (float) samplesThisBlock);

    if (fadeStep > 0.0f && partnerFade >= 1.0f)
        fadeStep = 0.0f;
    else if (fadeStep < 0.0f && partnerFade <= 0.0f)
        stopPartner();
}

void VaivenCrossing::stopPartner() noexcept
{
    partnerRunning = false;
    partnerThisBlock = false;
    crossWeight = 0.0f;
    partnerFade = 1.0f;
    fadeStep = 0.0f;
}

void VaivenCrossing::prepare() noexcept
{
    stopPartner();
    playedSince = false;
}

void VaivenCrossing::startPartner (CoreEngine& main, CoreEngine& partner, const float* partnerValues) noexcept
{
    partner.reset();
    partner.params = partnerValues;

    partner.sustainDown = main.sustainDown;
    partner.holdWasOn = main.holdWasOn;
    partner.pitchBend = main.pitchBend;
    partner.modWheel = main.modWheel;

    // The partner's first process must not take its own voice settings for a change.
    partner.lastVoiceMode = (int) partnerValues[pidx::voiceMode];
    partner.lastUnison = (int) partnerValues[pidx::unison];

    // What the main engine sounds: each gated note with its (latest) voice's velocity.
    std::array<bool, 128> sounding {};
    std::array<float, 128> velocity {};
    for (const auto& voice : main.voices)
        if (voice.active && voice.gate)
        {
            const auto note = (size_t) std::clamp (voice.note, 0, 127);
            sounding[note] = true;
            velocity[note] = voice.velocity;
        }

    // Held keys that no longer sound (a mono voice moved on from them) first, so the sounding
    // notes are the last ones played, as in the main engine.
    for (int k = 0; k < std::clamp (main.heldCount, 0, (int) std::size (main.heldNotes)); ++k)
    {
        const int note = std::clamp (main.heldNotes[k], 0, 127);
        if (! sounding[(size_t) note])
            partner.noteOn (note, main.keyVelocity[note]);
    }

    for (int note = 0; note < 128; ++note)
        if (sounding[(size_t) note])
            partner.noteOn (note, velocity[(size_t) note]);

    std::copy (std::begin (main.keyDown), std::end (main.keyDown), std::begin (partner.keyDown));
    partner.noteEventCount.store (main.noteEventCount.load());

    partner.freeBeats = main.freeBeats;
    partner.lastBeats = main.lastBeats;
    partner.lanesRunning = main.lanesRunning;
}

} // namespace vyra
