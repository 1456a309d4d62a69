// The processor's 33 ms timer (or, while an editor shows in a window, the editor's tick): it
// does on the message thread what the audio thread only asks for: saving and announcing a link
// made by MIDI learn, carrying out the MIDI actions, writing the lane steps VETA REC captured or
// follows, freeing the rack programs the winds no longer play, copying parameter moves into the
// undo history, waking the pad's resting tick for a move made on another thread, and telling
// the host when the tail moved. While a host's call holds messageWork the tick skips a beat:
// every request it serves waits in an atomic or a queue until the next.
#include "processor/VyraCorvessaProcessor.h"

#include "pad/PadEngine.h"

void VyraCorvessaProcessor::timerCallback()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return;

    const juce::ScopedTryLock hold (messageWork);
    if (! hold.isLocked())
        return;

    parameterFlush.run();

    midiActions.run();

    vetaRec.writeCapturedSteps();
    vetaRec.followSource();

    // Keeps the program the audio thread plays and the newest; frees the rest here, never there.
    winds.programs.pruneRetired();

    padEngine->catchUp();

    // The framework's change notice has no flag for the tail: a notice with none set changes
    // nothing in a VST3 host (which asks for the tail when it activates the instrument), and the
    // CLAP layer reads the tail again from it and tells its host.
    if (hostTail.takeChange())
        updateHostDisplay (ChangeDetails());
}

void VyraCorvessaProcessor::setTickedByEditor (bool byEditor)
{
    if (byEditor)
        stopTimer();
    else if (! isTimerRunning())
        startTimer (timerMs);
}
