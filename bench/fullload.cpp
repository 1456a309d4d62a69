// The instrument's full load through the processor's audio callback: THE TALVEN's 32 voices with
// everything on, VAIVÉN crossing half way between two shores so the partner engine plays its
// own 32 voices alongside, all four LFOs moving settings, and the four winds sounding 64 voices
// on the starting patch.
//
// Prints the real-time factor at 48 kHz in 512-sample blocks (audio seconds per CPU second on
// one core; the goal is 6x or better) and the worst block at 48 kHz in 64-sample blocks against
// the block's duration (the goal is under a quarter of it), and the first of those blocks, where
// every note, the partner and the wind voices start, and the block where the chord, let go,
// is struck again after silence on voices that have played; then, for comparison, the same load
// with VAIVÉN off, so without the partner.
//
//   bench_fullload [seconds] [repeats]   (default 10 seconds of audio, best of 3 runs)
//
// Other programs share this machine, so each measurement is repeated and the best (least
// disturbed) run is kept.
#include "BenchSupport.h"
#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace vyra;

namespace
{
using vyra::bench::everythingOn;
using vyra::bench::threadSeconds;

struct Result
{
    double realTimeFactor = 0.0;
    double worstBlockMs = 0.0;
    double slowBlockMs = 0.0;  // 99.9 % of the blocks took no longer
    double firstBlockMs = 0.0; // the block where every note starts
    double againBlockMs = 0.0; // the block where the chord is struck again after silence
    bool partnerPlayed = false;
    int windVoices = 0;
};

void setPlain (VyraCorvessaProcessor& p, int index, float plain)
{
    auto* parameter = p.parameters[(size_t) index];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

Result run (double rate, int hostBlock, double seconds, bool crossing, bool strikeAgain)
{
    auto processor = std::make_unique<VyraCorvessaProcessor>();
    auto& p = *processor;
    using namespace pidx;

    for (const auto& [index, value] : everythingOn())
        setPlain (p, index, value);

    // The four winds, 16 voices each.
    for (int w = 0; w < numWinds; ++w)
    {
        setPlain (p, windRow (w, wind::on), 1.0f);
        setPlain (p, windRow (w, wind::voices), 16.0f);
    }

    // All four LFOs, each on a setting of its own.
    const int lfoTargets[] = { 0, 7, 15, 18 }; // CUTOFF, OSC 2 WAVE, FEEDBACK, ESCORIA
    for (int n = 1; n <= numLfos; ++n)
    {
        setPlain (p, lfoRow (n, lfo::on), 1.0f);
        setPlain (p, lfoRow (n, lfo::wave), (float) (n * 2 - 2));
        setPlain (p, lfoRow (n, lfo::rate), (float) (n + 2));
        setPlain (p, lfoRow (n, lfo::target), (float) lfoTargets[n - 1]);
        setPlain (p, lfoRow (n, lfo::depth), 0.5f);
    }

    // Shore B: the same sound with other switched settings (filter poles, ECHO and SPACE types)
    // and other blended ones, so both engines play all their sections.
    VyraCorvessaProcessor::Shore shore;
    shore.name = "B";
    for (int i = 0; i < numParams; ++i)
        shore.values[(size_t) i] = p.rawValues[(size_t) i]->load();
    shore.values[poles] = 0.0f;
    shore.values[echoType] = 1.0f;
    shore.values[spaceType] = 2.0f;
    shore.values[cutoff] = 3000.0f;
    shore.values[resonance] = 0.6f;
    ShoreSlots slots;
    slots[1] = shore;
    p.setShores (slots);

    setPlain (p, vaivenOn, crossing ? 1.0f : 0.0f);
    setPlain (p, vaivenPos, 0.5f);

    p.prepareToPlay (rate, hostBlock);

    juce::AudioBuffer<float> host (2, hostBlock);
    juce::MidiBuffer notes;
    for (int n = 0; n < 32; ++n)
        notes.addEvent (juce::MidiMessage::noteOn (1, 36 + 2 * n, (juce::uint8) 100), 0);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    // Struck again: the chord is let go after 0.2 s and struck again once everything has died
    // away (at 4 s), as a player does; a note's start can cost more on voices that have played
    // than on fresh ones, which the first block alone would not show.
    const bool again = strikeAgain;
    const int releaseBlock = (int) (0.2 * rate / hostBlock), againBlock = (int) (4.0 * rate / hostBlock);
    juce::MidiBuffer noteOffs;
    for (int n = 0; n < 32; ++n)
        noteOffs.addEvent (juce::MidiMessage::noteOff (1, 36 + 2 * n), 0);

    Result result;
    const int blocks = (int) (seconds * rate / hostBlock);
    double busy = 0.0;
    std::vector<double> blockMs;
    blockMs.reserve ((size_t) blocks);

    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        if (b == 0 || (again && b == againBlock))
            midi.addEvents (notes, 0, -1, 0);
        else if (again && b == releaseBlock)
            midi.addEvents (noteOffs, 0, -1, 0);

        const double start = threadSeconds();
        p.processBlock (host, midi);
        const double elapsed = threadSeconds() - start;

        busy += elapsed;
        result.worstBlockMs = std::max (result.worstBlockMs, elapsed * 1000.0);
        blockMs.push_back (elapsed * 1000.0);
        if (again && b == againBlock)
            result.againBlockMs = elapsed * 1000.0;
        result.partnerPlayed = result.partnerPlayed || p.vaiven.partnerRuns();
    }

    for (int w = 0; w < numWinds; ++w)
        result.windVoices += p.winds.activeVoices (w);

    result.firstBlockMs = blockMs.empty() ? 0.0 : blockMs.front();
    std::sort (blockMs.begin(), blockMs.end());
    result.slowBlockMs = blockMs.empty() ? 0.0 : blockMs[(size_t) ((double) (blockMs.size() - 1) * 0.999)];
    result.realTimeFactor = blocks * hostBlock / rate / busy;
    return result;
}

Result best (double rate, int hostBlock, double seconds, int repeats, bool crossing = true, bool strikeAgain = false)
{
    Result r = run (rate, hostBlock, seconds, crossing, strikeAgain);
    for (int again = 1; again < repeats; ++again)
    {
        const auto next = run (rate, hostBlock, seconds, crossing, strikeAgain);
        r.realTimeFactor = std::max (r.realTimeFactor, next.realTimeFactor);
        r.worstBlockMs = std::min (r.worstBlockMs, next.worstBlockMs);
        r.slowBlockMs = std::min (r.slowBlockMs, next.slowBlockMs);
        r.firstBlockMs = std::min (r.firstBlockMs, next.firstBlockMs);
        r.againBlockMs = std::min (r.againBlockMs, next.againBlockMs);
    }
    return r;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const double seconds = argc > 1 ? std::max (1.0, std::atof (argv[1])) : 10.0;
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;

    std::printf ("Full load: THE TALVEN 32 voices everything on, VAIVÉN partner playing, four LFOs,\n"
                 "four winds with 64 voices; %.0f s of audio, one core, best of %d runs\n",
                 seconds, repeats);

    const auto throughput = best (48000.0, 512, seconds, repeats);
    const auto small = best (48000.0, 64, seconds, repeats);
    const double smallBlockMs = 64.0 / 48000.0 * 1000.0;

    std::printf ("48 kHz / 512: %.1fx real time (goal 6x)%s%s\n", throughput.realTimeFactor,
                 throughput.partnerPlayed ? "" : "  [partner did not play]",
                 throughput.windVoices == 64 ? "" : "  [winds not at 64 voices]");
    std::printf ("48 kHz / 64: worst block %.3f ms of %.3f ms (%.0f %%, goal under 25 %%); 99.9 %% of blocks within "
                 "%.3f ms (%.0f %%); %.1fx real time\n",
                 small.worstBlockMs, smallBlockMs, small.worstBlockMs / smallBlockMs * 100.0, small.slowBlockMs,
                 small.slowBlockMs / smallBlockMs * 100.0, small.realTimeFactor);
    std::printf ("48 kHz / 64: the first block, where all the notes start, %.3f ms (%.0f %%)\n", small.firstBlockMs,
                 small.firstBlockMs / smallBlockMs * 100.0);
    const auto struck = best (48000.0, 64, 4.1, repeats, true, true);
    std::printf ("48 kHz / 64: the chord let go and struck again after silence: that block %.3f ms (%.0f %%)\n",
                 struck.againBlockMs, struck.againBlockMs / smallBlockMs * 100.0);
    std::printf ("wind voices sounding: %d\n", throughput.windVoices);

    const auto single = best (48000.0, 512, seconds, repeats, false);
    std::printf ("for comparison, VAIVÉN off (no partner): 48 kHz / 512: %.1fx real time\n", single.realTimeFactor);
    return 0;
}
