// The one entry every wrapper (standalone, VST3, CLAP) calls to make the instrument. It also
// tells the processor how to make its editor, which lives in the layer above it.
#include "processor/VyraCorvessaProcessor.h"
#include "ui/editor/VyraCorvessaEditor.h"

#include <csignal>

namespace
{
juce::AudioProcessorEditor* makeEditor (VyraCorvessaProcessor& processor)
{
    return new VyraCorvessaEditor (processor);
}
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // JUCE's Linux message loop wakes itself by writing to a socket pair and, shutting down,
    // closes the reading end first: a message posted from another thread in that moment would
    // end the standalone with SIGPIPE as it quits. Hosts ignore the signal; the standalone is
    // its own host. A plug-in leaves its host's signals alone.
    if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone)
        std::signal (SIGPIPE, SIG_IGN);

    VyraCorvessaProcessor::editorFactory.store (&makeEditor);
    return new VyraCorvessaProcessor();
}
