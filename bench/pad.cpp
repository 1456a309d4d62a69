// The pad engine's tick on the message thread: how long one 16 ms tick takes while a host
// automates the axes (AXES and CORNERS), while DRIVE runs, and while nothing moves, and how
// many times over the 16 ms period that cost fits.
//
//   bench_pad [ticks] [repeats]   (default 20000 ticks, best of 3 runs)
#include "BenchSupport.h"
#include "pad/PadEngine.h"
#include "processor/VyraCorvessaProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
using vyra::bench::threadSeconds;

enum class Scenario : int
{
    idle,
    axes,
    corners,
    drive
};

/** CPU microseconds per tick. The engine's clock moves 16 ms a tick, as its timer would. */
double run (Scenario scenario, int ticks)
{
    auto processor = std::make_unique<VyraCorvessaProcessor>();
    auto& e = *processor->padEngine;
    e.stopTimer();
    juce::uint32 ms = 1000;
    double hiRes = 1000.0;
    e.clock = { [&] { return ms; }, [&] { return hiRes; } };

    if (scenario == Scenario::corners)
        e.applyPadTemplate (e.setup.builtInTemplates[8], false);
    if (scenario == Scenario::drive)
    {
        e.setPadProperty ("shape", 1);
        e.setDrive (true);
        e.setHostTransport (120.0, 0.0, false);
    }

    double busy = 0.0;
    for (int t = 0; t < ticks; ++t)
    {
        // The host's automation: all four axes move a little every tick.
        if (scenario == Scenario::axes || scenario == Scenario::corners)
            for (int k = 0; k < 4; ++k)
            {
                const float v = 0.5f + 0.4f * std::sin ((float) t * 0.01f + (float) k);
                e.axisParam[(size_t) k]->setValue (v);
                e.axisParam[(size_t) k]->sendValueChangedMessageToListeners (v);
            }

        ms += 16;
        hiRes += 16.0;
        const double start = threadSeconds();
        e.timerCallback();
        busy += threadSeconds() - start;
    }
    return busy / ticks * 1.0e6;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int ticks = argc > 1 ? std::max (100, std::atoi (argv[1])) : 20000;
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;

    std::printf ("pad engine tick: %d ticks, one core, best of %d runs\n", ticks, repeats);
    std::printf ("%-28s %12s %14s\n", "scenario", "us per tick", "x the period");

    const struct
    {
        const char* name;
        Scenario scenario;
    } scenarios[] = {
        { "nothing moves", Scenario::idle },
        { "host moves 4 axes (AXES)", Scenario::axes },
        { "host moves 4 axes (CORNERS)", Scenario::corners },
        { "DRIVE, FIGURE 8", Scenario::drive },
    };
    for (const auto& s : scenarios)
    {
        double best = 1.0e30;
        for (int r = 0; r < repeats; ++r)
            best = std::min (best, run (s.scenario, ticks));
        std::printf ("%-28s %12.2f %14.0f\n", s.name, best, 16000.0 / best);
    }
    return 0;
}
