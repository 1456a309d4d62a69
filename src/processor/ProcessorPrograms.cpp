// The host's program list: the factory bank, program n being entry n. Message thread, or a
// host's thread holding messageWork (the bank itself is built by whichever thread asks first).
#include "processor/VyraCorvessaProcessor.h"

#include "presets/FactoryBank.h"

int VyraCorvessaProcessor::getNumPrograms()
{
    return (int) vyra::factoryBank().size();
}

int VyraCorvessaProcessor::getCurrentProgram()
{
    return held.program;
}

void VyraCorvessaProcessor::setCurrentProgram (int index)
{
    // A host calls this from its own thread, which need not be the message thread that runs the
    // timers; and it made the change itself, so the load tells it nothing back.
    const juce::ScopedLock hold (messageWork);
    const auto previous = hostProgramThread.exchange (juce::Thread::getCurrentThreadId());

    if (index != held.program)
        loadFactoryPreset (index);

    hostProgramThread.store (previous);
}

const juce::String VyraCorvessaProcessor::getProgramName (int index)
{
    const auto& bank = vyra::factoryBank();
    return juce::isPositiveAndBelow (index, (int) bank.size()) ? bank[(size_t) index].name : juce::String();
}

void VyraCorvessaProcessor::changeProgramName (int, const juce::String&) {}
