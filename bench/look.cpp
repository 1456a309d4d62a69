// What the look costs the message thread: the time to paint one knob (a segmented ring, or
// ACERO's machined knob) with a moving heard value, and one switch, and what a page of 100
// knobs repainted every 33 ms tick would take of that tick. Usage: bench_look [seconds]

#include "BenchSupport.h"

#include "ui/views/look/LookAndFeel.h"
#include "ui/views/look/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
double microsecondsPerPaint (double seconds, const std::function<void (int)>& paintOnce)
{
    int count = 0;
    const double start = vyra::bench::threadSeconds();
    double elapsed = 0.0;
    while (elapsed < seconds)
    {
        for (int i = 0; i < 200; ++i)
            paintOnce (count++);
        elapsed = vyra::bench::threadSeconds() - start;
    }
    return 1.0e6 * elapsed / (double) count;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const double seconds = argc > 1 ? std::atof (argv[1]) : 1.0;

    for (int skin : { vyra::corvessa::VYRA, vyra::corvessa::ACERO })
    {
        vyra::corvessa::currentSkin = skin;
        vyra::corvessa::LookAndFeel look;
        juce::LookAndFeel::setDefaultLookAndFeel (&look);

        juce::Image image (juce::Image::ARGB, 64, 64, true);
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.6, juce::dontSendNotification);
        knob.setBounds (0, 0, 56, 56);

        const double knobUs = microsecondsPerPaint (seconds, [&] (int i) {
            knob.getProperties().set ("heard", 0.5 + 0.4 * std::sin (0.1 * i));
            juce::Graphics g (image);
            knob.paintEntireComponent (g, true);
        });

        juce::TextButton key ("HOLD");
        key.setBounds (0, 0, 64, 24);
        key.getProperties().set ("style", "light");
        const double keyUs = microsecondsPerPaint (seconds, [&] (int i) {
            key.getProperties().set ("heard", (i & 1) != 0);
            juce::Graphics g (image);
            key.paintEntireComponent (g, true);
        });

        std::printf ("%-6s knob 56 px, heard moving: %6.1f us   switch: %6.1f us   100 knobs per 33 ms tick: %4.1f %%\n",
                     skin == vyra::corvessa::ACERO ? "ACERO" : "VYRA", knobUs, keyUs, 100.0 * 100.0 * knobUs / 33000.0);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    return 0;
}
