// What the pad panel costs the message thread: one 33 ms tick while the dot moves (the trail,
// then the repaint of the pad area grown by 4 px) and one paint of the whole panel (after a
// change of the pad's setup), in AXES with DRIVE's figure and in CORNERS, in two skins, and
// what share of the 33 ms tick period the moving pad takes. Usage: bench_padpanel [seconds]

#include "BenchSupport.h"

#include "pad/ui/PadPanel.h"
#include "pad/ui/PadSkinStyle.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/views/look/LookAndFeel.h"
#include "ui/views/look/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
double microsecondsPer (double seconds, const std::function<void (int)>& once)
{
    int count = 0;
    const double start = vyra::bench::threadSeconds();
    double elapsed = 0.0;
    while (elapsed < seconds)
    {
        for (int i = 0; i < 50; ++i)
            once (count++);
        elapsed = vyra::bench::threadSeconds() - start;
    }
    return 1.0e6 * elapsed / (double) count;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const double seconds = argc > 1 ? std::atof (argv[1]) : 1.0;

    VyraCorvessaProcessor processor;
    auto& engine = *processor.padEngine;
    engine.stopTimer();

    for (int skin : { vyra::corvessa::VYRA, vyra::corvessa::ACERO })
    {
        vyra::corvessa::currentSkin = skin;
        vyra::corvessa::LookAndFeel look;
        juce::LookAndFeel::setDefaultLookAndFeel (&look);

        for (const bool corners : { false, true })
        {
            const auto& templates = engine.setup.builtInTemplates;
            engine.applyPadTemplate (templates[corners ? 8 : 0], false);
            engine.setPadProperty ("drive", ! corners);
            engine.setPadProperty ("shape", 1);

            vyra::pad::Panel panel (engine, vyra::pad::makePadStyle(), {}, {});
            panel.stopTimer();
            panel.setBounds (0, 0, 700, 300);
            juce::Image image (juce::Image::ARGB, 700, 300, true);
            auto* x = engine.axisParam[0];
            auto* y = engine.axisParam[1];

            const double tickUs = microsecondsPer (seconds, [&] (int i) {
                x->setValueNotifyingHost (0.5f + 0.4f * std::sin (0.05f * (float) i));
                y->setValueNotifyingHost (0.5f + 0.4f * std::cos (0.05f * (float) i));
                panel.timerCallback();
                juce::Graphics g (image);
                g.reduceClipRegion (panel.padArea.expanded (4));
                panel.paintEntireComponent (g, true);
            });
            const double wholeUs = microsecondsPer (seconds, [&] (int) {
                juce::Graphics g (image);
                panel.paintEntireComponent (g, true);
            });

            std::printf ("%-6s %-8s tick with the pad repainted: %6.1f us (%4.2f %% of 33 ms)   whole panel: %6.1f us\n",
                         skin == vyra::corvessa::ACERO ? "ACERO" : "VYRA", corners ? "CORNERS" : "AXES", tickUs,
                         100.0 * tickUs / 33000.0, wholeUs);
        }
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    return 0;
}
