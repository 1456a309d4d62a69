// One voice of THE TALVEN: note bookkeeping, oscillator phases, SLOP drift, the three
// envelopes, the two filter paths and the FEEDBACK lines. A plain record inside CoreEngine;
// its lines are sized by CoreEngine::prepare, everything else is touched on the audio thread.
#pragma once

#include "engine/VoiceEnvelope.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace vyra
{

/** Numbers of a voice's last chunk set-up that cost an exponential, a tangent, a root or a
    division, kept with the inputs they came from: a chunk whose inputs are the same takes them
    as they are. Most of a voice's inputs hold from chunk to chunk; SLOP's drift moves its
    pitches, so those are worked out afresh. */
struct VoiceSetUpMemo
{
    static constexpr float unset = std::numeric_limits<float>::quiet_NaN(); // equals nothing

    double rate = 0.0;
    float combPitch = unset; ///< semitones the comb is tuned to ...
    float combHz = 0.0f;     ///< ... and their frequency, before clamping
    float cutoffOctaves = unset, splitHalf = unset;
    bool fourPole = false;
    float cutoffHz[2] = {};
    float g[2] = {};
    int combLineLength = -1; ///< the line the comb's delay below was held to
    double combDelay = 0.0;
    int combDelayWhole = 0;
    float combFraction = 0.0f;

    // WAVE 3 and WAVE 4: the table level rises with the frequency, so every frequency between
    // two that gave the same level gives it too; the span seen so far is kept with its level.
    float levelLowHz[2] = { unset, unset }, levelHighHz[2] = { unset, unset };
    int tableLevel[2] = {};

    float drive = unset, resonance = unset; ///< with fourPole: the filter's output gain
    bool gainFourPole = false;
    float outputGain = 0.0f;

    float pan = unset; ///< after clamping: the two pan gains
    float gainLeft = 0.0f, gainRight = 0.0f;
};

/** A voice: free when not active, held when active and gated, released when active and not gated. */
struct CoreVoice
{
    bool active = false;
    bool gate = false;
    int note = 60;
    int group = 0;
    int unisonIndex = 0;
    int unisonCount = 1;
    float velocity = 0.8f;
    float pitch = 60.0f;
    std::int64_t age = 0;
    double phase[4] = {};
    float drift[4] = {};
    float driftTarget[4] = {};
    int driftCounter = 0;
    float pitchOffset = 0.0f;
    float cutoffOffset = 0.0f;
    EnvelopeState env[3];
    float filterState[2][10] = {};
    std::vector<float> feedbackLine[2];
    int feedbackWrite = 0;
    bool feedbackLinesSilent = true; ///< both lines all zero: no chunk has run since they were cleared
    float feedbackDamp[2] = {};
    float noiseState = 0.0f;
    juce::Random random { 0 };
    VoiceSetUpMemo setUpMemo;

    bool isHeld() const noexcept { return active && gate; }
    bool isReleased() const noexcept { return active && ! gate; }
};

} // namespace vyra
