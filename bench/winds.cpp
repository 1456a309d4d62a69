// The winds benchmark: 64 wind voices on the starting patch, driven the way the processor drives
// the winds engine (64-sample sub-blocks inside each host block), at several host block sizes;
// and the same winds together with THE TALVEN playing its 32-voice everything-on scenario, the
// winds' bus added in its output chain; and the starting patch with one feedback cable (FILTER
// OUT -> OSC MOD), whose loop has to run a sample at a time.
// Prints the real-time factor (audio seconds per CPU second on one core), the worst block time
// and the cost of one voice-sample.
//
//   bench_winds [seconds [repeats [scenario]]]
//       seconds of audio per scenario (10), runs per figure keeping the best (3: the machine is
//       shared, so the best run is the one least disturbed), scenario index 0..5 (all).

#include "BenchSupport.h"
#include "engine/CoreEngine.h"
#include "params/ParamIndex.h"
#include "params/ParamTable.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rack/RackProgram.h"
#include "rackmodel/StartingPatch.h"
#include "rack/WindsEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>
#include <vector>

using namespace vyra::tessarin;

namespace
{
using vyra::bench::threadSeconds;
using vyra::bench::setEverythingOn;

struct Scenario
{
    const char* name;
    int notes;        // each note sounds on all four winds
    bool fullStretch; // unison, detune, noise, drive and a ladder on every wind
    bool withTalven;  // THE TALVEN's 32 voices, everything on, play along
    bool feedback;    // one cable FILTER OUT -> OSC MOD closes a loop on every wind
};

/** The starting rack, with one feedback cable per wind when asked. */
Rack startingRack (bool feedback)
{
    auto rack = resetWindPatches();

    if (feedback)
    {
        for (auto& patch : rack.patches)
        {
            const auto idOf = [&patch] (int type) {
                for (const auto& m : patch.modules)
                    if (m.type == type)
                        return m.id;

                return int32_t (-1);
            };

            patch.cables.push_back ({ idOf (ModuleType::filter), 0, idOf (ModuleType::osc), 1, 1.0f, false, -1 });
        }
    }

    return rack;
}

struct Result
{
    double realTimeFactor;
    double worstBlockMs;
    double blockMs;
    int sounding;
    double nanosecondsPerVoiceSample;
};

Result run (const Scenario& scenario, double rate, int hostBlock, double seconds)
{
    auto engine = std::make_unique<WindsEngine>();
    auto rows = defaultWindRows();
    namespace wind = vyra::pidx::wind;

    for (int w = 0; w < 4; ++w)
    {
        auto* r = rows.data() + WindRows::perWind * w;
        r[wind::on] = 1.0f;
        r[wind::voices] = 16.0f;

        if (scenario.fullStretch)
        {
            r[wind::voices] = 4.0f;
            r[wind::unison] = 4.0f;
            r[wind::uniDetune] = 0.5f;
            r[wind::oscDetune] = 0.3f;
            r[wind::noiseLevel] = 0.2f;
            r[wind::fltType] = 2.0f;
            r[wind::fltDrive] = 0.5f;
            r[wind::lfoAmount] = 0.3f;
            r[wind::lfoDest] = 2.0f;
        }
    }

    engine->params = rows.data();
    engine->prepare (rate);

    SampleCache cache;
    engine->programs.publish (compileRackProgram (startingRack (scenario.feedback), cache));

    juce::MidiBuffer noMidi, chord, talvenChord;

    for (int n = 0; n < scenario.notes; ++n)
        chord.addEvent (juce::MidiMessage::noteOn (1, 40 + 2 * n, (juce::uint8) 100), 0);

    for (int n = 0; n < 32; ++n)
        talvenChord.addEvent (juce::MidiMessage::noteOn (1, 36 + 2 * n, (juce::uint8) 100), 0);

    std::unique_ptr<vyra::CoreEngine> talven;
    std::vector<float> frame (vyra::pidx::numParams);
    vyra::PlayInfo play;
    play.bpm = 120.0;

    if (scenario.withTalven)
    {
        talven = std::make_unique<vyra::CoreEngine>();
        vyra::copyParamDefaults (frame.data());
        setEverythingOn (frame);
        talven->prepare (rate, hostBlock);
    }

    juce::AudioBuffer<float> host (2, hostBlock);
    std::vector<float> left ((size_t) hostBlock), right ((size_t) hostBlock);
    const auto totalBlocks = static_cast<int> (seconds * rate / hostBlock);
    double worst = 0.0, total = 0.0;
    long long voiceSamples = 0;

    const juce::ScopedNoDenormals noDenormals;

    for (int b = 0; b < totalBlocks; ++b)
    {
        const auto start = threadSeconds();

        for (int offset = 0; offset < hostBlock; offset += 64)
        {
            const auto len = std::min (64, hostBlock - offset);
            engine->renderSubBlock (b == 0 && offset == 0 ? chord : noMidi, 0, len, left.data() + offset, right.data() + offset);

            if (talven != nullptr)
            {
                juce::AudioBuffer<float> sub (host.getArrayOfWritePointers(), 2, offset, len);
                talven->windsLeft = left.data() + offset;
                talven->windsRight = right.data() + offset;
                talven->process (frame.data(), sub, b == 0 && offset == 0 ? talvenChord : noMidi, play);
            }
        }

        const auto elapsed = threadSeconds() - start;
        total += elapsed;
        worst = std::max (worst, elapsed);

        int sounding = 0;

        for (const auto& v : engine->voices)
            sounding += v.active ? 1 : 0;

        voiceSamples += (long long) sounding * hostBlock;
    }

    int sounding = 0;

    for (const auto& v : engine->voices)
        sounding += v.active ? 1 : 0;

    const auto audioSeconds = totalBlocks * hostBlock / rate;
    return { audioSeconds / total, worst * 1000.0, hostBlock / rate * 1000.0, sounding,
             voiceSamples > 0 && ! scenario.withTalven ? total * 1.0e9 / (double) voiceSamples : 0.0 };
}
} // namespace

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? std::max (1.0, std::atof (argv[1])) : 10.0;
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;
    const int only = argc > 3 ? std::atoi (argv[3]) : -1;

    struct Setting
    {
        double rate;
        int block;
    };

    const Setting settings[] = { { 48000.0, 512 }, { 48000.0, 64 }, { 96000.0, 64 }, { 44100.0, 100 } };
    const Scenario scenarios[] = {
        { "idle", 0, false, false, false },
        { "one note (4 voices)", 1, false, false, false },
        { "64 voices, starting patch", 16, false, false, false },
        { "64 voices, full stretch", 4, true, false, false },
        { "64 + THE TALVEN 32 voices", 16, false, true, false },
        { "64 voices, one feedback", 16, false, false, true },
    };

    std::printf ("Winds engine, %.0f s of audio per scenario, one core, best of %d runs\n", seconds, repeats);
    std::printf ("%-28s %8s %6s %10s %10s %10s %8s %12s\n", "scenario", "rate", "block", "x realtime", "worst ms",
                 "block ms", "voices", "ns/voice-smp");

    for (int index = 0; index < (int) std::size (scenarios); ++index)
    {
        const auto& scenario = scenarios[index];

        if (only >= 0 && index != only)
            continue;

        for (const auto& s : settings)
        {
            auto r = run (scenario, s.rate, s.block, seconds);

            for (int again = 1; again < repeats; ++again)
                if (const auto next = run (scenario, s.rate, s.block, seconds); next.realTimeFactor > r.realTimeFactor)
                    r = next;

            std::printf ("%-28s %8.0f %6d %10.1f %10.3f %10.3f %8d %12.1f\n", scenario.name, s.rate, s.block,
                         r.realTimeFactor, r.worstBlockMs, r.blockMs, r.sounding, r.nanosecondsPerVoiceSample);
        }
    }

    return 0;
}
