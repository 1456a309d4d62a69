// Turning knobs on EL HIELO while the winds play: an audio thread plays the processor in 64-sample
// blocks at 48 kHz, paced like a sound card, with the four winds sounding 64 voices (THE TALVEN
// off, so the figures are the winds' own); meanwhile the message thread drags a knob on the floor
// through the view's own mouse handlers. An unbound knob recompiles the wind's program at every
// step; a bound knob only moves its host row.
//
// Prints, for the load alone and for each drag: the steps and recompiles per second the message
// thread made (flat out, or at a mouse's pace of 120 a second), the worst audio block and the
// 99.9th percentile against the block's duration (the goal: the worst under a quarter of it), and
// the output level while dragging against the level before. Then, on one thread and so free of
// the other's noise, the average block while an unbound knob turns at a mouse's pace against the
// average while nothing turns; and the time to paint the floor once with a dense patch (the editor repaints it every
// 33 ms while it shows).
//
//   bench_floor [seconds per run] [paint]   (default 3; "paint": only the painting figure)
//
// Other programs share this machine: figures are the best of three runs.
#include "BenchSupport.h"
#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "rackmodel/ModuleCatalogue.h"
#include "ui/views/floor/FloorGeometry.h"
#include "ui/views/floor/RackView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace vyra;
using vyra::bench::threadSeconds;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 64;
const double blockMs = 1000.0 * blockSize / rate;

void setPlain (VyraCorvessaProcessor& p, int index, float plain)
{
    auto* parameter = p.parameters[(size_t) index];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

/** The audio side: plays blocks paced in real time, recording each block's CPU time and the
    output's mean square, until told to stop. */
struct AudioThread
{
    explicit AudioThread (VyraCorvessaProcessor& p) : processor (p)
    {
        blockTimes.reserve (1 << 20);
        levels.reserve (1 << 20);
    }

    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        auto deadline = std::chrono::steady_clock::now();
        bool first = true;

        while (! stop.load())
        {
            midi.clear();
            if (first)
                for (int n = 0; n < 32; ++n)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 2 * n, (juce::uint8) 100), 0);
            first = false;

            const double start = threadSeconds();
            processor.processBlock (buffer, midi);
            const double elapsed = threadSeconds() - start;

            if (measuring.load())
            {
                blockTimes.push_back (elapsed * 1000.0);
                levels.push_back (buffer.getRMSLevel (0, 0, blockSize));
            }

            deadline += std::chrono::microseconds ((int) (blockMs * 1000.0));
            std::this_thread::sleep_until (deadline);
        }
    }

    VyraCorvessaProcessor& processor;
    std::atomic<bool> stop { false }, measuring { false };
    std::vector<double> blockTimes;
    std::vector<float> levels;
};

struct Figures
{
    double stepsPerSecond = 0.0, compilesPerSecond = 0.0, worstMs = 0.0, slowMs = 0.0, levelRatio = 0.0;
};

/** Drags knob `knob` of module `moduleId` on wind 0 for `seconds`, `pace` events a second (0 =
    flat out; a negative pace drags nothing), while the audio thread plays. */
Figures dragWhilePlaying (int moduleId, int knob, double seconds, double pace)
{
    VyraCorvessaProcessor processor;
    int compiles = 0;
    processor.onRackChanged = [&compiles] { ++compiles; };
    using namespace pidx;
    setPlain (processor, talvenOn, 0.0f); // the winds alone: what the floor's edits touch
    for (int w = 0; w < numWinds; ++w)
    {
        setPlain (processor, windRow (w, wind::on), 1.0f);
        setPlain (processor, windRow (w, wind::voices), 16.0f);
    }
    processor.prepareToPlay (rate, blockSize);

    tessarin::ui::RackView floor (processor);
    AudioThread audio (processor);
    std::thread thread ([&audio] { audio.run(); });

    // Let the notes start, then take the level before the drag.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    audio.measuring = true;
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    audio.measuring = false;
    double before = 0.0;
    for (const auto l : audio.levels)
        before += (double) l * l;
    before /= (double) std::max<size_t> (1, audio.levels.size());
    audio.levels.clear();
    audio.blockTimes.clear();

    const auto centre = tessarin::ui::rackfloor::knobCentre (*processor.rack.patches[0].findModule (moduleId), knob);
    const auto now = juce::Time::getCurrentTime();
    const auto event = [&] (juce::Point<float> p) {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &floor, &floor, now, centre, now, 1, p != centre);
    };

    audio.measuring = true;
    floor.mouseDown (event (centre));
    const auto start = std::chrono::steady_clock::now();
    int steps = 0;
    compiles = 0;
    for (;;)
    {
        const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        if (elapsed >= seconds)
            break;
        if (pace < 0.0)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
            continue;
        }
        // Up and down over 80 px, so every step is a new value.
        const float offset = (float) (steps % 160 < 80 ? steps % 80 : 80 - steps % 80) + 1.0f;
        floor.mouseDrag (event (centre - juce::Point<float> (0.0f, offset)));
        ++steps;
        if (pace > 0.0)
            std::this_thread::sleep_until (start + std::chrono::microseconds ((long long) (1.0e6 * steps / pace)));
    }
    const double took = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    floor.mouseUp (event (centre));
    audio.measuring = false;
    audio.stop = true;
    thread.join();

    Figures f;
    f.stepsPerSecond = steps / took;
    f.compilesPerSecond = compiles / took;
    auto times = audio.blockTimes;
    std::sort (times.begin(), times.end());
    if (! times.empty())
    {
        f.worstMs = times.back();
        f.slowMs = times[(size_t) ((double) (times.size() - 1) * 0.999)];
    }
    double during = 0.0;
    for (const auto l : audio.levels)
        during += (double) l * l;
    during /= (double) std::max<size_t> (1, audio.levels.size());
    f.levelRatio = before > 0.0 ? std::sqrt (during / before) : 0.0;
    return f;
}

Figures best (int moduleId, int knob, double seconds, double pace)
{
    Figures b = dragWhilePlaying (moduleId, knob, seconds, pace);
    for (int again = 1; again < 3; ++again)
    {
        const auto f = dragWhilePlaying (moduleId, knob, seconds, pace);
        b.stepsPerSecond = std::max (b.stepsPerSecond, f.stepsPerSecond);
        b.compilesPerSecond = std::max (b.compilesPerSecond, f.compilesPerSecond);
        b.worstMs = std::min (b.worstMs, f.worstMs);
        b.slowMs = std::min (b.slowMs, f.slowMs);
        b.levelRatio = f.levelRatio;
    }
    return b;
}

void print (const char* what, const Figures& f, bool flatOut)
{
    if (flatOut)
        std::printf ("%s, flat out: %.0f steps a second (%.3f ms each), %.0f recompiles a second\n", what,
                     f.stepsPerSecond, 1000.0 / f.stepsPerSecond, f.compilesPerSecond);
    else
        std::printf ("%s: %.0f steps a second, %.0f recompiles a second\n", what, f.stepsPerSecond, f.compilesPerSecond);
    std::printf ("    audio: worst block %.3f ms of %.3f ms (%.0f %%, goal under 25 %%); 99.9 %% within %.3f ms (%.0f %%)\n",
                 f.worstMs, blockMs, 100.0 * f.worstMs / blockMs, f.slowMs, 100.0 * f.slowMs / blockMs);
    std::printf ("    output level while dragging: %.2f of the level before\n", f.levelRatio);
}

/** On one thread, without the other's noise: the mean CPU time of a block while nothing is
    dragged, and while a knob step comes every sixth block (about 120 a second at 48 kHz in
    64-sample blocks), each step's program adopted by the next block; the winds' 64 voices sound
    throughout. Returns {still, dragged} in ms. */
std::pair<double, double> adoptionCost (double seconds)
{
    VyraCorvessaProcessor processor;
    using namespace pidx;
    setPlain (processor, talvenOn, 0.0f);
    for (int w = 0; w < numWinds; ++w)
    {
        setPlain (processor, windRow (w, wind::on), 1.0f);
        setPlain (processor, windRow (w, wind::voices), 16.0f);
    }
    processor.prepareToPlay (rate, blockSize);

    tessarin::ui::RackView floor (processor);
    const auto centre = tessarin::ui::rackfloor::knobCentre (*processor.rack.patches[0].findModule (8), 0);
    const auto now = juce::Time::getCurrentTime();
    const auto event = [&] (juce::Point<float> p) {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &floor, &floor, now, centre, now, 1, p != centre);
    };

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int n = 0; n < 32; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 2 * n, (juce::uint8) 100), 0);
    for (int b = 0; b < 200; ++b)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    const int blocks = (int) (seconds * rate / blockSize);
    const auto play = [&] (bool dragging) {
        double total = 0.0;
        for (int b = 0; b < blocks; ++b)
        {
            if (dragging && b % 6 == 0)
                floor.mouseDrag (event (centre - juce::Point<float> (0.0f, (float) (1 + (b / 6) % 80))));
            const double start = threadSeconds();
            processor.processBlock (buffer, midi);
            total += threadSeconds() - start;
        }
        return total * 1000.0 / blocks;
    };

    // Interleaved halves, so a change in the machine's load touches both alike.
    double still = 0.0, dragged = 0.0;
    floor.mouseDown (event (centre));
    for (int round = 0; round < 4; ++round)
    {
        still += play (false) / 4.0;
        dragged += play (true) / 4.0;
    }
    floor.mouseUp (event (centre));
    return { still, dragged };
}

/** Milliseconds to paint the floor once, with the starting patch and every free cell filled. */
double paintMs()
{
    VyraCorvessaProcessor processor;
    auto rack = processor.rack;
    auto& patch = rack.patches[0];
    for (int type = 0; type < tessarin::ModuleType::count; ++type)
        if (const auto cell = tessarin::ui::rackfloor::findFreeCell (patch, 0, 0, tessarin::moduleCatalogue (type).width);
            cell && (int) patch.modules.size() < tessarin::maxModulesPerPatch)
        {
            patch.modules.push_back (tessarin::newModule (patch, type, (float) cell->x, (float) cell->y, -1));
            const auto& from = patch.modules[patch.modules.size() - 2];
            if (tessarin::moduleCatalogue (from.type).outputCount > 0 && tessarin::moduleCatalogue (type).inputCount > 0)
                patch.cables.push_back ({ from.id, 0, patch.modules.back().id, 0, 1.0f, false, -1 });
        }
    processor.setRack (rack);

    tessarin::ui::RackView floor (processor);
    juce::Image image (juce::Image::ARGB, floor.getWidth(), floor.getHeight(), true);
    double bestMs = 1.0e9;
    for (int run = 0; run < 10; ++run)
    {
        const int paints = 30;
        const double start = threadSeconds();
        for (int i = 0; i < paints; ++i)
        {
            juce::Graphics g (image);
            floor.paintEntireComponent (g, true);
        }
        bestMs = std::min (bestMs, (threadSeconds() - start) * 1000.0 / paints);
    }
    return bestMs;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const double seconds = argc > 1 ? std::max (0.5, std::atof (argv[1])) : 3.0;
    if (argc > 2 && juce::String (argv[2]) == "paint")
    {
        std::printf ("painting the floor with a dense patch: %.2f ms a frame\n", paintMs());
        return 0;
    }

    std::printf ("EL HIELO: a knob dragged on the floor while four winds play 64 voices (48 kHz, %d-sample blocks);\n"
                 "%.1f s per run, best of 3\n",
                 blockSize, seconds);

    // VCA GAIN is no host row's: each step recompiles. FILTER CUTOFF is the front's: each step
    // moves a parameter.
    print ("no drag (the load alone)", best (8, 0, seconds, -1.0), false);
    print ("unbound knob (VCA GAIN, recompiles)", best (8, 0, seconds, 0.0), true);
    print ("unbound knob (VCA GAIN, recompiles)", best (8, 0, seconds, 120.0), false);
    print ("bound knob (FILTER CUTOFF)", best (6, 1, seconds, 0.0), true);

    const auto [stillMs, draggedMs] = adoptionCost (seconds / 4.0);
    std::printf ("one thread: a block takes %.3f ms on average while an unbound knob turns 120 steps a second, "
                 "%.3f ms while nothing turns\n",
                 draggedMs, stillMs);
    std::printf ("painting the floor with a dense patch: %.2f ms a frame\n", paintMs());
    return 0;
}
