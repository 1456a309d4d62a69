// What one voice needs for one chunk of rendering, worked out once per chunk from the
// parameter frame (the exponentials, logarithms, tangents and table choices), so that the
// per-sample loops, one voice or a batch at a time, run on these numbers alone.
// Filled and read on the audio thread.
#pragma once

#include "engine/VoiceEnvelope.h"

#include <cstddef>
#include <cstdint>

namespace vyra
{

struct VoiceChunk
{
    /** From a level of one wavetable frame to the same level of the next frame, in floats (the
        bank's eleven levels of 2049 floats per frame): a constant, so the kernel reads both
        frames through one pointer per voice. */
    static constexpr std::ptrdiff_t nextFrameDistance = 11 * 2049;

    // Switches that the voice frame cannot modulate: the same for every voice of a chunk.
    bool wavesOn;
    bool syncOn;
    bool fourPole;
    bool feedbackOn;

    // Oscillators: OSC 1, OSC 2, WAVE 3, WAVE 4.
    float pitch[4]; ///< semitones, MIDI note scale
    float hz[4];
    double increment[4];        ///< cycles per oversampled sample, 0..0.45
    double inverseIncrement[2]; ///< 1 / increment of OSC 1 and OSC 2 (0 for a still oscillator)
    float wave[2];              ///< OSC 1 and OSC 2 WAVE (shape position 0..3)
    float pulseWidth[2];
    int tableLevel[2];           ///< band-limited level of WAVE 3 and WAVE 4
    const float* tableFrameA[2]; ///< the frame SCAN reads from; the next frame lies nextFrameDistance on
    float tableFrameFraction[2];
    float level[4]; ///< LEVEL 1..4 (3 and 4 are 0 with WAVES off)
    float ring;     ///< 0 with WAVES off
    float noise;

    // Envelopes ENV 1..3.
    double attack[3], decay[3], release[3];
    float sustain[3];

    // Filter paths A (left) and B (right).
    float cutoffHz[2];
    float g[2];
    float damping;        ///< 2-pole k
    float ladderFeedback; ///< 4-pole K
    float inputGain, outputGain;

    // FEEDBACK comb.
    double combDelay;   ///< samples, 2 .. line length - 4
    int combDelayWhole; ///< the delay rounded up: the read sits this far back ...
    float combFraction; ///< ... plus this fraction of a sample forward
    float feedbackGain, dampCoefficient;

    // Mix.
    float spread; ///< unison position -1..1
    float pan;    ///< -1..1 after clamping
    float velocityGain;
    float voiceGain;
    float crossMix;          ///< q: how much of OSC 2 / WAVE 4 reaches path A and OSC 1 / WAVE 3 path B
    float outLeft, outRight; ///< velocity x voice gain x pan gain x sqrt 2, per channel
};

/** Where the voice kernel finds one voice's state: plain pointers into the voice, so that the
    kernel needs nothing but plain data. */
struct VoiceLane
{
    double* phase;            ///< 4: OSC 1, OSC 2, WAVE 3, WAVE 4
    EnvelopeState* env;       ///< 3
    float (*filterState)[10]; ///< 2 paths
    float* feedbackDamp;      ///< 2
    float* feedbackLine[2];
    int* feedbackWrite;
    float* noiseState;
    std::int64_t seed; ///< the voice generator's state, in and out
};

/** Up to eight voices rendered together for count oversampled samples. */
struct VoiceBatch
{
    static constexpr int maxVoices = 8;

    VoiceLane lanes[maxVoices];
    const VoiceChunk* chunks;
    int voiceCount;
    int count;
    int lineLength;
    float* renderLeft;
    float* renderRight;
};

/** The voice kernel's working columns for one chunk (sample j of a batch's voice l at [j][l]),
    held by the engine so that the kernel needs little stack. */
struct VoiceKernelScratch
{
    static constexpr int maxBatches = 4;
    static constexpr int maxSamples = 32;

    alignas (32) float path[maxBatches][2][maxSamples][VoiceBatch::maxVoices];     ///< each filter path's input, then its output
    alignas (32) float ampEnvelope[maxBatches][maxSamples][VoiceBatch::maxVoices]; ///< ENV 2 after each sample
};

/** Every voice of a chunk, in batches of up to eight in voice order. The batches' sources run one
    batch at a time; their filter paths run together, sample by sample, so that the long chains
    of the filters of different voices overlap. */
struct VoiceGroup
{
    VoiceBatch batches[VoiceKernelScratch::maxBatches];
    int batchCount;
    VoiceKernelScratch* scratch;
};

} // namespace vyra
