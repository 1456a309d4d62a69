#pragma once
// Keeps the parameter state's stored values in step with the parameters while the undo history
// undoes or redoes a step.
//
// An undo or redo writes a stored value back into the state's tree; the parameter takes it
// through its 0..1 form, and for some plain values that trip lands a few ulps away (a skewed
// range can even swap two neighbouring floats back and forth). The state copies its parameters
// into the tree lazily, through the undo history: left alone, it would later take those ulps for
// a new change, file an unnamed step and so throw away every step that could be redone. While
// the history undoes or redoes, this writes the value the parameter settled on into the tree at
// once, outside the history.
//
// Threads: the state calls the listener on whichever thread set a value; only the message
// thread, inside an undo or redo, does anything (no allocation or lock on the audio thread).

#include <juce_audio_processors/juce_audio_processors.h>

namespace vyra
{

class UndoValueSync final : private juce::AudioProcessorValueTreeState::Listener
{
public:
    /** Listens to every parameter of `state`, whose changes `history` records. Message thread. */
    UndoValueSync (juce::AudioProcessorValueTreeState& state, const juce::UndoManager& history);
    ~UndoValueSync() override;

private:
    void parameterChanged (const juce::String& parameterId, float newValue) override;

    juce::AudioProcessorValueTreeState& state;
    const juce::UndoManager& history;
    juce::StringArray ids;

    JUCE_DECLARE_NON_COPYABLE (UndoValueSync)
};

} // namespace vyra
