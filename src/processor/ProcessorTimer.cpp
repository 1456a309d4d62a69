// The processor's 33 ms timer: it does on the message thread what the audio thread only
// asks for: saving and announcing a link made by MIDI learn, and freeing the rack programs
// the winds no longer play.
#include "processor/VyraCorvessaProcessor.h"

void VyraCorvessaProcessor::timerCallback()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return;

    const int learned = midiMap->learned.exchange (0);
    if (learned >= 1)
    {
        const int slot = learned - 1;
        const int target = midiMap->targetOfSlot (slot);
        midiMap->saveMidiMap();

        if (onStatusText)
            onStatusText ("MIDI  |  " + vyra::getLearnTargetName (target) + "  <  CC "
                          + juce::String (slot & 127) + ", CHANNEL " + juce::String ((slot >> 7) + 1));
    }

    // Keeps the program the audio thread plays and the newest; frees the rest here, never there.
    winds.programs.pruneRetired();
}
