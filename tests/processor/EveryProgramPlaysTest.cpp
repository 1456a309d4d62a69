// Every program of the factory bank plays through the processor: a chord held, then released.
// It must sound, stay finite and within full scale, and be silent once the tail the processor
// reports has passed, with no voice left running.
#include "ProcessorFixture.h"

#include "common/SeriesLength.h"
#include "engine/SoundTail.h"
#include "presets/FactoryBank.h"

#include <cmath>

namespace
{
struct Heard
{
    float peak = 0.0f;
    double sumSquares = 0.0;
    long samples = 0;
    bool finite = true;

    void add (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float s = buffer.getSample (ch, i);
                finite = finite && std::isfinite (s);
                peak = std::max (peak, std::abs (s));
                sumSquares += (double) s * s;
                ++samples;
            }
    }

    double rms() const { return samples > 0 ? std::sqrt (sumSquares / (double) samples) : 0.0; }
};

constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;
constexpr int programsPerTest = 16;
const float floorLevel = std::pow (10.0f, (float) vyra::tailFloorDb / 20.0f); // what the tail told falls below
// The programs play on the test's one thread: under ThreadSanitizer two of each sixteen stand for
// the rest (the plain build plays every one).
constexpr int programsPlayed = seriestest::seriesLength (programsPerTest, 2);
} // namespace

class EveryProgramPlays : public ProcessorTest, public ::testing::WithParamInterface<int>
{
protected:
    Heard playFor (double seconds, juce::MidiBuffer midi = {})
    {
        Heard heard;
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int b = 0; b < (int) (seconds * sampleRate / blockSize); ++b)
        {
            buffer.clear();
            processor->processBlock (buffer, midi);
            midi.clear();
            heard.add (buffer);
        }
        return heard;
    }

    int voicesRunning()
    {
        int n = 0;
        for (const auto& voice : processor->engine.voices)
            n += voice.active ? 1 : 0;
        for (const auto& voice : processor->winds.voices)
            n += voice.active ? 1 : 0;
        return n;
    }
};

TEST_P (EveryProgramPlays, AChordSoundsAndDiesAway)
{
    const int first = GetParam();
    const int count = processor->getNumPrograms();
    const int chord[] = { 48, 55, 60, 64, 67 };

    for (int n = first; n < std::min (count, first + programsPlayed); ++n)
    {
        const auto name = processor->getProgramName (n);
        processor->setCurrentProgram (n);
        ASSERT_EQ (processor->getCurrentProgram(), n);
        processor->prepareToPlay (sampleRate, blockSize); // a fresh start, without the tail of the one before

        juce::MidiBuffer on, off;
        for (const int note : chord)
        {
            on.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            off.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        }

        const auto held = playFor (1.5, on);
        EXPECT_TRUE (held.finite) << n << " " << name;
        EXPECT_GT (held.peak, 0.02f) << n << " " << name; // heard
        EXPECT_GT (held.rms(), 0.002) << n << " " << name;
        EXPECT_LE (held.peak, 1.0f) << n << " " << name; // within full scale

        const auto tail = playFor (processor->getTailLengthSeconds(), off);
        EXPECT_TRUE (tail.finite) << n << " " << name;

        const auto after = playFor (0.25);
        EXPECT_LT (after.peak, 0.005f) << n << " " << name; // about -46 dB: nothing left sounding
        EXPECT_LT (after.peak, floorLevel) << n << " " << name << ": " << 20.0 * std::log10 (after.peak)
                                           << " dBFS after the tail told, " << processor->getTailLengthSeconds() << " s";
        EXPECT_EQ (voicesRunning(), 0) << n << " " << name;
    }
}

INSTANTIATE_TEST_SUITE_P (Bank, EveryProgramPlays, ::testing::Range (0, vyra::numFactoryPresets, programsPerTest),
                          [] (const ::testing::TestParamInfo<int>& range) { return "From" + std::to_string (range.param); });
