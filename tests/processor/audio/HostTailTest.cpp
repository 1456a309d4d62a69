// The tail hosts are told: long enough for what the sound still plays after its last note-off
// (below -90 dBFS once it has passed), never under 6 s, never endless, and told again when it moves.
#include "processor/ProcessorFixture.h"

#include "common/SeriesLength.h"
#include "engine/SoundTail.h"
#include "params/ParamTable.h"

#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <vector>

using namespace vyra;
using namespace vyra::pidx;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
const float floorLevel = std::pow (10.0f, (float) tailFloorDb / 20.0f);
// Every sound plays its notes and its tail on the test's one thread: under ThreadSanitizer the
// first two of each series stand for the rest (the plain build plays every one).
constexpr int soundsUnderSanitizer = 2;

struct TailCase
{
    const char* name;
    int program; // a factory program, or -1 for the default sound
    std::vector<std::pair<int, float>> settings;
    bool longerThanTheDefault; // rings past 6 s, which hosts were told before
};

class HostTailTest : public ProcessorTest
{
protected:
    /** Plays `seconds` of blocks; returns the peak and when (seconds from the start) the output
        was last above the floor (0: never). */
    std::pair<float, double> playFor (double seconds, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        float peak = 0.0f;
        double lastAbove = 0.0;
        const int blocks = (int) std::ceil (seconds * rate / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            processor->processBlock (buffer, midi);
            midi.clear();
            const float blockPeak = buffer.getMagnitude (0, blockSize);
            peak = std::max (peak, blockPeak);
            if (blockPeak >= floorLevel)
                lastAbove = (b + 1) * blockSize / rate;
        }
        return { peak, lastAbove };
    }
};
} // namespace

TEST_F (HostTailTest, TheToldTailCoversWhatStillSoundsAfterTheLastNote)
{
    const TailCase cases[] = {
        { "the default sound", -1, {}, false },
        { "factory 27", 27, {}, true },
        { "factory 147", 147, {}, true },
        { "a HALL of 30 s", -1, { { spaceOn, 1.0f }, { spaceType, 0.0f }, { spaceDecay, 30.0f }, { spaceLevel, 1.0f } }, true },
        { "a SHIMMER of 20 s", -1, { { spaceOn, 1.0f }, { spaceType, 4.0f }, { spaceDecay, 20.0f }, { spaceLevel, 0.8f } }, true },
        { "a SHIMMER of 30 s", -1, { { spaceOn, 1.0f }, { spaceType, 4.0f }, { spaceDecay, 30.0f }, { spaceLevel, 1.0f }, { spaceSize, 1.0f } }, true },
        { "a PLATE of 30 s", -1, { { spaceOn, 1.0f }, { spaceType, 2.0f }, { spaceDecay, 30.0f }, { spaceLevel, 1.0f }, { spaceSize, 0.0f } }, true },
        { "a SPRING of 6 s", -1, { { spaceOn, 1.0f }, { spaceType, 3.0f }, { spaceDecay, 6.0f }, { spaceLevel, 1.0f } }, true },
        { "a CLOUD of 12 s", -1, { { spaceOn, 1.0f }, { spaceType, 5.0f }, { spaceDecay, 12.0f }, { spaceLevel, 1.0f } }, true },
        { "a TAPE ECHO fed back 90%", -1, { { echoOn, 1.0f }, { echoType, 0.0f }, { echoTime, 10.0f }, { echoFeedback, 0.9f }, { echoLevel, 1.0f } }, true },
        { "a DIGITAL ECHO fed back 95%", -1, { { echoOn, 1.0f }, { echoType, 1.0f }, { echoTime, 7.0f }, { echoFeedback, 0.95f }, { echoLevel, 1.0f } }, true },
        { "a REVERSE ECHO fed back 70%", -1, { { echoOn, 1.0f }, { echoType, 3.0f }, { echoTime, 11.0f }, { echoFeedback, 0.7f }, { echoLevel, 1.0f } }, true },
        { "TAPS fed back 85%", -1, { { tapsOn, 1.0f }, { tap3Time, 10.0f }, { tap3Level, 1.0f }, { tapsFeedback, 0.85f } }, true },
        { "a release of 10 s", -1, { { env2Release, 10000.0f } }, true },
        { "ECHO into SPACE", -1, { { echoOn, 1.0f }, { echoFeedback, 0.6f }, { echoLevel, 0.8f }, { spaceOn, 1.0f }, { spaceDecay, 8.0f }, { spaceLevel, 0.7f } }, true },
    };

    const int played = seriestest::seriesLength ((int) std::size (cases), soundsUnderSanitizer);
    for (const auto& c : std::span (cases, (size_t) played))
    {
        SCOPED_TRACE (c.name);
        processor = std::make_unique<VyraCorvessaProcessor>();
        if (c.program >= 0)
            processor->setCurrentProgram (c.program);
        for (const auto& [index, value] : c.settings)
            setPlain (index, value);
        processor->prepareToPlay (rate, blockSize);

        juce::MidiBuffer on, off;
        for (const int note : { 48, 55, 60, 64, 67 })
        {
            on.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
            off.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        }
        const auto held = playFor (1.5, on);
        ASSERT_GT (held.first, 0.02f);

        const double tail = processor->getTailLengthSeconds();
        EXPECT_GE (tail, 6.0);
        EXPECT_LE (tail, longestTailSeconds);
        if (c.longerThanTheDefault)
            EXPECT_GT (tail, 6.0);
        else
            EXPECT_EQ (tail, 6.0);

        const auto ringing = playFor (tail, off);
        const auto after = playFor (1.0);
        EXPECT_LT (after.first, floorLevel) << "still " << 20.0 * std::log10 (after.first) << " dBFS after the told " << tail << " s";

        // Not far beyond what it plays: the output fell below the floor no sooner than a third
        // of the way through the tail told (or within the 6 s a host may always take).
        if (tail > 6.0)
        {
            EXPECT_GT (ringing.second, tail / 3.0) << "silent after " << ringing.second << " s of the told " << tail << " s";
        }
    }
}

// Sounds rolled at random over what sets the tail (every SPACE type, ECHO type and time, TAPS,
// the releases; feedback kept below 90 %, where the tail stays within the longest told).
TEST_F (HostTailTest, RandomSoundsFallBelowTheFloorWithinTheToldTail)
{
    juce::Random random (20261218);
    for (int n = 0; n < seriestest::seriesLength (12, soundsUnderSanitizer); ++n)
    {
        processor = std::make_unique<VyraCorvessaProcessor>();
        const std::pair<int, float> settings[] = {
            { spaceOn, random.nextFloat() < 0.8f ? 1.0f : 0.0f },
            { spaceType, (float) random.nextInt (6) },
            { spaceSize, random.nextFloat() },
            { spaceDecay, 0.2f + 29.8f * random.nextFloat() },
            { spaceLevel, random.nextFloat() },
            { echoOn, random.nextFloat() < 0.5f ? 1.0f : 0.0f },
            { echoType, (float) random.nextInt (4) },
            { echoTime, (float) random.nextInt (13) },
            { echoFeedback, 0.9f * random.nextFloat() },
            { echoLevel, random.nextFloat() },
            { tapsOn, random.nextFloat() < 0.5f ? 1.0f : 0.0f },
            { tap1Time, (float) random.nextInt (13) },
            { tap3Time, (float) random.nextInt (13) },
            { tap3Level, random.nextFloat() },
            { tapsFeedback, 0.9f * random.nextFloat() },
            { env2Release, 1.0f + 9999.0f * random.nextFloat() * random.nextFloat() },
            { tempo, 60.0f + 120.0f * random.nextFloat() },
        };
        juce::String named;
        for (const auto& [index, value] : settings)
        {
            setPlain (index, value);
            named << paramTable()[(size_t) index].id << "=" << juce::String (plain (index), 2) << " ";
        }
        SCOPED_TRACE (named.toStdString());
        processor->prepareToPlay (rate, blockSize);

        juce::MidiBuffer on, off;
        for (const int note : { 43, 50, 62, 65, 72 })
        {
            on.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
            off.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        }
        playFor (1.0, on);
        const double tail = processor->getTailLengthSeconds();
        ASSERT_TRUE (tail >= 6.0 && tail <= longestTailSeconds) << tail;
        playFor (tail, off);
        const auto after = playFor (0.5);
        EXPECT_LT (after.first, floorLevel) << "still " << 20.0 * std::log10 (after.first) << " dBFS after the told " << tail << " s";
    }
}

TEST (SoundTail, BoundedWhateverTheSettings)
{
    std::array<float, numParams> values {};
    for (int i = 0; i < numParams; ++i)
        values[(size_t) i] = paramTable()[(size_t) i].defaultValue;
    EXPECT_EQ (soundTailSeconds (values.data(), 120.0), 6.0);

    // An ECHO fed back in full never dies away: the longest tail, not an endless one.
    values[echoOn] = 1.0f;
    values[echoFeedback] = 1.0f;
    EXPECT_EQ (soundTailSeconds (values.data(), 120.0), longestTailSeconds);

    // Everything at its longest, at the slowest tempo, and values that are no numbers.
    for (int i = 0; i < numParams; ++i)
        values[(size_t) i] = paramTable()[(size_t) i].maximum;
    for (const double bpm : { 0.0, 1.0, 20.0, 999.0, std::nan ("") })
        EXPECT_EQ (soundTailSeconds (values.data(), bpm), longestTailSeconds) << bpm;
    values.fill (std::numeric_limits<float>::quiet_NaN());
    const double ofNothing = soundTailSeconds (values.data(), 120.0);
    EXPECT_TRUE (ofNothing >= shortestTailSeconds && ofNothing <= longestTailSeconds);
}

// The processor's timer tells the host when the tail moves, and only then.
TEST_F (HostTailTest, TheTimerTellsTheHostWhenTheTailMoves)
{
    struct Notices final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& d) override
        {
            // The tail's notice is the one with no flag set.
            if (! (d.latencyChanged || d.parameterInfoChanged || d.programChanged || d.nonParameterStateChanged))
                tails.push_back (p->getTailLengthSeconds());
        }
        std::vector<double> tails;
    } notices;
    processor->stopTimer();
    processor->addListener (&notices);

    processor->timerCallback();
    EXPECT_TRUE (notices.tails.empty());

    setPlain (spaceOn, 1.0f);
    setPlain (spaceDecay, 20.0f);
    processor->timerCallback();
    processor->timerCallback();
    ASSERT_EQ (notices.tails.size(), 1u);
    EXPECT_GT (notices.tails[0], 30.0);
    EXPECT_EQ (notices.tails[0], std::ceil (notices.tails[0])); // whole seconds

    // A small turn of DECAY that stays within the same second tells nothing.
    setPlain (spaceDecay, 20.01f);
    processor->timerCallback();
    EXPECT_EQ (notices.tails.size(), 1u);

    setPlain (spaceOn, 0.0f);
    processor->timerCallback();
    ASSERT_EQ (notices.tails.size(), 2u);
    EXPECT_EQ (notices.tails[1], 6.0);
    processor->removeListener (&notices);
}
