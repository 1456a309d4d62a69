// What the editor's content costs the message thread to paint: the whole design area (ground,
// textures, frames, texts) in each skin, and one tick's repaint of the VAIVÉN strip's area, which
// repaints the content behind it clipped to the strip. Both as milliseconds per paint and as the
// share of a 33 ms tick. Usage: bench_editor [seconds]

#include "BenchSupport.h"

#include "processor/VyraCorvessaProcessor.h"
#include "ui/editor/VyraCorvessaEditor.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const double seconds = argc > 1 ? std::atof (argv[1]) : 1.0;
    const char* names[] = { "VYRA", "NOCHE", "ACERO", "ROJO" };

    VyraCorvessaProcessor processor;
    VyraCorvessaEditor editor (processor);
    editor.settings.reset(); // a benchmark stores no settings
    editor.setSize (1200, 1124);
    editor.timerCallback();

    juce::Image whole (juce::Image::ARGB, 1200, 1124, true);
    juce::Image strip (juce::Image::ARGB, 310, 52, true);
    std::printf ("%-6s %14s %14s %12s\n", "skin", "whole ms", "strip area ms", "strip/tick");
    for (int skin = 0; skin < 4; ++skin)
    {
        editor.applySkin (skin);
        const double wholeMs = vyra::bench::millisecondsPerCall (seconds, [&] {
            juce::Graphics g (whole);
            editor.content.paintEntireComponent (g, true);
        });
        const double stripMs = vyra::bench::millisecondsPerCall (seconds, [&] {
            juce::Graphics g (strip);
            g.setOrigin ({ -852, -758 });
            g.reduceClipRegion (852, 758, 310, 52);
            editor.content.paintEntireComponent (g, true);
        });
        std::printf ("%-6s %14.3f %14.3f %11.1f%%\n", names[skin], wholeMs, stripMs, 100.0 * stripMs / 33.0);
    }
    return 0;
}
