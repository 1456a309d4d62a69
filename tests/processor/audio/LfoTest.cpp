// The four LFOs: their waves and cycle lengths, and through the audio callback the offsets they
// lay over their targets, what they publish and the clock they share.
#include "processor/ProcessorFixture.h"
#include "processor/TestPlayHead.h"

#include "engine/CounterHash.h"
#include "params/ParamTable.h"

#include <cmath>

using namespace vyra;
using namespace vyra::pidx;

TEST (LfoWaves, ValueAtAPhase)
{
    const float sineQuarter = 1.0f;
    const struct
    {
        int wave;
        float p, value;
    } cases[] = {
        // clang-format off
        { LfoBank::sine, 0.0f, 0.0f }, { LfoBank::sine, 0.25f, sineQuarter }, { LfoBank::sine, 0.75f, -1.0f },
        { LfoBank::triangle, 0.0f, 0.0f }, { LfoBank::triangle, 0.25f, 1.0f }, { LfoBank::triangle, 0.5f, 0.0f },
        { LfoBank::triangle, 0.75f, -1.0f }, { LfoBank::triangle, 0.875f, -0.5f },
        { LfoBank::square, 0.0f, 1.0f }, { LfoBank::square, 0.49f, 1.0f }, { LfoBank::square, 0.5f, -1.0f },
        { LfoBank::saw, 0.0f, 1.0f }, { LfoBank::saw, 0.5f, 0.0f }, { LfoBank::saw, 0.75f, -0.5f },
        { LfoBank::ramp, 0.0f, -1.0f }, { LfoBank::ramp, 0.25f, -0.5f }, { LfoBank::ramp, 0.5f, 0.0f },
        { -3, 0.25f, 1.0f },   // below 0 reads as SINE
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_NEAR (LfoBank::waveValue ((float) c.wave, c.p, 0, 0), c.value, 1e-6) << c.wave << " at " << c.p;
}

TEST (LfoWaves, RandomHoldsPerCycleAndDriftGlidesToTheNext)
{
    for (const std::int64_t cycle : { std::int64_t (-3), std::int64_t (0), std::int64_t (7), std::int64_t (1) << 40 })
    {
        const float first = LfoBank::waveValue (LfoBank::random, 0.0f, cycle, 0);
        EXPECT_FLOAT_EQ (first, (float) (2.0 * counterHash (cycle, 7919) - 1.0)) << cycle;
        EXPECT_EQ (LfoBank::waveValue (LfoBank::random, 0.7f, cycle, 0), first) << cycle; // the whole cycle
        EXPECT_NE (LfoBank::waveValue (LfoBank::random, 0.0f, cycle, 1), first) << cycle; // LFO 2's own
        EXPECT_FLOAT_EQ (LfoBank::waveValue (LfoBank::random, 0.0f, cycle, 3), (float) (2.0 * counterHash (cycle, 4 * 7919) - 1.0));

        // DRIFT starts on this cycle's RANDOM value and arrives at the next one's.
        const float next = LfoBank::waveValue (LfoBank::random, 0.0f, cycle + 1, 0);
        EXPECT_FLOAT_EQ (LfoBank::waveValue (LfoBank::drift, 0.0f, cycle, 0), first);
        EXPECT_FLOAT_EQ (LfoBank::waveValue (LfoBank::drift, 1.0f, cycle, 0), next);
        EXPECT_NEAR (LfoBank::waveValue (LfoBank::drift, 0.5f, cycle, 0), 0.5f * (first + next), 1e-6);
        EXPECT_FLOAT_EQ (LfoBank::waveValue (9.0f, 0.0f, cycle, 0), first); // above DRIFT reads as DRIFT
    }
}

TEST (LfoWaves, CycleLengthsInBeatsAndBars)
{
    const struct
    {
        float rate;
        int beatsPerBar;
        double beats;
    } cases[] = {
        { 0, 4, 0.125 },
        { 2, 4, 1.0 / 3.0 },
        { 4, 3, 2.0 / 3.0 },
        { 5, 4, 1 },
        { 6, 3, 2 }, // "1/2" is two beats whatever the time signature
        { 7, 3, 3 }, // "1 BAR" in 3/4
        { 7, 4, 4 },
        { 8, 7, 14 },
        { 11, 4, 64 },
        { 11, 3, 48 },
        { 40, 3, 48 },
        { -2, 3, 0.125 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (LfoBank::cycleBeats (c.rate, c.beatsPerBar), c.beats) << c.rate << " in " << c.beatsPerBar;
}

namespace
{
class LfoTest : public ProcessorTest
{
protected:
    void setLfo (int n, bool on, int wave, int rate, int target, float depth)
    {
        setPlain (lfoRow (n, lfo::on), on ? 1.0f : 0.0f);
        setPlain (lfoRow (n, lfo::wave), (float) wave);
        setPlain (lfoRow (n, lfo::rate), (float) rate);
        setPlain (lfoRow (n, lfo::target), (float) target);
        setPlain (lfoRow (n, lfo::depth), depth);
    }

    std::array<float, 4> published (const std::array<std::atomic<float>, 4>& a)
    {
        return { a[0].load(), a[1].load(), a[2].load(), a[3].load() };
    }
};

constexpr int cutoffTarget = 0; // LFO target row of CUTOFF
} // namespace

TEST_F (LfoTest, OffsetsMoveTheTargetInItsZeroToOneSpace)
{
    // No play head: the clock stands at 0, where SQUARE is +1.
    const struct
    {
        float knob;                              // CUTOFF in 0..1
        std::vector<std::pair<int, float>> lfos; // LFO number, depth; all SQUARE on CUTOFF
        float heard;                             // CUTOFF heard, in 0..1
    } cases[] = {
        { 0.5f, { { 1, 0.5f } }, 0.75f },
        { 0.5f, { { 2, 1.0f } }, 1.0f },
        { 1.0f, { { 1, 1.0f } }, 1.0f },                // never beyond the range
        { 0.5f, { { 4, -1.0f } }, 0.0f },               // a negative depth inverts the wave
        { 0.25f, { { 1, 0.5f }, { 3, 0.5f } }, 0.75f }, // two LFOs on one target add up
        { 0.3f, { { 1, 0.5f }, { 3, -0.5f } }, 0.3f },  // and may cancel
        { 0.3f, { { 1, 0.0f } }, 0.3f },
    };
    for (const auto& c : cases)
    {
        for (int n = 1; n <= 4; ++n)
            setLfo (n, false, LfoBank::square, 5, cutoffTarget, 0.0f);
        for (const auto& [n, depth] : c.lfos)
            setLfo (n, true, LfoBank::square, 5, cutoffTarget, depth);
        param (cutoff).setValueNotifyingHost (c.knob);

        play ({}, 100); // two sub-blocks: the second starts again from the knob
        const float heard = processor->heardValues[cutoff].load();
        EXPECT_NEAR (param (cutoff).convertTo0to1 (heard), c.heard, 1e-5) << c.knob << " with " << c.lfos.size();
        EXPECT_EQ (processor->blockValues[resonance], plain (resonance)); // nothing else moves
    }
}

TEST_F (LfoTest, ClockFollowsTheSongHoldsWhenStoppedAndEveryLfoPublishes)
{
    TestPlayHead head;
    processor->setPlayHead (&head);
    setLfo (1, true, LfoBank::saw, 5, cutoffTarget, 0.5f);
    setLfo (2, false, LfoBank::square, 5, cutoffTarget, 0.5f);
    setLfo (3, false, LfoBank::triangle, 5, cutoffTarget, 0.5f);
    setLfo (4, false, LfoBank::ramp, 6, cutoffTarget, 0.5f);

    // Host at ppq 2.5, "1/4": half way through a cycle. An LFO that is off still publishes.
    head.playing = true;
    head.ppq = 2.5;
    play ({}, 64);
    using Four = std::array<float, 4>;
    EXPECT_EQ (published (processor->lfos.lfoPhases), (Four { 0.5f, 0.5f, 0.5f, 0.25f }));
    EXPECT_EQ (published (processor->lfos.lfoValues), (Four { 0.0f, -1.0f, 0.0f, -0.5f }));

    // Stopped, the LFOs stand where the last sub-block left them.
    head.playing = false;
    play ({}, 64);
    const auto held = published (processor->lfos.lfoPhases);
    const float moved = (float) (64 * 120.0 / 60.0 / 48000.0); // one sub-block's beats
    EXPECT_NEAR (held[0], 0.5f + moved, 1e-6);
    for (int b = 0; b < 5; ++b)
        play ({}, 512);
    EXPECT_EQ (published (processor->lfos.lfoPhases), held);

    // Starting the transport jumps them to the song.
    head.playing = true;
    head.ppq = 7.25;
    play ({}, 64);
    EXPECT_EQ (processor->lfos.lfoPhases[0].load(), 0.25f);

    // In 3/4 a bar-long LFO takes 3 beats: at ppq 4.5 it is half way.
    setLfo (1, true, LfoBank::saw, 7, cutoffTarget, 0.5f);
    head.numerator = 3;
    head.ppq = 4.5;
    play ({}, 64);
    EXPECT_EQ (processor->lfos.lfoPhases[0].load(), 0.5f);

    // With every LFO off nothing is computed: the published values stay.
    setLfo (1, false, LfoBank::saw, 7, cutoffTarget, 0.5f);
    head.ppq = 4.75;
    play ({}, 64);
    EXPECT_EQ (processor->lfos.lfoPhases[0].load(), 0.5f);
    processor->setPlayHead (nullptr);
}

TEST_F (LfoTest, TheClockMovesOnWithinABlock)
{
    TestPlayHead head;
    head.playing = true;
    head.bpm = 90.0;
    processor->setPlayHead (&head);
    setLfo (1, true, LfoBank::ramp, 0, cutoffTarget, 0.5f); // 1/32: an eighth of a beat

    // A block of 100 samples runs two sub-blocks; the second starts 64 samples later.
    head.ppq = 3.0;
    play ({}, 100);
    const double beats = 64 * 90.0 / 60.0 / 48000.0;
    EXPECT_NEAR (processor->lfos.lfoPhases[0].load(), beats / 0.125, 1e-5);
    EXPECT_NEAR (processor->lfos.lfoClock, 3.0 + 100 * 90.0 / 60.0 / 48000.0, 1e-9);
    processor->setPlayHead (nullptr);
}

TEST_F (LfoTest, ASubBlockWhoseOffsetsCancelPlaysTheCrossedValue)
{
    TestPlayHead head;
    head.playing = true;
    head.ppq = 0.06; // "1/32" at 0.48 of its cycle; it turns in the next sub-block
    processor->setPlayHead (&head);
    param (cutoff).setValueNotifyingHost (0.25f);
    setLfo (1, true, LfoBank::square, 5, cutoffTarget, 0.5f);
    setLfo (3, true, LfoBank::square, 0, cutoffTarget, 0.5f);

    play ({}, 64);
    EXPECT_NEAR (param (cutoff).convertTo0to1 (processor->heardValues[cutoff].load()), 0.75f, 1e-5);

    // In a block of two sub-blocks the two cancel in the second: it plays the knob as it is.
    play ({}, 128);
    EXPECT_EQ (processor->heardValues[cutoff].load(), plain (cutoff));
    processor->setPlayHead (nullptr);
}

TEST_F (LfoTest, MovesThePartnersValuesToo)
{
    param (cutoff).setValueNotifyingHost (0.5f);
    Shore shore;
    for (int i = 0; i < numParams; ++i)
        shore.values[(size_t) i] = plain (i);
    shore.values[poles] = 0.0f; // a switched setting, so the engines differ
    ShoreSlots slots;
    slots[1] = shore;
    processor->setShores (slots);
    setPlain (vaivenOn, 1.0f);
    setPlain (vaivenCrossing, 0.0f);
    setPlain (vaivenPos, 0.5f);
    setLfo (1, true, LfoBank::square, 5, cutoffTarget, 0.5f);

    play ({}, 64);
    ASSERT_TRUE (processor->vaiven.partnerRuns());
    EXPECT_NEAR (param (cutoff).convertTo0to1 (processor->blockValues[cutoff]), 0.75f, 1e-5);
    EXPECT_NEAR (param (cutoff).convertTo0to1 (processor->partnerValues[cutoff]), 0.75f, 1e-5);
}

TEST_F (LfoTest, AHostTempoNoSongCouldKeepLeavesTheLfosMovingOnceItPasses)
{
    // A host that plays without a song position moves the clock on by its tempo alone. One
    // block at a tempo of nonsense must not leave the clock where no sub-block can move it:
    // at the next sane tempo the LFOs turn again.
    struct NoSongPosition final : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setIsPlaying (true);
            return info;
        }
        double bpm = 120.0;
    };

    for (const double absurd : { 1.0e300, 1.0e30 })
    {
        SCOPED_TRACE (absurd);
        SetUp();
        prepared = false;
        NoSongPosition head;
        processor->setPlayHead (&head);
        setLfo (1, true, LfoBank::ramp, 5, cutoffTarget, 0.5f);

        head.bpm = absurd;
        play ({}, 512);
        head.bpm = 120.0;
        play ({}, 64);
        const float before = processor->lfos.lfoPhases[0].load();
        play ({}, 6000); // a quarter of a beat at 120 BPM: a quarter of a "1/4" cycle
        const float after = processor->lfos.lfoPhases[0].load();
        EXPECT_TRUE (std::isfinite (processor->lfos.lfoClock));
        EXPECT_NEAR (std::fmod (after - before + 1.0f, 1.0f), 0.25f, 1e-3);
        processor->setPlayHead (nullptr);
    }
}
