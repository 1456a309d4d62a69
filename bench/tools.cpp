// What the preset tools and the HISTORY panel cost the message thread: the panel's 200 ms tick
// over an unchanged history (the parameter state's flush included) and one repaint of it; the
// preset menu built over folders of user presets; SAVE's write of the whole sound; and a user
// preset loaded as one undo step (values, rack compile) and undone.
// Usage: bench_tools [seconds]. Works in a home folder of its own, never the user's.

#include "BenchSupport.h"

#include "files/UserFolders.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/state/PresetValues.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/tools/HistoryPanel.h"
#include "ui/tools/PresetTools.h"
#include "ui/views/look/LookAndFeel.h"
#include "ui/views/look/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
double microsecondsEach (double seconds, const std::function<void (int)>& once)
{
    int count = 0;
    const double start = vyra::bench::threadSeconds();
    double elapsed = 0.0;
    while (elapsed < seconds)
    {
        once (count++);
        elapsed = vyra::bench::threadSeconds() - start;
    }
    return 1.0e6 * elapsed / (double) count;
}
} // namespace

int main (int argc, char** argv)
{
    // A home of its own before anything asks where the music folder is.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vyra-bench-tools", {}, false);
    home.getChildFile ("Music").createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI gui;
        const double seconds = argc > 1 ? std::atof (argv[1]) : 1.0;
        namespace ui = vyra::corvessa::ui;

        VyraCorvessaProcessor processor;
        processor.stopTimer();
        vyra::corvessa::currentSkin = 0;
        vyra::corvessa::LookAndFeel look;
        juce::LookAndFeel::setDefaultLookAndFeel (&look);

        // A full history: every tick reads it, flushes the parameter state and compares.
        for (int i = 0; i < 60; ++i)
        {
            processor.undoManager.beginNewTransaction (vyra::makeHistoryStepName ("KNOB  CUTOFF"));
            processor.parameters[vyra::pidx::cutoff]->setValueNotifyingHost ((float) (i % 10) / 10.0f);
            processor.parameterState.copyState();
        }
        auto panel = ui::makeHistoryPanel (processor, nullptr, nullptr);
        panel->stopTimer();
        panel->setSize (320, 400);
        const double tickUs = microsecondsEach (seconds, [&] (int) { panel->timerCallback(); });
        juce::Image image (juce::Image::ARGB, 320, 400, true);
        const double paintUs = microsecondsEach (seconds, [&] (int) {
            juce::Graphics g (image);
            panel->paintEntireComponent (g, true);
        });
        std::printf ("HISTORY: tick over %d steps %.1f us, paint %.0f us\n", panel->undoNames.size(), tickUs, paintUs);

        ui::PresetTools tools (processor, {});
        const double emptyMenuUs = microsecondsEach (seconds, [&] (int) { tools.buildPresetMenu(); });
        const auto folder = vyra::getUserPresetFolder();
        const auto preset = folder.getChildFile ("Bench.corvessa");
        const double saveUs = microsecondsEach (seconds, [&] (int) { tools.writePreset (preset); });
        for (int i = 0; i < 200; ++i)
            preset.copyFileTo (folder.getChildFile ("Preset " + juce::String (i) + ".corvessa"));
        const double fullMenuUs = microsecondsEach (seconds, [&] (int) { tools.buildPresetMenu(); });
        std::printf ("preset menu: factory only %.0f us, with 201 user files %.0f us\n", emptyMenuUs, fullMenuUs);

        // A sound different in values and rack from the one it replaces, loaded and taken back.
        processor.loadFactoryPreset (140);
        tools.writePreset (preset);
        processor.loadFactoryPreset (20);
        const double loadUs = microsecondsEach (seconds, [&] (int) {
            processor.loadPresetFile (preset);
            processor.undoManager.undo();
        });
        std::printf ("SAVE (whole sound written) %.0f us; user preset load + undo %.0f us (file %lld bytes)\n", saveUs, loadUs,
                     (long long) preset.getSize());

        panel.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    home.deleteRecursively();
    return 0;
}
