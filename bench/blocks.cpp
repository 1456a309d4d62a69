// Times THE TALVEN's sound blocks: the one-off build of the wavetable bank, and the half-band
// decimator, ECHO (each type) and SPACE (each type) over several seconds of audio at 48 and 96 kHz,
// fed in 16-sample chunks as the engine feeds them. Prints samples per second and the real-time
// factor (seconds of audio per second of processing, single thread).
//
//   cmake --build build --target bench_blocks && build/bench/bench_blocks [seconds]

#include "dsp/EchoEffect.h"
#include "engine/HalfBandFir.h"
#include "dsp/SpaceEffect.h"
#include "dsp/WavetableBank.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int chunk = 16;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

void report (const std::string& name, double rate, double samples, double seconds)
{
    std::printf ("  %-24s %6.0f kHz  %12.0f samples/s  %8.1f x real time\n", name.c_str(), rate / 1000.0,
                 samples / seconds, samples / rate / seconds);
}

std::vector<float> noise (size_t n, unsigned seed)
{
    std::vector<float> v (n);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);

    for (auto& x : v)
        x = dist (rng);

    return v;
}

volatile float sink = 0.0f; // keeps the work from being optimised away

void benchDecimator (double rate, double seconds)
{
    // One decimator per channel, two oversampled samples in per output sample.
    const auto frames = (size_t) (rate * seconds);
    const auto input = noise (2 * frames, 1);
    vyra::HalfBandFir left, right;
    float acc = 0.0f;
    const auto start = Clock::now();

    for (size_t i = 0; i < frames; ++i)
    {
        acc += left.decimate (input[2 * i], input[2 * i + 1]);
        acc += right.decimate (input[2 * i + 1], input[2 * i]);
    }

    report ("HalfBandFir (stereo)", rate, (double) frames, secondsSince (start));
    sink = sink + acc;
}

void benchEcho (double rate, double seconds)
{
    const char* names[4] = { "ECHO TAPE", "ECHO DIGITAL", "ECHO BUCKET", "ECHO REVERSE" };
    const auto frames = (size_t) (rate * seconds);
    const auto dryL = noise (frames, 2), dryR = noise (frames, 3);
    std::vector<float> outL (frames), outR (frames);

    for (int type = 0; type < 4; ++type)
    {
        vyra::EchoEffect echo;
        echo.lastType = type;
        vyra::echoPrepare (echo, rate);
        vyra::EchoSettings settings { 0.375 * rate, 0.6f, 4500.0f, 0.25f, false, 0.5f, type };
        const auto start = Clock::now();

        for (size_t i = 0; i < frames; i += chunk)
        {
            const int n = (int) std::min<size_t> (chunk, frames - i);
            vyra::echoProcess (echo, dryL.data() + i, dryR.data() + i, outL.data() + i, outR.data() + i, n, settings);
        }

        report (names[type], rate, (double) frames, secondsSince (start));
        sink = sink + outL[frames / 2] + outR[frames - 1];
    }
}

void benchSpace (double rate, double seconds)
{
    const char* names[6] = { "SPACE HALL", "SPACE ROOM", "SPACE PLATE", "SPACE SPRING", "SPACE SHIMMER", "SPACE CLOUD" };
    const auto frames = (size_t) (rate * seconds);
    const auto dryL = noise (frames, 4), dryR = noise (frames, 5);
    std::vector<float> outL (frames), outR (frames);

    // Each type with its knobs still, then HALL while SIZE is being turned (every line's length,
    // and so its gain, moves with every sample).
    for (int scenario = 0; scenario < 7; ++scenario)
    {
        const int type = scenario < 6 ? scenario : 0;
        const bool sweep = scenario == 6;
        vyra::SpaceEffect space;
        space.lastType = type;
        vyra::spacePrepare (space, rate);
        vyra::SpaceSettings settings { 0.6f, 3.0f, 0.45f, 18.0f, 0.4f, type };
        space.sizeSmoothed = settings.size;
        const auto start = Clock::now();

        for (size_t i = 0; i < frames; i += chunk)
        {
            if (sweep)
                settings.size = 0.3f + 0.4f * (float) ((i / chunk) % 4096) / 4096.0f;

            const int n = (int) std::min<size_t> (chunk, frames - i);
            vyra::spaceProcess (space, dryL.data() + i, dryR.data() + i, outL.data() + i, outR.data() + i, n, settings);
        }

        report (sweep ? "SPACE HALL, SIZE moving" : names[type], rate, (double) frames, secondsSince (start));
        sink = sink + outL[frames / 2] + outR[frames - 1];
    }
}
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::max (1.0, std::atof (argv[1])) : 10.0;

    {
        // The process-wide bank is built once; time a few private builds of the same contents.
        constexpr int builds = 3;
        double total = 0.0;

        for (int i = 0; i < builds; ++i)
        {
            vyra::WavetableBank bank;
            const auto start = Clock::now();
            vyra::buildWavetableBank (bank);
            total += secondsSince (start);
            sink = sink + bank.data[12345];
        }

        std::printf ("Wavetable bank: %.1f ms per build (%zu floats, %.1f MB)\n", 1000.0 * total / builds,
                     vyra::WavetableBank::totalFloats, (double) vyra::WavetableBank::totalFloats * sizeof (float) / 1.0e6);
    }

    std::printf ("Blocks over %.0f s of audio in %d-sample chunks:\n", seconds, chunk);

    for (double rate : { 48000.0, 96000.0 })
    {
        benchDecimator (rate, seconds);
        benchEcho (rate, seconds);
        benchSpace (rate, seconds);
    }

    return 0;
}
