// What the RANDOM and RESET docks cost the message thread: the two randomisers on their own,
// a whole roll of everything as one undo step through the processor (values, winds, the
// floor's knobs, the rack's compilation), and one repaint of a dock.
// Usage: bench_docks [seconds]

#include "BenchSupport.h"

#include "params/ParamTable.h"
#include "params/WindParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/rolls/RandomiseTalven.h"
#include "processor/rolls/RandomiseWind.h"
#include "processor/rolls/RollSteps.h"
#include "ui/tools/DockContents.h"
#include "ui/views/look/LookAndFeel.h"
#include "ui/views/look/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
// Average CPU time per call in microseconds. The clock is read once per ten calls to keep its own
// cost small, and the overrun of the last batch counts in both time and calls. The callback
// receives the running call number, from 0.
double microsecondsEach (double seconds, const std::function<void (int)>& once)
{
    int count = 0;
    const double start = vyra::bench::threadSeconds();
    double elapsed = 0.0;
    while (elapsed < seconds)
    {
        for (int i = 0; i < 10; ++i)
            once (count++);
        elapsed = vyra::bench::threadSeconds() - start;
    }
    return 1.0e6 * elapsed / (double) count;
}
} // namespace

int main (int argc, char** argv)
{
    // Declared first so that it is destroyed last, after the processor and the components that
    // need JUCE running.
    juce::ScopedJuceInitialiser_GUI gui;
    const double seconds = argc > 1 ? std::atof (argv[1]) : 1.0;
    namespace rolls = vyra::rolls;

    const juce::StringArray talvenGroups { "VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES",
                                           "VOICES", "TAPS", "ECHO", "SPACE", "MIXER", "LFO" };
    // A fixed seed; both randomiser timings draw from this one generator in turn.
    juce::Random generator (1);

    std::array<float, vyra::pidx::numParams> defaults {};
    vyra::copyParamDefaults (defaults.data());
    const double talvenUs = microsecondsEach (seconds, [&] (int) {
        // Each call starts from the defaults again, not from the previous result, so the copy is
        // part of the time measured.
        auto values = defaults;
        rolls::randomiseTalven (values, talvenGroups, 0.6f, generator);
    });

    auto rows = rolls::windRowsFromValues (defaults);
    // The first row of each wind's stretch is set to 1 before the timing, and every call below
    // copies these rows.
    for (int w = 0; w < vyra::pidx::numWinds; ++w)
        rows[(size_t) (vyra::pidx::rowsPerWind * w)] = 1.0f;
    const double windsUs = microsecondsEach (seconds, [&] (int) {
        auto copy = rows;
        rolls::randomiseWind (copy, rolls::windRollGroups(), 0.6f, generator, -1);
    });

    VyraCorvessaProcessor processor;
    for (int w = 0; w < vyra::pidx::numWinds; ++w)
    {
        auto& on = *processor.parameters[(size_t) vyra::pidx::windRow (w, vyra::pidx::wind::on)];
        // The value is normalised, so 1.0 is the top of the parameter's range.
        on.setValueNotifyingHost (1.0f);
    }
    auto everything = talvenGroups;
    everything.addArray ({ "WINDS", "RACK" });
    // Unlike the two timings above, nothing is restored between calls: each roll works on the
    // processor as the last one left it.
    const double rollUs = microsecondsEach (seconds, [&] (int) { rolls::rollRandom (processor, everything, 0.6f, -1); });

    std::printf ("randomise THE TALVEN, every group:   %8.1f us\n", talvenUs);
    std::printf ("randomise the four winds:            %8.1f us\n", windsUs);
    std::printf ("a whole roll as one undo step:       %8.1f us (every group, the winds and their floors)\n", rollUs);

    for (int skin : { vyra::corvessa::VYRA, vyra::corvessa::ACERO })
    {
        // The skin is chosen before the look and the dock are built, so anything they read from it
        // while being constructed is already right.
        vyra::corvessa::currentSkin = skin;
        vyra::corvessa::LookAndFeel look;
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        {
            auto dock = vyra::corvessa::ui::makeRandomDock();
            dock->setSize (716, 176);
            dock->setRollState (true, false);
            // Painting goes into an image in memory, so no window is needed and no blit to the
            // screen is timed.
            juce::Image image (juce::Image::ARGB, 716, 176, true);
            const double paintUs = microsecondsEach (seconds, [&] (int i) {
                // The amount runs from 0 to 100 and wraps (call 101 sets 0 again), so successive
                // paints differ. No listeners are notified, which keeps their work out of the
                // figure.
                dock->amount.setValue (i % 101, juce::dontSendNotification);
                juce::Graphics g (image);
                dock->paintEntireComponent (g, true);
            });
            std::printf ("%-6s RANDOM dock repaint (716 x 176): %6.1f us\n", skin == vyra::corvessa::ACERO ? "ACERO" : "VYRA", paintUs);
        }
        // JUCE keeps only a pointer to the default look, so it is cleared before look goes out of
        // scope. The inner braces have already destroyed the dock that used it.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    return 0;
}
