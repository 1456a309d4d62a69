// What the VAIVÉN strip and the credits page cost the message thread: one repaint of the strip
// (route mode, and pad mode with the tide's orbit) as the editor asks for on every 33 ms tick,
// and one repaint of the credits page over the whole editor, as its own timer asks for while
// it is open. Usage: bench_vaiven [seconds]

#include "BenchSupport.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/views/look/LookAndFeel.h"
#include "ui/views/look/Skin.h"
#include "ui/views/thanks/Page.h"
#include "ui/views/vaiven/VaivenStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
// Runs the paint in batches of 20 and reads the clock only between batches, so the clock's own
// cost is spread thin. A batch is always finished, so the time can overrun `seconds`, and the mean
// divides by the paints really done. `paintOnce` gets a running index that starts at 0 in every
// measurement.
double microsecondsPerPaint (double seconds, const std::function<void (int)>& paintOnce)
{
    int count = 0;
    const double start = vyra::bench::threadSeconds();
    double elapsed = 0.0;
    while (elapsed < seconds)
    {
        for (int i = 0; i < 20; ++i)
            paintOnce (count++);
        elapsed = vyra::bench::threadSeconds() - start;
    }
    return 1.0e6 * elapsed / (double) count;
}

// Takes the value in the parameter's own units and converts it, since setValueNotifyingHost
// expects 0 to 1: a route of 6 is passed as 6.0f, not as a fraction.
void setPlain (VyraCorvessaProcessor& p, int index, float value)
{
    auto* parameter = p.parameters[(size_t) index];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const double seconds = argc > 1 ? std::atof (argv[1]) : 1.0;

    VyraCorvessaProcessor processor;
    vyra::ShoreSlots shores;
    // Starts at 1, so slot 0 keeps its default value.
    for (int k = 1; k < vyra::numShores; ++k)
        shores[(size_t) k] = vyra::Shore { "Shore " + juce::String (k), {} };
    processor.setShores (shores);
    setPlain (processor, vyra::pidx::vaivenOn, 1.0f);
    setPlain (processor, vyra::pidx::vaivenRoute, 6.0f);
    setPlain (processor, vyra::pidx::vaivenTide, 1.0f);

    for (int skin : { vyra::corvessa::VYRA, vyra::corvessa::ACERO })
    {
        // The skin is chosen before the look and the strip are built, so both are constructed with
        // it already in place.
        vyra::corvessa::currentSkin = skin;
        vyra::corvessa::LookAndFeel look;
        juce::LookAndFeel::setDefaultLookAndFeel (&look);

        vyra::corvessa::ui::VaivenStrip strip (processor);
        juce::Image image (juce::Image::ARGB, 1200, 132, true);

        // The heard values move every tick, as they do while the tide runs.
        auto paintStrip = [&] (int i) {
            // The position swings over 0 to 1 while the pad point circles (0.5, 0.5) at radius
            // 0.4, staying within 0.1 to 0.9. At 0.05 radians a paint, one turn takes about 126
            // paints.
            processor.vaiven.heardPosition.store (0.5f + 0.5f * std::sin (0.05f * (float) i));
            processor.vaiven.heardPadX.store (0.5f + 0.4f * std::cos (0.05f * (float) i));
            processor.vaiven.heardPadY.store (0.5f + 0.4f * std::sin (0.05f * (float) i));
            juce::Graphics g (image);
            strip.paintEntireComponent (g, true);
        };

        setPlain (processor, vyra::pidx::vaivenPad, 0.0f);
        strip.setBounds (0, 0, 1200, 52);
        const double routeUs = microsecondsPerPaint (seconds, paintStrip);

        setPlain (processor, vyra::pidx::vaivenPad, 1.0f);
        strip.setBounds (0, 0, 1200, 132);
        const double padUs = microsecondsPerPaint (seconds, paintStrip);

        std::printf ("%-6s strip, route mode: %6.1f us (%4.2f %% of a 33 ms tick)   pad mode with the tide: %6.1f us (%4.2f %%)\n",
                     skin == vyra::corvessa::ACERO ? "ACERO" : "VYRA", routeUs, 100.0 * routeUs / 33000.0, padUs,
                     100.0 * padUs / 33000.0);

        // Measured in one skin only, the last of the two.
        if (skin == vyra::corvessa::ACERO)
        {
            juce::Component over;
            over.setSize (1200, 1124);
            vyra::thanks::Page page;
            page.showOver (over);
            // Moves the page on by 200 ticks before timing starts, about 13 s at 66 ms each.
            for (int i = 0; i < 200; ++i)
                page.timerCallback();
            juce::Image full (juce::Image::ARGB, 1200, 1124, true);
            // The tick is timed together with the paint, so 660 us here would print as 1.0 %.
            const double pageUs = microsecondsPerPaint (seconds, [&] (int) {
                page.timerCallback();
                juce::Graphics g (full);
                page.paintEntireComponent (g, true);
            });
            std::printf ("credits page 1200 x 1124: %8.1f us per frame (%4.1f %% of its 66 ms tick)\n", pageUs,
                         100.0 * pageUs / 66000.0);
        }
        // JUCE keeps only a pointer to the default look, so it is cleared before `look` is
        // destroyed at the end of this pass.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    return 0;
}
