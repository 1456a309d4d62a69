// The module benchmark: a dense patch of 32 modules that mixes every family (sources, modulation,
// filters and delays, shapers, logic) on all four winds, 64 voices sounding, driven the way the
// processor drives the winds engine (64-sample sub-blocks inside 512-sample host blocks at 48 kHz).
// The same patch cut to its first 8, 16 and 24 modules shows how the cost of a voice grows with
// the number of modules: the cost of one module for one voice and one sample should stay level.
// A last run closes a feedback loop through the patch: the modules of the loop run a sample at a
// time instead of a step at a time.
//
//   bench_modules [seconds [repeats [size]]]
//       seconds of audio per patch size (10), runs per figure keeping the best (1; the machine is
//       shared, so the best run is the one least disturbed), size index 0..4 (all).

#include "BenchSupport.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rack/RackProgram.h"
#include "rack/WindsEngine.h"
#include "params/ParamIndex.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace vyra::tessarin;

namespace
{
using vyra::bench::threadSeconds;

using T = ModuleType;

/** One module of the dense patch: its type, knobs over the defaults, and the cables into it
        as {source index in this list, source output, input port}. */
struct DenseModule
{
    int type;
    std::vector<std::pair<int, float>> knobs;
    std::vector<std::array<int, 3>> inputs;
};

// Sources and keyboard first, so that any prefix of the list is a patch that still plays.
const std::vector<DenseModule>& densePatch()
{
    static const std::vector<DenseModule> modules {
        /*  0 */ { T::keyboard, {}, {} },
        /*  1 */ { T::osc, { { 1, 1.0f }, { 5, 0.3f } }, {} },
        /*  2 */ { T::env, {}, {} },
        /*  3 */ { T::vca, {}, { { 1, 0, 0 }, { 2, 0, 1 } } },
        /*  4 */ { T::out, {}, { { 3, 0, 0 } } },
        /*  5 */ { T::lfo, { { 1, 3.0f }, { 3, 0.5f } }, {} },
        /*  6 */ { T::filter, { { 0, 0.0f } }, { { 1, 0, 0 }, { 5, 0, 1 }, { 2, 0, 2 } } },
        /*  7 */ { T::sine, { { 0, 7.0f } }, { { 6, 0, 1 } } },
        /*  8 */ { T::noise, { { 1, 0.3f } }, {} },
        /*  9 */ { T::mix, {}, { { 6, 0, 0 }, { 7, 0, 1 }, { 8, 0, 2 } } },
        /* 10 */ { T::comb, {}, { { 9, 0, 0 } } },
        /* 11 */ { T::vowel, {}, { { 10, 0, 0 } } },
        /* 12 */ { T::fold, {}, { { 11, 0, 0 } } },
        /* 13 */ { T::drive, { { 1, 2.0f } }, { { 12, 0, 0 } } },
        /* 14 */ { T::bits, { { 0, 12.0f }, { 1, 2.0f } }, { { 13, 0, 0 } } },
        /* 15 */ { T::ring, { { 0, 0.3f } }, { { 14, 0, 0 }, { 7, 0, 1 } } },
        /* 16 */ { T::random, { { 0, 1.0f }, { 1, 3.0f } }, {} },
        /* 17 */ { T::xfade, {}, { { 15, 0, 0 }, { 6, 0, 1 }, { 16, 0, 2 } } },
        /* 18 */ { T::delay, {}, { { 17, 0, 0 }, { 5, 0, 1 } } },
        /* 19 */ { T::clock, { { 0, 4.0f } }, {} },
        /* 20 */ { T::divide, {}, { { 19, 0, 0 } } },
        /* 21 */ { T::steps, { { 0, 0.2f }, { 1, -0.3f }, { 2, 0.5f }, { 3, 0.1f } }, { { 20, 0, 0 } } },
        /* 22 */ { T::scale, { { 0, 0.5f } }, { { 21, 0, 0 } } },
        /* 23 */ { T::quantize, {}, { { 22, 0, 0 } } },
        /* 24 */ { T::follow, {}, { { 18, 0, 0 } } },
        /* 25 */ { T::math, { { 0, 2.0f } }, { { 24, 0, 0 }, { 5, 0, 1 } } },
        /* 26 */ { T::sampleHold, {}, { { 25, 0, 0 }, { 19, 0, 1 } } },
        /* 27 */ { T::slew, {}, { { 26, 0, 0 } } },
        /* 28 */ { T::constant, { { 0, 0.1f } }, {} },
        /* 29 */ { T::compare, {}, { { 5, 0, 0 }, { 28, 0, 1 } } },
        /* 30 */ { T::logic, { { 0, 1.0f } }, { { 29, 0, 0 }, { 19, 0, 1 } } },
        /* 31 */ { T::ad, { { 2, 1.0f } }, { { 30, 0, 0 } } },
    };

    return modules;
}

/** The first `count` modules of the dense patch, with every cable between them and, once
        their modules exist, cables from later modules into earlier ones that make no loop.
        With `loop`, one cable closes a loop through half the patch (SLEW -> VOWEL), so the
        wind's modules run a sample at a time. */
Patch densePatchOf (int count, bool loop)
{
    Patch patch;
    const auto& list = densePatch();
    std::vector<int32_t> ids;

    for (int i = 0; i < count; ++i)
    {
        auto module = newModule (patch, list[(size_t) i].type, 0.0f, 0.0f, ModuleRole::none);

        for (const auto& [k, v] : list[(size_t) i].knobs)
            module.values[(size_t) k] = v;

        ids.push_back (module.id);
        patch.modules.push_back (module);
    }

    for (int i = 0; i < count; ++i)
        for (const auto& [from, output, port] : list[(size_t) i].inputs)
            if (from < count)
                patch.cables.push_back ({ ids[(size_t) from], output, ids[(size_t) i], port, 1.0f, false, -1 });

    std::vector<std::array<int, 4>> extra { { 23, 0, 1, 0 },   // QUANTIZE -> OSC PITCH
                                            { 31, 0, 12, 1 },  // AD -> FOLD's FOLD
                                            { 18, 0, 4, 1 } }; // DELAY -> OUT R

    if (loop)
        extra.push_back ({ 27, 0, 11, 1 }); // SLEW -> VOWEL's VOWEL

    for (const auto& [from, output, to, port] : extra)
        if (from < count && to < count)
            patch.cables.push_back ({ ids[(size_t) from], output, ids[(size_t) to], port, 0.5f, false, -1 });

    return patch;
}

struct Result
{
    double realTimeFactor;
    double worstBlockMs;
    int sounding;
    double nanosecondsPerVoiceSample;
    double nanosecondsPerModuleVoiceSample;
};

Result run (int moduleCount, bool loop, double rate, int hostBlock, double seconds)
{
    auto engine = std::make_unique<WindsEngine>();
    auto rows = defaultWindRows();
    namespace wind = vyra::pidx::wind;

    for (int w = 0; w < numWinds; ++w)
    {
        auto* r = rows.data() + WindRows::perWind * w;
        r[wind::on] = 1.0f;
        r[wind::voices] = 16.0f;
        r[wind::unison] = 1.0f;
        r[wind::arpOn] = 0.0f;
    }

    engine->params = rows.data();
    engine->prepare (rate);

    Rack rack;
    for (auto& patch : rack.patches)
        patch = densePatchOf (moduleCount, loop);

    SampleCache cache;
    engine->programs.publish (compileRackProgram (rack, cache));

    // Sixteen held notes, each on all four winds: 64 voices.
    juce::MidiBuffer noMidi, chord;
    for (int n = 0; n < 16; ++n)
        chord.addEvent (juce::MidiMessage::noteOn (1, 36 + 3 * n, (juce::uint8) 100), 0);

    std::vector<float> left ((size_t) hostBlock), right ((size_t) hostBlock);
    const auto totalBlocks = static_cast<int> (seconds * rate / hostBlock);
    double worst = 0.0, total = 0.0;
    long long voiceSamples = 0;
    int sounding = 0;

    const juce::ScopedNoDenormals noDenormals;

    for (int b = 0; b < totalBlocks; ++b)
    {
        const auto start = threadSeconds();

        for (int offset = 0; offset < hostBlock; offset += 64)
        {
            const auto len = std::min (64, hostBlock - offset);
            engine->renderSubBlock (b == 0 ? chord : noMidi, offset, len, left.data() + offset, right.data() + offset);
        }

        const auto elapsed = threadSeconds() - start;
        total += elapsed;
        worst = std::max (worst, elapsed);

        sounding = 0;
        for (const auto& v : engine->voices)
            sounding += v.active ? 1 : 0;

        voiceSamples += (long long) sounding * hostBlock;
    }

    const auto audioSeconds = totalBlocks * hostBlock / rate;
    const double perVoiceSample = voiceSamples > 0 ? total * 1.0e9 / (double) voiceSamples : 0.0;
    return { audioSeconds / total, worst * 1000.0, sounding, perVoiceSample, perVoiceSample / moduleCount };
}
} // namespace

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? std::max (1.0, std::atof (argv[1])) : 10.0;
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 1;
    const int only = argc > 3 ? std::atoi (argv[3]) : -1;
    const double rate = 48000.0;
    const int block = 512;

    std::printf ("Dense module patch on all four winds, 16 notes (64 voices), %.0f kHz, %d-sample blocks, "
                 "%.0f s of audio per size, one core, best of %d runs\n",
                 rate / 1000.0, block, seconds, repeats);
    std::printf ("%-16s %10s %10s %8s %14s %20s\n", "modules", "x realtime", "worst ms", "voices", "ns/voice-smp",
                 "ns/module-voice-smp");

    const struct
    {
        int modules;
        bool loop;
    } sizes[] = { { 8, false }, { 16, false }, { 24, false }, { 32, false }, { 32, true } };

    for (int index = 0; index < (int) std::size (sizes); ++index)
    {
        if (only >= 0 && index != only)
            continue;

        const auto& size = sizes[index];
        auto r = run (size.modules, size.loop, rate, block, seconds);

        for (int again = 1; again < repeats; ++again)
            if (const auto next = run (size.modules, size.loop, rate, block, seconds); next.realTimeFactor > r.realTimeFactor)
                r = next;

        std::printf ("%-16s %10.2f %10.3f %8d %14.1f %20.2f\n", (std::to_string (size.modules) + (size.loop ? " with a loop" : "")).c_str(),
                     r.realTimeFactor, r.worstBlockMs, r.sounding, r.nanosecondsPerVoiceSample, r.nanosecondsPerModuleVoiceSample);
    }

    return 0;
}
