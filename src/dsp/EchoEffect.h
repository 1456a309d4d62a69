#pragma once

// ECHO: the stereo echo of the output chain with four characters (TAPE, DIGITAL, BUCKET, REVERSE).
// echoPrepare sizes the lines while audio is stopped; echoProcess and echoReset run on the audio
// thread, never allocate and are noexcept.

#include "dsp/KeptCoefficient.h"

#include <vector>

namespace vyra
{

/** What the caller asks of one echoProcess call; the effect keeps no parameter of its own. */
struct EchoSettings
{
    double delay = 1.0;     // requested delay in samples
    float feedback = 0.0f;  // used clamped to 0..1.05
    float tone = 4500.0f;   // tone low-pass corner in Hz, used clamped to 200..16000 (BUCKET: at most 3000)
    float wobble = 0.0f;    // wobble depth 0..1
    bool monoInput = false; // on: the left line takes the mono sum and the lines cross-feed (ping-pong)
    float level = 0.0f;     // wet level added to the outputs
    int type = 0;           // 0 TAPE, 1 DIGITAL, 2 BUCKET, 3 REVERSE
};

struct EchoEffect
{
    enum Type : int
    {
        tape = 0,
        digital,
        bucket,
        reverse
    };

    double rate = 44100.0;
    std::vector<float> lineLeft, lineRight; // 4 seconds plus 16 samples each once prepared
    int writePosition = 0;
    double smoothedDelay = 0.0; // 0 or less: jump to the requested delay on the next call
    double wobblePhase[2] {};   // slow and fast wobble, 0..1
    float toneState[2] {};
    float highPassState[2] {};
    float toneState2[2] {}; // second tone pole, BUCKET only
    double reversePhase = 0.0;
    int lastType = 0;
    bool linesSilent = true; // both lines all zero: not written since they were cleared
    int quietWriteRun = 0;   // samples in a row in which both lines took values within the tail
                             // floor (capped): once as long as the lines, they hold nothing above it

    /** The filters' and the delay glide's coefficients, kept with the rate and what they follow. */
    struct Coefficients
    {
        dsp::KeptCoefficient tone, highPass;
        double smoothing = 0.0;        // the delay glide's ...
        double smoothingRate = 0.0;    // ... for this rate (0: none yet) ...
        bool smoothingDigital = false; // ... and this kind
    } coefficients;
};

/** Sizes and clears both lines for the rate (44100 when rate <= 0) and clears every state but lastType.
    Allocates: call it only while the audio callback is stopped. */
void echoPrepare (EchoEffect& echo, double sampleRate);

/** Clears the lines, the write position and every state except lastType, keeping the line sizes. */
void echoReset (EchoEffect& echo) noexcept;

/** Adds the wet echo of the dry inputs (either may be null: silence) to left and right (in place)
    for count samples, and advances the effect. Does nothing when never prepared. A tail that has
    died away within dsp::tailFloor on silent input ends: its states go to +0 and, while the input
    stays silent, the effect only moves its positions, phases and delay glide on (which is all
    its loop would change of lines and states at +0). */
void echoProcess (EchoEffect& echo,
                  const float* dryLeft,
                  const float* dryRight,
                  float* left,
                  float* right,
                  int count,
                  const EchoSettings& settings) noexcept;

} // namespace vyra
