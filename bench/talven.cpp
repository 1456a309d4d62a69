// What THE TALVEN page costs the message thread while a chord plays through everythingOn(): the
// editor at its default size (85 %) in each skin, painted whole and as one timer tick repaints
// it (THE TALVEN view, the step keys and the VAIVÉN strip, each area with the content behind
// it; the view also alone, without the content behind it), and the tick's own work without
// painting. Milliseconds per paint and the share of a
// 33 ms tick and of a 60 Hz display frame. Usage: bench_talven [seconds]

#include "BenchSupport.h"

#include "processor/VyraCorvessaProcessor.h"
#include "ui/editor/VyraCorvessaEditor.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{

void setPlain (VyraCorvessaProcessor& p, int index, float plain)
{
    auto* parameter = p.parameters[(size_t) index];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

/** Three 512-sample blocks, as much audio as one editor tick lasts. */
void playOneTick (VyraCorvessaProcessor& p, juce::AudioBuffer<float>& buffer, bool strike)
{
    for (int b = 0; b < 3; ++b)
    {
        juce::MidiBuffer midi;
        if (strike && b == 0)
            for (const int note : { 48, 55, 60, 63, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        buffer.clear();
        p.processBlock (buffer, midi);
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const double seconds = argc > 1 ? std::atof (argv[1]) : 1.0;
    const char* names[] = { "VYRA", "NOCHE", "ACERO", "ROJO" };

    VyraCorvessaProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    for (const auto& [index, value] : vyra::bench::everythingOn())
        setPlain (processor, index, value);
    setPlain (processor, vyra::pidx::lane1Mutate, 0.5f);

    VyraCorvessaEditor editor (processor);
    editor.settings.reset(); // a benchmark stores no settings
    const int width = juce::roundToInt (1200 * 0.85), height = juce::roundToInt (1124 * 0.85);
    editor.setSize (width, height);

    juce::AudioBuffer<float> buffer (2, 512);
    double clockMs = 1000.0;
    editor.clock.highResolutionMs = [&clockMs] { return clockMs; };
    for (int t = 0; t < 60; ++t)
    {
        playOneTick (processor, buffer, t == 0);
        clockMs += 33.0;
        editor.timerCallback();
    }

    // The areas one tick repaints on this page, in the editor's (scaled) pixels.
    const auto scaled = [&] (juce::Rectangle<int> r) { return (r.toFloat() * 0.85f).getSmallestIntegerContainer(); };
    const juce::Rectangle<int> areas[] = { scaled ({ 36, 142, 692, 290 }), scaled ({ 38, 1054, 1124, 54 }),
                                           scaled ({ 852, 758, 310, 52 }) };

    juce::Image whole (juce::Image::ARGB, width, height, true);
    std::printf ("THE TALVEN page at %d x %d, a chord playing\n", width, height);
    std::printf ("%-6s %9s %9s %9s %9s %9s %9s %10s %9s %10s\n", "skin", "whole ms", "view ms", "alone ms", "keys ms", "strip ms",
                 "tick ms", "tick work", "of 33 ms", "of 16.7 ms");
    auto& view = editor.talvenPage.corvessaView;
    juce::Image viewImage (juce::Image::ARGB, areas[0].getWidth(), areas[0].getHeight(), true);
    for (int skin = 0; skin < 4; ++skin)
    {
        editor.applySkin (skin);
        const double wholeMs = vyra::bench::millisecondsPerCall (seconds, [&] {
            juce::Graphics g (whole);
            editor.paintEntireComponent (g, true);
        });
        double areaMs[3] {};
        for (size_t k = 0; k < 3; ++k)
            areaMs[k] = vyra::bench::millisecondsPerCall (seconds / 3.0, [&] {
                juce::Graphics g (whole);
                g.reduceClipRegion (areas[k]);
                editor.paintEntireComponent (g, true);
            });
        const double tickPaintMs = areaMs[0] + areaMs[1] + areaMs[2];
        const double aloneMs = vyra::bench::millisecondsPerCall (seconds / 3.0, [&] {
            juce::Graphics g (viewImage);
            g.addTransform (juce::AffineTransform::scale (0.85f));
            view.paintEntireComponent (g, false);
        });
        const double tickWorkMs = vyra::bench::millisecondsPerCall (seconds, [&] {
            clockMs += 33.0;
            editor.timerCallback();
        });
        const double perTick = tickPaintMs + tickWorkMs;
        std::printf ("%-6s %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %10.3f %8.1f%% %9.1f%%\n", names[skin], wholeMs, areaMs[0], aloneMs,
                     areaMs[1], areaMs[2], tickPaintMs, tickWorkMs, 100.0 * perTick / 33.0, 100.0 * perTick / (1000.0 / 60.0));
    }
    processor.releaseResources();
    return 0;
}
