#pragma once
// The MIDI key's menu: what the user's controllers are linked to (at most 48 links listed), a
// pending learn cancelled or every link forgotten at once, and the MIDI settings that travel with
// the project (the channel listened on, whether program changes pick presets). In the standalone
// application it also opens the shell's audio and MIDI device settings (PORTS); in a plug-in
// the same place says that the host routes MIDI.
//
// Builder, result handler and show call as for the control menus (MidiMenus.h). Message thread
// only; the settings and links are atomics the audio thread reads every block.

#include "ui/tools/MidiMenus.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vyra::corvessa::ui
{

/** At most this many links are listed; a line says how many more there are. */
inline constexpr int maxListedMidiLinks = 48;

/** The menu as it is now; `portsAvailable` offers PORTS (the standalone with its holder). */
juce::PopupMenu buildMidiLinksMenu (VyraCorvessaProcessor& processor, bool portsAvailable);

/** Carries out the chosen id; `openPorts` shows the standalone's device settings. */
void midiLinksResult (VyraCorvessaProcessor& processor, int id, const StatusCallback& status,
                      const std::function<void()>& openPorts);

/** Builds the menu and shows it hanging from the MIDI key. */
void showMidiLinks (VyraCorvessaProcessor& processor, juce::Component* midiKey, StatusCallback status);

/** True in the standalone application once its plug-in holder exists. */
bool standalonePortsAvailable (const juce::AudioProcessor& processor);

/** Opens the standalone application's audio and MIDI settings dialog, when it has a holder. */
void openStandalonePorts();

} // namespace vyra::corvessa::ui
