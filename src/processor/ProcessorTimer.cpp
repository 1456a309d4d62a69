// The processor's 33 ms timer: it does on the message thread what the audio thread only
// asks for. For now that is saving and announcing a link made by MIDI learn.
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
}
