#pragma once
// The parameter state's copy of parameter moves into its tree, and so into the undo history,
// made by the processor's tick instead of by the state's own timer.
//
// The state makes that copy from a timer of its own on the message thread. A host's program,
// save or restore call may come from any thread and changes the same tree and history, so the
// copy must never run beside one. The processor's tick runs only while it holds the lock those
// calls hold (VyraCorvessaProcessor::messageWork); the state's own timer, which knows of no such
// lock, is stopped for good, and the tick makes the copy.
//
// Message thread (the processor's tick, or the editor's tick on its behalf).

#include <juce_audio_processors/juce_audio_processors.h>

namespace vyra
{

class ParameterFlush
{
public:
    /** Stops the state's own timer: from now on `run` makes the copy. */
    explicit ParameterFlush (juce::AudioProcessorValueTreeState& state);

    /** Copies the parameters moved since the last copy into the state's tree, through the undo
        history, as the state's timer would. Cheap when nothing moved. */
    void run();

private:
    juce::Timer& stateTimer;

    JUCE_DECLARE_NON_COPYABLE (ParameterFlush)
};

} // namespace vyra
