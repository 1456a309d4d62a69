// The processor's own cost: plays THE TALVEN's 32-voice, everything-on scenario through the
// bare engine (64-sample sub-blocks, as the processor drives it) and through the processor's
// processBlock (parameter reads, MIDI filter and learn, play head, slicing, publishing), and
// prints both real-time factors and the processor's overhead over the engine. Then the idle
// processor (nothing sounding) one 48k/512 block at a time with a memory sweep between blocks
// that empties the caches, as the message thread's painting does in a running instrument:
// what an idle block costs there, in microseconds and in shares of a core.
//
//   bench_processor [seconds] [repeats] [idle] [effects|played]   (default 10 seconds of audio,
//       best of 3 runs; `idle` runs the idle blocks alone; `effects` idles with SPACE, ECHO and
//       TAPS on; `played` too, with HIGH PASS at 100 Hz, after a chord and 200 s of silence)
//
// Other programs share this machine, so each measurement is repeated and the best (least
// disturbed) run is kept.
#include "BenchSupport.h"
#include "engine/CoreEngine.h"
#include "params/ParamIndex.h"
#include "params/ParamTable.h"
#include "processor/VyraCorvessaProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace vyra;

namespace
{
using vyra::bench::threadSeconds;
using vyra::bench::everythingOn;

juce::MidiBuffer chordOf32()
{
    juce::MidiBuffer notes;
    for (int n = 0; n < 32; ++n)
        notes.addEvent (juce::MidiMessage::noteOn (1, 36 + 2 * n, (juce::uint8) 100), 0);
    return notes;
}

double runEngine (double rate, int hostBlock, double seconds)
{
    auto engine = std::make_unique<CoreEngine>();
    std::vector<float> frame ((size_t) pidx::numParams);
    copyParamDefaults (frame.data());
    for (const auto& [index, value] : everythingOn())
        frame[(size_t) index] = value;
    engine->prepare (rate, hostBlock);

    juce::AudioBuffer<float> host (2, hostBlock);
    const auto notes = chordOf32();
    const juce::MidiBuffer none;
    PlayInfo play;
    play.hostKnown = true;

    const int blocks = (int) (seconds * rate / hostBlock);
    const juce::ScopedNoDenormals noDenormals;
    const double start = threadSeconds();
    for (int b = 0; b < blocks; ++b)
        for (int offset = 0; offset < hostBlock; offset += 64)
        {
            juce::AudioBuffer<float> sub (host.getArrayOfWritePointers(), 2, offset, std::min (64, hostBlock - offset));
            engine->process (frame.data(), sub, b == 0 && offset == 0 ? notes : none, play);
        }
    return blocks * hostBlock / rate / (threadSeconds() - start);
}

double runProcessor (double rate, int hostBlock, double seconds)
{
    auto processor = std::make_unique<VyraCorvessaProcessor>();
    for (const auto& [index, value] : everythingOn())
    {
        auto* parameter = processor->parameters[(size_t) index];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    processor->prepareToPlay (rate, hostBlock);

    juce::AudioBuffer<float> host (2, hostBlock);
    const auto notes = chordOf32();
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    const int blocks = (int) (seconds * rate / hostBlock);
    double busy = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        if (b == 0)
            midi.addEvents (notes, 0, -1, 0);
        const double start = threadSeconds();
        processor->processBlock (host, midi);
        busy += threadSeconds() - start;
    }
    return blocks * hostBlock / rate / busy;
}

/** Microseconds per idle block of `hostBlock` samples, each played with cold caches: before
    every block a sweep writes to each cache line of a buffer several times the size of the
    core's own caches, and only the blocks are timed. */
double runIdleCold (double rate, int hostBlock, double seconds, bool effectsOn, bool played)
{
    auto processor = std::make_unique<VyraCorvessaProcessor>();

    if (effectsOn || played)
        for (const int index : { vyra::pidx::spaceOn, vyra::pidx::echoOn, vyra::pidx::tapsOn })
            processor->parameters[(size_t) index]->setValueNotifyingHost (1.0f);

    if (played)
    {
        auto* highPass = processor->parameters[(size_t) vyra::pidx::highPass];
        highPass->setValueNotifyingHost (highPass->convertTo0to1 (100.0f));
    }

    processor->prepareToPlay (rate, hostBlock);

    juce::AudioBuffer<float> host (2, hostBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    if (played)
    {
        // A chord for half a second, then silence until the tails have died away (untimed).
        const int releaseBlock = (int) (0.5 * rate / hostBlock);
        for (int b = 0; b < (int) (200.0 * rate / hostBlock); ++b)
        {
            host.clear();
            midi.clear();
            for (int n = 0; n < 8 && (b == 0 || b == releaseBlock); ++n)
                midi.addEvent (b == 0 ? juce::MidiMessage::noteOn (1, 48 + 3 * n, (juce::uint8) 100)
                                      : juce::MidiMessage::noteOff (1, 48 + 3 * n),
                               0);
            processor->processBlock (host, midi);
        }
        midi.clear();
    }
    std::vector<unsigned char> sweep ((size_t) 16 << 20);

    const int blocks = (int) (seconds * rate / hostBlock);
    double busy = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        for (size_t i = 0; i < sweep.size(); i += 64)
            sweep[i] = (unsigned char) (sweep[i] + 1);
        host.clear();
        midi.clear();
        const double start = threadSeconds();
        processor->processBlock (host, midi);
        busy += threadSeconds() - start;
    }
    return 1.0e6 * busy / blocks;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const double seconds = argc > 1 ? std::max (1.0, std::atof (argv[1])) : 10.0;
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;
    const bool idleOnly = argc > 3 && std::string (argv[3]) == "idle";
    const bool effectsOn = argc > 4 && std::string (argv[4]) == "effects";
    const bool played = argc > 4 && std::string (argv[4]) == "played";

    if (! idleOnly)
    {
        std::printf ("32 voices, everything on: %.0f s of audio, one core, best of %d runs\n", seconds, repeats);
        std::printf ("%8s %6s %16s %16s %10s\n", "rate", "block", "engine x rt", "processor x rt", "overhead");

        for (const int block : { 512, 64 })
        {
            double engine = 0.0, processor = 0.0;
            for (int r = 0; r < repeats; ++r)
            {
                engine = std::max (engine, runEngine (48000.0, block, seconds));
                processor = std::max (processor, runProcessor (48000.0, block, seconds));
            }
            std::printf ("%8.0f %6d %16.1f %16.1f %9.1f%%\n", 48000.0, block, engine, processor,
                         (engine / processor - 1.0) * 100.0);
        }
    }

    double idle = 1.0e9;
    for (int r = 0; r < repeats; ++r)
        idle = std::min (idle, runIdleCold (48000.0, 512, seconds, effectsOn, played));
    std::printf ("idle%s, cold caches, 48 kHz / 512: %.1f us per block, %.2f %% of a core\n",
                 effectsOn ? " with SPACE, ECHO and TAPS on"
                 : played  ? " with HIGH PASS, SPACE, ECHO and TAPS on, 200 s after a chord"
                           : "",
                 idle,
                 idle * 1.0e-6 * 48000.0 / 512.0 * 100.0);
    return 0;
}
