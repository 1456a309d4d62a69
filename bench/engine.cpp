// THE TALVEN engine benchmark: plays named scenarios at several host rates and block sizes,
// the way the processor drives it (64-sample sub-blocks inside each host block), and prints
// the real-time factor (audio seconds per CPU second on one core) and the worst block time.
//
//   bench_engine [seconds] [repeats] [only]   (default 10 seconds of audio, best of 3 runs;
//                                             only: run just the scenarios named idle, note or chord)
//
// Other programs share this machine, so each scenario runs several times and the best run
// (the least disturbed) is reported. With VYRA_SCALAR_VOICES set in the environment the
// voices render through the one-voice reference loop instead of the kernel, for comparison.
#include "BenchSupport.h"
#include "engine/CoreEngine.h"
#include "params/ParamIndex.h"
#include "params/ParamTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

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
using vyra::bench::setEverythingOn;

enum class Scenario : int
{
    idle,
    oneNote,
    fullChord
};

const char* scenarioName (Scenario s)
{
    switch (s)
    {
        case Scenario::idle: return "idle";
        case Scenario::oneNote: return "one note";
        case Scenario::fullChord: return "32 voices, everything on";
    }
    return "";
}

struct Result
{
    double realTimeFactor;
    double worstBlockMs;
    double p999BlockMs;
    double blockMs;
    int sounding;
};

Result run (Scenario scenario, double rate, int hostBlock, double seconds)
{
    auto engine = std::make_unique<CoreEngine>();
    std::vector<float> frame (pidx::numParams);
    copyParamDefaults (frame.data());

    if (scenario == Scenario::fullChord)
        setEverythingOn (frame);

    engine->prepare (rate, hostBlock);
    engine->useVoiceKernel = std::getenv ("VYRA_SCALAR_VOICES") == nullptr;

    juce::AudioBuffer<float> host (2, hostBlock);
    juce::MidiBuffer noMidi, notes;

    if (scenario == Scenario::oneNote)
        notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    else if (scenario == Scenario::fullChord)
        for (int n = 0; n < 32; ++n)
            notes.addEvent (juce::MidiMessage::noteOn (1, 36 + 2 * n, (juce::uint8) 100), 0);

    PlayInfo play;
    play.bpm = 120.0;

    const auto totalBlocks = static_cast<int> (seconds * rate / hostBlock);
    double worst = 0.0, total = 0.0;
    std::vector<double> blockTimes;
    blockTimes.reserve (static_cast<size_t> (totalBlocks));

    // The processor turns denormals off in its callback; do the same here.
    const juce::ScopedNoDenormals noDenormals;

    for (int b = 0; b < totalBlocks; ++b)
    {
        const auto start = threadSeconds();

        // The processor's sub-blocks of 64 samples.
        for (int offset = 0; offset < hostBlock; offset += 64)
        {
            const auto len = std::min (64, hostBlock - offset);
            juce::AudioBuffer<float> sub (host.getArrayOfWritePointers(), 2, offset, len);
            engine->process (frame.data(), sub, b == 0 && offset == 0 ? notes : noMidi, play);
        }

        const auto elapsed = threadSeconds() - start;
        total += elapsed;
        worst = std::max (worst, elapsed);
        blockTimes.push_back (elapsed);
    }

    std::sort (blockTimes.begin(), blockTimes.end());
    const auto p999 = blockTimes[std::min (blockTimes.size() - 1, blockTimes.size() * 999 / 1000)];

    const auto audioSeconds = totalBlocks * hostBlock / rate;
    return { audioSeconds / total, worst * 1000.0, p999 * 1000.0, hostBlock / rate * 1000.0, engine->soundingVoices };
}
} // namespace

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? std::max (1.0, std::atof (argv[1])) : 10.0;
    const auto repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;
    const std::string only = argc > 3 ? argv[3] : "";

    struct Setting
    {
        double rate;
        int block;
    };

    const Setting settings[] = { { 48000.0, 512 }, { 48000.0, 64 }, { 96000.0, 64 }, { 44100.0, 100 } };

    std::printf ("THE TALVEN engine, %.0f s of audio per scenario, one core, best of %d runs\n", seconds, repeats);
    std::printf ("%-28s %8s %6s %10s %10s %10s %10s %9s\n", "scenario", "rate", "block", "x realtime", "block ms",
                 "worst ms", "99.9% ms", "worst/blk");

    for (const auto scenario : { Scenario::idle, Scenario::oneNote, Scenario::fullChord })
    {
        const char* shortName = scenario == Scenario::idle ? "idle" : (scenario == Scenario::oneNote ? "note" : "chord");

        if (! only.empty() && only != shortName)
            continue;

        for (const auto& s : settings)
        {
            auto r = run (scenario, s.rate, s.block, seconds);

            for (int again = 1; again < repeats; ++again)
                if (const auto next = run (scenario, s.rate, s.block, seconds); next.realTimeFactor > r.realTimeFactor)
                    r = next;

            std::printf ("%-28s %8.0f %6d %10.1f %10.4f %10.4f %10.4f %9.3f\n", scenarioName (scenario), s.rate, s.block,
                         r.realTimeFactor, r.blockMs, r.worstBlockMs, r.p999BlockMs, r.worstBlockMs / r.blockMs);
        }
    }

    return 0;
}
