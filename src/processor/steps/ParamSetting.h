#pragma once
// The two ways the processor's own operations touch parameters and the undo history: setting a
// parameter's plain value inside a change gesture (so the host and the parameter state hear it),
// and opening a named undo step with the changes made before it kept out of it.
// Message thread.

#include <juce_audio_processors/juce_audio_processors.h>

namespace vyra
{

/** Begins the parameter's change gesture, sets `plain` through its own range with the
    host-notifying setter and ends the gesture. */
void setWithinGesture (juce::RangedAudioParameter& parameter, float plain);

/** Opens a new undo transaction named makeHistoryStepName (label). The parameter state copies
    parameter changes into its tree (and so into the history) lazily; they are copied first, so
    a change made before the step stays in the step it was made in. */
void openHistoryStep (juce::AudioProcessorValueTreeState& state, juce::UndoManager& history, const juce::String& label);

} // namespace vyra
