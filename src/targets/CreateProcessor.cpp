// The one entry every wrapper (standalone, VST3, CLAP) calls to make the instrument.
#include "processor/VyraCorvessaProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VyraCorvessaProcessor();
}
