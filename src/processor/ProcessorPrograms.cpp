// The host's program list: the factory bank, program n being entry n. Message thread (the
// bank itself is built by whichever thread asks first).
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
    if (index != held.program)
        loadFactoryPreset (index);
}

const juce::String VyraCorvessaProcessor::getProgramName (int index)
{
    const auto& bank = vyra::factoryBank();
    return juce::isPositiveAndBelow (index, (int) bank.size()) ? bank[(size_t) index].name : juce::String();
}

void VyraCorvessaProcessor::changeProgramName (int, const juce::String&) {}
