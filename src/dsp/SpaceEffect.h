#pragma once

// SPACE: the reverb of the output chain, an eight-line feedback delay network with four diffusers,
// pre-delay and damping, in six types (HALL, ROOM, PLATE, SPRING, SHIMMER, CLOUD).
// spacePrepare sizes the lines while audio is stopped; spaceProcess and spaceReset run on the audio
// thread, never allocate and are noexcept.

#include "dsp/KeptCoefficient.h"

#include <array>
#include <vector>

namespace vyra
{

/** What the caller asks of one spaceProcess call. */
struct SpaceSettings
{
    float size = 0.5f;         // SPACE SIZE 0..1
    float decaySeconds = 2.0f; // SPACE DECAY; limited to 0.2 .. the type's longest decay
    float damping = 0.45f;     // high-frequency damping 0..1
    float preDelayMs = 18.0f;  // 0..250 ms
    float level = 0.0f;        // wet gain
    int type = 0;              // 0 HALL, 1 ROOM, 2 PLATE, 3 SPRING, 4 SHIMMER, 5 CLOUD
    bool skipAtRest = false;   // pass +0 input through a tail that has died away to +0 without the loop
};

struct SpaceEffect
{
    enum Type : int
    {
        hall = 0,
        room,
        plate,
        spring,
        shimmer,
        cloud
    };

    static constexpr int numDiffusers = 4;
    static constexpr int numLines = 8;
    static constexpr int numSpringStages = 12;

    double sampleRate = 44100.0;
    std::vector<float> preDelayLine;
    int preDelayWrite = 0;
    std::array<std::vector<float>, numDiffusers> diffuserLines;
    std::array<int, numDiffusers> diffuserWrite {};
    std::array<int, numDiffusers> diffuserLength {};
    std::array<std::vector<float>, numLines> tankLines;
    std::array<int, numLines> tankWrite {};
    std::array<float, numLines> tankDamp {};
    double lfoPhase = 0.0;
    float sizeSmoothed = 0.5f;
    std::array<float, numSpringStages> springPrevIn {};
    std::array<float, numSpringStages> springPrevOut {};
    float springLow = 0.0f;
    float springSlow = 0.0f;
    std::vector<float> shimmerLine;
    int shimmerWrite = 0;
    double shimmerPhase = 0.0;
    float lastMid = 0.0f;
    float shimmerLow = 0.0f;
    float shimmerOut = 0.0f;
    int lastType = 0;
    bool linesSilent = true; // every line all zero: not written since they were cleared
    int zeroWriteRun = 0;    // samples in a row in which every line took +0 (capped): a line whose
                             // whole length took +0 holds nothing else
    int longestLine = 0;     // the longest of the lines a type other than SHIMMER writes
    int quietWriteRun = 0;   // samples in a row in which every line took a value within the tail
                             // floor (capped): then a line that long holds nothing above it

    /** The smoothing coefficients, which follow from the rate alone: kept between calls. */
    struct Coefficients
    {
        dsp::KeptCoefficient size, spring4200, spring180, shimmer300;
    } coefficients;
};

/** The longest decay (60 dB, in seconds) a type plays: a longer SPACE DECAY is played as this. */
float spaceLongestDecay (int type) noexcept;

/** Stores the rate (44100 when rate <= 0), sizes every line for it and clears every line, index and
    state; sizeSmoothed and lastType stay. Allocates: call it only while the audio callback is stopped. */
void spacePrepare (SpaceEffect& space, double sampleRate);

/** Clears every line, index and state as spacePrepare does, keeping the sizes (sizeSmoothed and
    lastType stay). */
void spaceReset (SpaceEffect& space) noexcept;

/** Adds level x wet of the mono sum of the dry inputs (either may be null: silence) to left and right
    (in place) for count samples. Does nothing when never prepared. A tail that has died away within
    dsp::tailFloor on silent input ends: lines and states go to +0, positions and phases run on. */
void spaceProcess (SpaceEffect& space,
                   const float* dryLeft,
                   const float* dryRight,
                   float* left,
                   float* right,
                   int count,
                   const SpaceSettings& settings) noexcept;

} // namespace vyra
