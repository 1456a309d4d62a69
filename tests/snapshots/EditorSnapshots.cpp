// The editor in each skin on THE TALVEN page (with a status text and the warning line), the top
// bar and the lower right corner (THE MIXER, VAIVÉN, ACERO's edge) at twice the design size; and
// ACERO with VAIVÉN's pad laid out and VETA REC's ring, with the RANDOM dock open and with the
// HISTORY panel open.
// The editor's settings are never written: the settings object is dropped before a skin is set.
#include "EditorSnapshots.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/editor/VyraCorvessaEditor.h"

#include <iostream>

namespace vyra::snapshots
{

namespace
{
void setRaw (VyraCorvessaProcessor& p, int index, float plain)
{
    auto* parameter = p.parameters[(size_t) index];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}
} // namespace

int writeEditorSnapshots (const juce::File& folder, const std::function<bool (const juce::Image&, const juce::File&)>& write)
{
    int failures = 0;
    const auto save = [&] (const juce::Image& image, const juce::String& name) {
        const auto file = folder.getChildFile (name);
        if (write (image, file))
            std::cout << file.getFullPathName() << "\n";
        else
            ++failures;
    };

    const char* names[] = { "vyra", "noche", "acero", "rojo" };
    for (int skin = 0; skin < 4; ++skin)
    {
        VyraCorvessaProcessor processor;
        VyraCorvessaEditor editor (processor);
        editor.settings.reset();
        editor.applySkin (skin);
        editor.setSize (1200, 1124);
        editor.timerCallback();
        editor.showHint ("MIDI  |  CUTOFF  <  CC 74, CHANNEL 1");
        save (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), juce::String ("editor-") + names[skin] + ".png");
        save (editor.createComponentSnapshot ({ 0, 0, 1200, 110 }, true, 2.0f), juce::String ("editor-") + names[skin] + "-topbar-x2.png");
        save (editor.createComponentSnapshot ({ 690, 684, 510, 440 }, true, 2.0f), juce::String ("editor-") + names[skin] + "-lower-right-x2.png");
    }

    {
        VyraCorvessaProcessor processor;
        VyraCorvessaEditor editor (processor);
        editor.settings.reset();
        editor.applySkin (2);
        editor.setSize (1200, 1124);
        setRaw (processor, pidx::vaivenOn, 1.0f);
        setRaw (processor, pidx::vaivenPad, 1.0f);
        setRaw (processor, pidx::echoOn, 1.0f);
        setRaw (processor, pidx::lfo2On, 1.0f);
        processor.vetaRec.recLane = 2;
        editor.timerCallback();
        save (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), "editor-acero-pad-rec.png");
        processor.vetaRec.recLane = -1;

        // The RANDOM dock open over the lower left (its key lit), on THE TALVEN page.
        editor.toggleRandomDock();
        editor.timerCallback();
        save (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), "editor-acero-random-dock.png");
        editor.toggleRandomDock();

        // The HISTORY panel open at its place (its key lit) over a few steps, one of them undone.
        processor.parameterState.copyState(); // the settings above stay out of the history
        processor.undoManager.clearUndoHistory();
        processor.loadFactoryPreset (5);
        processor.selectVariation (2);
        processor.toggleHold();
        processor.undoManager.undo();
        editor.toggleHistory();
        editor.timerCallback();
        save (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), "editor-acero-history.png");
        editor.toggleHistory();
    }
    return failures;
}

} // namespace vyra::snapshots
