// The editor's tools plugged into its keys and right-clicks: SAVE, the preset menu and the
// arrows (PresetTools, sharing the editor's one file chooser), the control, group (the pad's
// axes) and MIDI key menus, and the HISTORY panel with its close a message-loop turn later.
// Message thread.
#include "ui/editor/VyraCorvessaEditor.h"

#include "processor/VyraCorvessaProcessor.h"
#include "ui/tools/HistoryPanel.h"
#include "ui/tools/MidiLinksMenu.h"
#include "ui/tools/MidiMenus.h"

namespace ui = vyra::corvessa::ui;

std::function<void (const juce::String&)> VyraCorvessaEditor::statusTextHandler()
{
    // A menu's answer may come after the editor closed: then the text goes nowhere.
    return [editor = juce::Component::SafePointer<VyraCorvessaEditor> (this)] (const juce::String& text) {
        if (editor != nullptr)
            editor->showHint (text);
    };
}

ui::PresetTools::Host VyraCorvessaEditor::presetToolsHost()
{
    ui::PresetTools::Host host;
    host.status = statusTextHandler();
    host.presetKey = &presetKey;
    host.chooser = &presetChooser;
    return host;
}

void VyraCorvessaEditor::installTools()
{
    tools.stepPreset = [this] (int direction) { presetTools.stepPreset (direction); };
    tools.showPresetMenu = [this] { presetTools.showPresetMenu(); };
    tools.savePreset = [this] { presetTools.savePreset(); };
    tools.showMidiLinks = [this] { ui::showMidiLinks (processorRef, &midiKey, statusTextHandler()); };
    tools.showMidiMenu = [this] (int target, juce::Component* source) {
        ui::showMidiMenu (processorRef, target, source, statusTextHandler());
    };
    tools.showMidiMenuFor = [this] (std::vector<int> targets, const juce::String& title, juce::Component* source) {
        ui::showMidiMenuFor (processorRef, std::move (targets), title, source, statusTextHandler());
    };
    tools.makeHistoryPanel = [this] {
        return ui::makeHistoryPanel (
            processorRef, [this] { closeHistoryLater(); }, statusTextHandler());
    };
}

void VyraCorvessaEditor::closeHistoryLater()
{
    juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<VyraCorvessaEditor> (this)] {
        if (editor != nullptr && editor->historyPanel != nullptr)
            editor->toggleHistory();
    });
}
