// The factory bank: what building it costs (the first processor, the first program call, the
// first program load), and how loud each of the 151 programs plays once its trim is applied,
// so the level spread of the bank can be seen at a glance.
//
//   bench_bank [hold seconds [program]]   (default 2: a five-note chord held that long, then
//                                          released; with a program, its level every 50 ms)
//
// For each program it prints the peak and RMS level (dB full scale) while the chord is held,
// and the peak of the last half second of the 6 second tail after the release. The timings
// are wall-clock milliseconds of one run in a fresh process.
#include "presets/FactoryBank.h"
#include "processor/VyraCorvessaProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

double decibels (double level)
{
    return level > 1.0e-9 ? 20.0 * std::log10 (level) : -180.0;
}

struct Levels
{
    double peak = 0.0, sumSquares = 0.0, tailPeak = 0.0;
    long samples = 0;
    std::vector<double> blockPeaks; // every block's peak, hold and tail
};

constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

void playBlock (VyraCorvessaProcessor& p, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    p.processBlock (buffer, midi);
    midi.clear();
}

Levels playProgram (VyraCorvessaProcessor& p, int program, double holdSeconds)
{
    p.setCurrentProgram (program);
    p.prepareToPlay (sampleRate, blockSize); // a fresh start: no tail of the program before

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int chord[] = { 48, 55, 60, 64, 67 };
    for (const int note : chord)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    Levels levels;
    const int holdBlocks = (int) (holdSeconds * sampleRate / blockSize);
    for (int b = 0; b < holdBlocks; ++b)
    {
        playBlock (p, buffer, midi);
        levels.blockPeaks.push_back (buffer.getMagnitude (0, blockSize));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const double s = buffer.getSample (ch, i);
                levels.peak = std::max (levels.peak, std::abs (s));
                levels.sumSquares += s * s;
                ++levels.samples;
            }
    }

    for (const int note : chord)
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);

    const int tailBlocks = (int) (p.getTailLengthSeconds() * sampleRate / blockSize);
    const int lastHalfSecond = tailBlocks - (int) (0.5 * sampleRate / blockSize);
    for (int b = 0; b < tailBlocks; ++b)
    {
        playBlock (p, buffer, midi);
        levels.blockPeaks.push_back (buffer.getMagnitude (0, blockSize));
        if (b >= lastHalfSecond)
            levels.tailPeak = std::max (levels.tailPeak, (double) buffer.getMagnitude (0, blockSize));
    }
    return levels;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const double holdSeconds = argc > 1 ? std::max (0.5, std::atof (argv[1])) : 2.0;

    if (argc > 2)
    {
        VyraCorvessaProcessor p;
        const int program = juce::jlimit (0, p.getNumPrograms() - 1, std::atoi (argv[2]));
        const auto levels = playProgram (p, program, holdSeconds);
        std::printf ("%d %s: peak dB every 50 ms, the chord released at %.1f s\n", program,
                     vyra::factoryBank()[(size_t) program].name.toRawUTF8(), holdSeconds);
        const int per = (int) (0.05 * sampleRate / blockSize) + 1;
        for (size_t b = 0; b < levels.blockPeaks.size(); b += (size_t) per)
        {
            double peak = 0.0;
            for (size_t k = b; k < std::min (levels.blockPeaks.size(), b + (size_t) per); ++k)
                peak = std::max (peak, levels.blockPeaks[k]);
            std::printf ("%6.2f s %7.1f\n", (double) b * blockSize / sampleRate, decibels (peak));
        }
        return 0;
    }

    auto start = std::chrono::steady_clock::now();
    auto processor = std::make_unique<VyraCorvessaProcessor>();
    const double construct = millisecondsSince (start);

    start = std::chrono::steady_clock::now();
    const int count = processor->getNumPrograms();
    const double firstProgramCall = millisecondsSince (start);

    start = std::chrono::steady_clock::now();
    processor->setCurrentProgram (1);
    const double firstLoad = millisecondsSince (start);

    double rebuild = 1.0e9;
    for (int r = 0; r < 5; ++r)
    {
        start = std::chrono::steady_clock::now();
        const auto bank = vyra::buildFactoryBank();
        rebuild = std::min (rebuild, millisecondsSince (start));
    }

    std::printf ("first processor %.1f ms (the bank is not built yet); first program call, which builds the bank, %.1f ms;\n"
                 "first program load %.1f ms; building the bank alone %.1f ms (best of 5)\n\n",
                 construct, firstProgramCall, firstLoad, rebuild);

    std::printf ("a five-note chord (48 55 60 64 67, velocity 100) held %.1f s at 48 kHz, then released\n", holdSeconds);
    std::printf ("%4s  %-22s %-9s %6s %8s %8s %12s\n", "#", "name", "category", "trim", "peak dB", "rms dB", "tail peak dB");

    std::vector<double> rmsLevels;
    for (int n = 0; n < count; ++n)
    {
        const auto& preset = vyra::factoryBank()[(size_t) n];
        const auto levels = playProgram (*processor, n, holdSeconds);
        const double rms = std::sqrt (levels.sumSquares / (double) std::max (1L, levels.samples));
        rmsLevels.push_back (decibels (rms));
        std::printf ("%4d  %-22s %-9s %6.1f %8.1f %8.1f %12.1f\n", n, preset.name.toRawUTF8(), preset.category.toRawUTF8(),
                     preset.values[vyra::pidx::output], decibels (levels.peak), decibels (rms), decibels (levels.tailPeak));
    }

    auto sorted = rmsLevels;
    std::sort (sorted.begin(), sorted.end());
    std::printf ("\nRMS over the bank: lowest %.1f dB, quartiles %.1f / %.1f / %.1f dB, highest %.1f dB\n",
                 sorted.front(), sorted[sorted.size() / 4], sorted[sorted.size() / 2], sorted[3 * sorted.size() / 4], sorted.back());
    return 0;
}
