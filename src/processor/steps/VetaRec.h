#pragma once
// VETA REC: recording the steps of one LAS VETAS lane while the lanes run. A lane whose DEST is
// a knob records that knob's moves (each step the play head passes takes the move since REC
// began, scaled by the lane's amount); a lane whose DEST is a pitch records played notes, which
// THE TALVEN's main engine captures on the audio thread into its queue. Starting REC opens one
// named undo step that collects what is written while it stays open.
//
// Message thread only: the REC key, Escape and the processor's timer call in here. The audio
// thread sees only the engine's recordLane and recordRootNote atomics and fills its capture
// queue, of which the timer side here is the only reader.

#include <juce_core/juce_core.h>

class VyraCorvessaProcessor;

namespace vyra
{

class VetaRec
{
public:
    explicit VetaRec (VyraCorvessaProcessor& owner) noexcept : processor (owner) {}

    /** With lane 0..3: starts REC there (stopping it on another lane first), or stops it when
        that lane already records. Any other value only stops REC. Stopping puts a recorded knob
        back where it was when REC began. A lane whose DEST records nothing is refused. */
    void recordVetaSteps (int lane);

    /** A preset, a variation or a saved state has replaced the sound (message thread): a knob
        REC follows takes the new sound's value as where REC began, so its jump is no move to
        record and stopping puts the knob back to the new sound's value, not the old one's. */
    void soundReplaced();

    /** Timer: writes at most 32 captured notes into their lane steps, in the order played. */
    void writeCapturedSteps();

    /** Timer: while REC follows a knob and the lanes run, writes the step under the play head
        and those it passed since the last tick. */
    void followSource();

    static constexpr int maxStepsPerTick = 32;

    int recLane = -1;                 // lane being recorded, -1 = REC off
    int recSource = -1;               // parameter whose moves are recorded, -1 = none
    int recLastStep = -1;             // the lane step seen at the last tick
    std::int64_t recLastCounter = -1; // the lane's global step count then, -1 = none yet
    float recStartValue = 0.0f;       // the source's 0..1 value when REC began

private:
    void stop();
    void say (const juce::String& text) const;

    VyraCorvessaProcessor& processor;
};

} // namespace vyra
