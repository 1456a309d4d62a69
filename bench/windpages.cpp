// What a wind's page costs the message thread: the layer front's paint (the landscape with four
// winds sounding, which repaints every tick while the front shows), one editor tick on the
// front (the display copy, the relabel and role checks, the MORPH marks and VARIATION keys),
// and the whole content painted on a wind's page, in each skin. Milliseconds per call and the
// front paint's share of a 33 ms tick. Usage: bench_windpages [seconds]

#include "BenchSupport.h"

#include "params/ParamIndex.h"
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
    for (int w = 0; w < 4; ++w)
    {
        auto* on = processor.parameters[(size_t) vyra::pidx::windRow (w, vyra::pidx::wind::on)];
        on->setValueNotifyingHost (1.0f);
    }
    processor.windsDisplay.access ([] (vyra::WindsDisplay& d) { d.level = { 0.25f, 0.2f, 0.15f, 0.3f }; });

    VyraCorvessaEditor editor (processor);
    editor.settings.reset(); // a benchmark stores no settings
    editor.setSize (1200, 1124);
    editor.selectPage (0);
    double ms = 1000.0;
    editor.clock.highResolutionMs = [&ms] { return ms; };
    auto& front = editor.layers.tessarinView;

    juce::Image frontImage (juce::Image::ARGB, 800, 168, true);
    juce::Image whole (juce::Image::ARGB, 1200, 1124, true);
    std::printf ("%-6s %14s %12s %12s %14s\n", "skin", "front ms", "front/tick", "tick ms", "page paint ms");
    for (int skin = 0; skin < 4; ++skin)
    {
        editor.applySkin (skin);
        const double frontMs = vyra::bench::millisecondsPerCall (seconds, [&] {
            front.clock += 1.0 / 30.0;
            juce::Graphics g (frontImage);
            front.paintEntireComponent (g, true);
        });
        const double tickMs = vyra::bench::millisecondsPerCall (seconds, [&] {
            ms += 33.0;
            editor.timerCallback();
        });
        const double pageMs = vyra::bench::millisecondsPerCall (seconds, [&] {
            juce::Graphics g (whole);
            editor.content.paintEntireComponent (g, true);
        });
        std::printf ("%-6s %14.3f %11.1f%% %12.3f %14.3f\n", names[skin], frontMs, 100.0 * frontMs / 33.0, tickMs, pageMs);
    }
    return 0;
}
