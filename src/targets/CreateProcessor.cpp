// The one entry every wrapper (standalone, VST3, CLAP) calls to make the instrument. It also
// tells the processor how to make its editor, which lives in the layer above it.
#include "processor/VyraCorvessaProcessor.h"
#include "ui/editor/VyraCorvessaEditor.h"

namespace
{
juce::AudioProcessorEditor* makeEditor (VyraCorvessaProcessor& processor)
{
    return new VyraCorvessaEditor (processor);
}
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    VyraCorvessaProcessor::editorFactory.store (&makeEditor);
    return new VyraCorvessaProcessor();
}
