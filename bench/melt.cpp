// What THE MELT's frame costs the editor's tick on THE TALVEN's page at the default size (85 %):
// in silence, where the older traces still wobble every tick, the frame alone and with the paint
// of what it changed (the editor painted into an image over those areas, as a window would); and
// with a chord held, the frame alone. Milliseconds per frame. Usage: bench_melt [seconds]

#include "BenchSupport.h"

#include "processor/VyraCorvessaProcessor.h"
#include "ui/editor/VyraCorvessaEditor.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const double seconds = argc > 1 ? std::atof (argv[1]) : 2.0;

    VyraCorvessaProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    VyraCorvessaEditor editor (processor);
    editor.settings.reset(); // a benchmark stores no settings
    const int width = juce::roundToInt (1200 * 0.85), height = juce::roundToInt (1124 * 0.85);
    editor.setSize (width, height);

    juce::AudioBuffer<float> buffer (2, 512);
    const auto playOneTick = [&] (juce::MidiBuffer events) {
        for (int b = 0; b < 3; ++b)
        {
            buffer.clear();
            processor.processBlock (buffer, events);
            events.clear();
        }
    };
    double clockMs = 1000.0;
    editor.clock.highResolutionMs = [&clockMs] { return clockMs; };
    juce::Image window (juce::Image::ARGB, width, height, true);
    for (int t = 0; t < 30; ++t)
    {
        playOneTick ({});
        clockMs += 33.0;
        editor.timerCallback();
        juce::Graphics g (window);
        editor.paintEntireComponent (g, true); // the frames are made at the last paint's scale
    }

    // Silence: each frame as the tick advances the wobble, the scope windows and the clock.
    auto& view = editor.talvenPage.corvessaView;
    const auto nextSilentFrame = [&view] {
        view.scopeIndex = (view.scopeIndex + 1) % 9;
        view.wobblePhase += 0.04f;
        view.clock += 1.0 / 30.0;
        return view.meltChanges();
    };
    const double silentMs = vyra::bench::millisecondsPerCall (seconds, [&] { nextSilentFrame(); });
    const double paintedMs = vyra::bench::millisecondsPerCall (seconds, [&] {
        juce::RectangleList<int> areas;
        for (const auto& r : nextSilentFrame())
            areas.add (editor.getLocalArea (&view, r));
        for (const auto& r : areas)
            window.clear (r);
        juce::LowLevelGraphicsSoftwareRenderer context (window, {}, areas);
        juce::Graphics g (context);
        editor.paintEntireComponent (g, true);
    });

    // A chord held: the tick feeds the view a new scope window, then a second frame from it is
    // timed alone (the audio is rendered outside the timing).
    juce::MidiBuffer chord;
    for (const int note : { 48, 55, 60, 63, 67 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    playOneTick (chord);
    double playingSeconds = 0.0;
    int playingFrames = 0;
    for (const double start = vyra::bench::threadSeconds(); vyra::bench::threadSeconds() - start < 4.0 * seconds;)
    {
        playOneTick ({});
        clockMs += 33.0;
        editor.timerCallback();
        const double before = vyra::bench::threadSeconds();
        view.wobblePhase += 0.04f;
        view.meltChanges();
        playingSeconds += vyra::bench::threadSeconds() - before;
        ++playingFrames;
    }

    std::printf ("THE MELT at %d x %d (the editor at %d x %d), ms per frame\n", view.trace.getWidth(), view.trace.getHeight(), width, height);
    std::printf ("%-34s %8.4f\n", "silence: the frame", silentMs);
    std::printf ("%-34s %8.4f\n", "silence: the frame and its paint", paintedMs);
    std::printf ("%-34s %8.4f\n", "a chord: the frame", 1.0e3 * playingSeconds / (double) playingFrames);
    processor.releaseResources();
    return 0;
}
