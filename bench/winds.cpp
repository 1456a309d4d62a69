// The winds benchmark: 64 wind voices on the starting patch, driven the way the processor drives
// the winds engine (64-sample sub-blocks inside each host block), at several host block sizes.
// Prints the real-time factor (audio seconds per CPU second on one core), the worst block time
// and the cost of one voice-sample.
//
//   bench_winds [seconds [scenario]]   (default 10 seconds of audio per scenario, every scenario)

#include "rack/RackProgram.h"
#include "rack/StartingPatch.h"
#include "rack/WindsEngine.h"
#include "params/WindParamTable.h"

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
    double threadSeconds()
    {
        timespec ts {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double> (ts.tv_sec) + 1.0e-9 * static_cast<double> (ts.tv_nsec);
    }

    struct Scenario
    {
        const char* name;
        int notes;          // each note sounds on all four winds
        bool fullStretch;   // unison, detune, noise, drive and a ladder on every wind
    };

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
        std::vector<float> rows (WindRows::count);
        const auto& table = vyra::windParamTable();

        for (int i = 0; i < WindRows::count; ++i)
            rows[(size_t) i] = table[(size_t) i].defaultValue;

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
        engine->programs.publish (compileRackProgram (resetWindPatches(), cache));

        juce::MidiBuffer noMidi, chord;

        for (int n = 0; n < scenario.notes; ++n)
            chord.addEvent (juce::MidiMessage::noteOn (1, 40 + 2 * n, (juce::uint8) 100), 0);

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
                engine->renderSubBlock (b == 0 ? chord : noMidi, offset, len, left.data() + offset, right.data() + offset);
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
                 voiceSamples > 0 ? total * 1.0e9 / (double) voiceSamples : 0.0 };
    }
} // namespace

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? std::max (1.0, std::atof (argv[1])) : 10.0;
    const int only = argc > 2 ? std::atoi (argv[2]) : -1;

    struct Setting
    {
        double rate;
        int block;
    };

    const Setting settings[] = { { 48000.0, 512 }, { 48000.0, 64 }, { 96000.0, 64 }, { 44100.0, 100 } };
    const Scenario scenarios[] = {
        { "idle", 0, false },
        { "one note (4 voices)", 1, false },
        { "64 voices, starting patch", 16, false },
        { "64 voices, full stretch", 4, true },
    };

    std::printf ("Winds engine, %.0f s of audio per scenario, one core\n", seconds);
    std::printf ("%-28s %8s %6s %10s %10s %10s %8s %12s\n", "scenario", "rate", "block", "x realtime", "worst ms",
                 "block ms", "voices", "ns/voice-smp");

    for (int index = 0; index < (int) std::size (scenarios); ++index)
    {
        const auto& scenario = scenarios[index];

        if (only >= 0 && index != only)
            continue;

        for (const auto& s : settings)
        {
            const auto r = run (scenario, s.rate, s.block, seconds);
            std::printf ("%-28s %8.0f %6d %10.1f %10.3f %10.3f %8d %12.1f\n", scenario.name, s.rate, s.block,
                         r.realTimeFactor, r.worstBlockMs, r.blockMs, r.sounding, r.nanosecondsPerVoiceSample);
        }
    }

    return 0;
}
