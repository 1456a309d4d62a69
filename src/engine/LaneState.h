// LAS VETAS lane state and the pure step helpers the lanes use: note lengths,
// the step a direction plays at a step counter, and scale quantising.
// The state lives in CoreEngine and is advanced on the audio thread only.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>

namespace vyra
{

/** Step counter value meaning "no step evaluated yet". */
inline constexpr std::int64_t laneStepNone = std::numeric_limits<std::int64_t>::min();

/** One lane of the step sequencer: where it is, what it outputs, its MUTATE offsets. */
struct LaneState
{
    std::int64_t lastStep = laneStepNone;
    int stepIndex = 0;
    int previousStep = -1;
    float heldValue = 0.0f;
    float slideFrom = 0.0f;
    float slideTo = 0.0f;
    bool sliding = false;
    int repeats = 1;
    int repeatsFired = 0;
    float output = 0.0f;
    float smoothed = 0.0f;
    float flash = 0.0f;
    float mutation[32] = {};
    juce::Random random { 0 };
    std::int64_t lastCycle = 0;
};

/** Step acts, in the order of the ACT choices. */
enum LaneAct : int
{
    actOn = 0,
    actRest,
    actSlide,
    actRepeat2,
    actRepeat3,
    actRepeat4,
    actMaybe,
    actTie
};

/** Lane directions, in the order of the DIRECTION choices. */
enum LaneDirection : int
{
    directionForward = 0,
    directionBackward,
    directionPendulum,
    directionRandom,
    directionDrunk
};

/** Number of scales that quantise (CHROMATIC .. OCTAVES); FREE and above leave pitch alone. */
inline constexpr int quantisingScaleCount = 8;

/** Length in quarter-note beats of a note-length choice; choice 12 (1 BAR) and above
    count as barBeats. Used by the lanes (with the song's bar) and by TAPS and ECHO (4 beats). */
double noteLengthBeats (int choice, double barBeats) noexcept;

/** The global step counter of a lane at `beats`, with steps of `stepBeats` paired by SWING
    (even steps last (1 + swing) x stepBeats, odd ones (1 - swing) x stepBeats); `phase`, when
    given, gets how far into its step 0..1 the position lies (unclamped). */
std::int64_t laneCounterAt (double beats, double stepBeats, double swing, double* phase = nullptr) noexcept;

/** The step 0..length-1 that a lane plays at a global step counter. */
int laneStepIndex (int direction, std::int64_t step, int length, int lane) noexcept;

/** Moves semitones to the nearest degree of a scale 0..7 (ties go to the earlier degree);
    any other scale returns the input. */
float quantiseToScale (float semitones, int scale) noexcept;

} // namespace vyra
