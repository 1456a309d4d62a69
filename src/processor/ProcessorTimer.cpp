// The processor's 33 ms timer (or, while an editor shows in a window, the editor's tick): it
// does on the message thread what the audio thread only asks for: saving and announcing a link
// made by MIDI learn, carrying out the MIDI actions, writing the lane steps VETA REC captured or
// follows, freeing the rack programs the winds no longer play, and waking the pad's resting
// tick for a move made on another thread.
#include "processor/VyraCorvessaProcessor.h"

#include "pad/PadEngine.h"

void VyraCorvessaProcessor::timerCallback()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return;

    midiActions.run();

    vetaRec.writeCapturedSteps();
    vetaRec.followSource();

    // Keeps the program the audio thread plays and the newest; frees the rest here, never there.
    winds.programs.pruneRetired();

    padEngine->catchUp();
}

void VyraCorvessaProcessor::setTickedByEditor (bool byEditor)
{
    if (byEditor)
        stopTimer();
    else if (! isTimerRunning())
        startTimer (timerMs);
}
