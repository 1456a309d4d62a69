/*
 * Turns the MIDI map's links and the processor's channel and program change settings into one
 * popup menu and carries out the picked row. showMidiLinks joins the two halves: the builder gives
 * each row an id, and midiLinksResult maps that id back to a change in the processor or the map.
 * The menu is a snapshot, so later changes show only when it is built again. Edits to links or
 * settings end in stateEdited; cancelling a learn and opening the ports do not.
 */
#include "ui/tools/MidiLinksMenu.h"

#include "processor/VyraCorvessaProcessor.h"
#include "ui/tools/ToolMenu.h"

namespace vyra::corvessa::ui
{

namespace
{
// Rows that only inform share this id. They are added disabled, and no branch of midiLinksResult
// matches it.
constexpr int noteId = -1;
constexpr int forgetAllId = 1, cancelId = 2;
// omniId is also the base of the channel ids: channel n is 1000 + n, so 1000 to 1016 are taken and
// the ids after it must stay outside that range.
constexpr int omniId = 1000, programChangeId = 1020, portsId = 1041, hostPortsId = 1063;

juce::String channelText (int channel)
{
    return channel == 0 ? juce::String ("OMNI") : juce::String (channel);
}
} // namespace

juce::PopupMenu buildMidiLinksMenu (VyraCorvessaProcessor& processor, bool portsAvailable)
{
    const auto links = collectMidiLinks (*processor.midiMap);
    juce::PopupMenu menu;

    menu.addSectionHeader ("Right-click any knob, switch or fader > MIDI LEARN");
    // With 60 links, 48 rows are listed and the line after them reads "... and 12 more".
    const int listed = std::min ((int) links.size(), maxListedMidiLinks);
    for (int i = 0; i < listed; ++i)
    {
        const auto& link = links[(size_t) i];
        menu.addItem (noteId, "CC " + juce::String (link.controller) + "  ch " + juce::String (link.channel) + "   >   " + getLearnTargetName (link.target), false);
    }
    if ((int) links.size() > maxListedMidiLinks)
        menu.addItem (noteId, "... and " + juce::String ((int) links.size() - maxListedMidiLinks) + " more", false);
    if (links.empty())
        menu.addItem (noteId, "Nothing learned yet", false);

    menu.addSeparator();
    menu.addItem (noteId, "PROGRAM CHANGE picks a factory preset", false);
    if (processor.midiMap->learnTarget.load() != -1)
        menu.addItem (cancelId, "CANCEL MIDI LEARN");
    menu.addItem (forgetAllId, "Forget all MIDI learn", ! links.empty());

    menu.addSeparator();
    menu.addSectionHeader ("MIDI SETTINGS  (kept with the project)");
    // Channel 0 stands for OMNI, so the tick falls on exactly one row for values 0 to 16.
    const int channel = processor.channel.load();
    juce::PopupMenu channels;
    channels.addItem (omniId, "OMNI  (every channel)", true, channel == 0);
    for (int n = 1; n <= 16; ++n)
        channels.addItem (omniId + n, "CHANNEL " + juce::String (n), true, channel == n);
    menu.addSubMenu ("LISTENS ON:  " + channelText (channel), channels);
    menu.addItem (programChangeId, "PROGRAM CHANGE PICKS PRESETS", true, processor.programChange.load());

    if (portsAvailable)
        menu.addItem (portsId, "PORTS ...  (the standalone's audio and MIDI devices)");
    else
        menu.addItem (hostPortsId, "PORTS: the host's (in a DAW or SELVORA, the host routes MIDI)", false);
    return menu;
}

void midiLinksResult (VyraCorvessaProcessor& processor, int id, const StatusCallback& status,
                      const std::function<void()>& openPorts)
{
    auto tell = [&status] (const juce::String& text) {
        if (status != nullptr)
            status (text);
    };

    // Both settings share one branch because they end in the same notice and status line. Id 1005
    // stores channel 5, and 1000 stores 0, which is OMNI.
    if ((id >= omniId && id <= omniId + 16) || id == programChangeId)
    {
        if (id == programChangeId)
            processor.programChange.store (! processor.programChange.load());
        else
            processor.channel.store (id - omniId);
        // Comes after the store, so anything that reads the state in response finds the new value.
        processor.stateEdited();
        tell ("MIDI  |  CHANNEL " + channelText (processor.channel.load()) + "  |  PROGRAM CHANGE "
              + (processor.programChange.load() ? "ON" : "OFF"));
    }
    else if (id == portsId)
    {
        if (openPorts != nullptr)
            openPorts();
        tell ("MIDI  |  PORTS");
    }
    else if (id == cancelId)
    {
        processor.midiMap->learnTarget.store (-1);
        tell ("MIDI LEARN  |  CANCELLED");
    }
    else if (id == forgetAllId)
    {
        // Forgotten either way (the project keeps the links too); the file is what may lag behind.
        const bool saved = processor.midiMap->forgetAll();
        processor.stateEdited();
        tell (saved ? juce::String ("MIDI LEARN  |  ALL LINKS FORGOTTEN")
                    : juce::String ("MIDI LEARN  |  ALL LINKS FORGOTTEN HERE, BUT THE MIDI MAP FILE COULD NOT BE WRITTEN"));
    }
}

void showMidiLinks (VyraCorvessaProcessor& processor, juce::Component* midiKey, StatusCallback status)
{
    // The callback owns the status function but holds the processor by reference, so the processor
    // must outlive it.
    showToolMenu (buildMidiLinksMenu (processor, standalonePortsAvailable (processor)), midiKey,
                  [&processor, status = std::move (status)] (int id) { midiLinksResult (processor, id, status, [] { openStandalonePorts(); }); });
}

} // namespace vyra::corvessa::ui
