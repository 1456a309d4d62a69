// PORTS in the standalone application: the framework's standalone shell keeps its audio and MIDI
// devices in its plug-in holder, found through the shell's window. In a plug-in there is none.
// Message thread.
#include "ui/tools/MidiLinksMenu.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace vyra::corvessa::ui
{

bool standalonePortsAvailable (const juce::AudioProcessor& processor)
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone
           && juce::JUCEApplicationBase::isStandaloneApp()
           && juce::StandalonePluginHolder::getInstance() != nullptr;
}

void openStandalonePorts()
{
    if (auto* holder = juce::StandalonePluginHolder::getInstance())
        holder->showAudioSettingsDialog();
}

} // namespace vyra::corvessa::ui
