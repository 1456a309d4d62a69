// The editor in each skin with the pad panel opened by its key, the dot walked along a short arc
// so that its trail shows. The editor's settings are never written: the settings object is
// dropped before a skin is set.
#include "EditorPadSnapshots.h"

#include "processor/VyraCorvessaProcessor.h"
#include "ui/editor/VyraCorvessaEditor.h"

#include <cmath>
#include <iostream>

namespace vyra::snapshots
{

int writeEditorPadSnapshots (const juce::File& folder, const std::function<bool (const juce::Image&, const juce::File&)>& write)
{
    int failures = 0;
    const char* names[] = { "vyra", "noche", "acero", "rojo" };
    for (int skin = 0; skin < 4; ++skin)
    {
        VyraCorvessaProcessor processor;
        processor.padEngine->stopTimer();
        VyraCorvessaEditor editor (processor);
        editor.settings.reset();
        editor.applySkin (skin);
        editor.setSize (1200, 1124);
        editor.timerCallback();

        editor.onPadKey();
        auto* panel = editor.padOpener->getPanel();
        if (panel == nullptr)
        {
            ++failures;
            continue;
        }
        panel->stopTimer();
        auto& axes = processor.padEngine->axisParam;
        for (int i = 0; i < 12; ++i)
        {
            const float a = 0.25f * (float) i;
            axes[0]->setValueNotifyingHost (0.3f + 0.15f * std::cos (a) + 0.02f * (float) i);
            axes[1]->setValueNotifyingHost (0.45f + 0.25f * std::sin (a));
            panel->timerCallback();
        }
        axes[0]->setValueNotifyingHost (0.66f);
        axes[1]->setValueNotifyingHost (0.72f);
        panel->timerCallback();
        editor.showHint ("PAD  |  RESET  |  THE DOT IN THE MIDDLE, Z / W AT 0, DRIVE OFF");

        const auto file = folder.getChildFile (juce::String ("editor-") + names[skin] + "-pad.png");
        if (write (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), file))
            std::cout << file.getFullPathName() << "\n";
        else
            ++failures;
    }
    return failures;
}

} // namespace vyra::snapshots
