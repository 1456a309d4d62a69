// The engine record: what preparation sizes, what reset clears, and that two engines built
// and fed alike give the same samples.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vyra::test
{

namespace
{
// Compares exactly: a negative zero passes, a NaN or the faintest residue fails, and an empty
// vector counts as all zero.
bool allZero (const std::vector<float>& v)
{
    return std::all_of (v.begin(), v.end(), [] (float x) { return x == 0.0f; });
}
} // namespace

struct PrepareCase
{
    double rate;
    int block;
    double expectedRate;
    int expectedBlock;
    // Oversampled rate divided by 15, fraction dropped, plus 8: at 44100 Hz, 88200 / 15 + 8 =
    // 5888.
    std::size_t feedbackLength;
    // Eight seconds at the base rate plus 8: 48000 * 8 + 8 = 384008.
    std::size_t tapsLength;
};

class EnginePrepare : public ::testing::TestWithParam<PrepareCase>
{
};

TEST_P (EnginePrepare, SizesEveryBufferForTheRate)
{
    const auto& p = GetParam();
    auto engine = std::make_unique<CoreEngine>();
    engine->prepare (p.rate, p.block);

    EXPECT_EQ (engine->sampleRate, p.expectedRate);
    EXPECT_EQ (engine->oversampledRate, 2.0 * p.expectedRate);
    EXPECT_EQ (engine->blockSize, p.expectedBlock);

    for (const auto& voice : engine->voices)
    {
        EXPECT_EQ (voice.feedbackLine[0].size(), p.feedbackLength);
        EXPECT_EQ (voice.feedbackLine[1].size(), p.feedbackLength);
    }

    EXPECT_EQ (engine->taps.lineLeft.size(), p.tapsLength);
    EXPECT_EQ (engine->taps.lineRight.size(), p.tapsLength);
}

// The first row covers unusable host values: rate 0 and block 0 become 8000 Hz and 16 samples, and
// the lines are sized from the replaced rate, 16000 / 15 + 8 = 1074. The other rows must pass
// through unchanged.
INSTANTIATE_TEST_SUITE_P (Rates, EnginePrepare,
                          ::testing::Values (PrepareCase { 0.0, 0, 8000.0, 16, 1074, 64008 },
                                             PrepareCase { 44100.0, 512, 44100.0, 512, 5888, 352808 },
                                             PrepareCase { 48000.0, 64, 48000.0, 64, 6408, 384008 },
                                             PrepareCase { 96000.0, 32, 96000.0, 32, 12808, 768008 }));

TEST (EngineRecord, SecondPreparationAtAnotherRateLeavesSilentZeroedBuffers)
{
    EngineRig rig (48000.0, 64);
    rig[pidx::fbOn] = 1.0f;
    rig[pidx::tapsOn] = 1.0f;

    for (int n = 0; n < 8; ++n)
        rig.noteOn (48 + n);

    for (int i = 0; i < 50; ++i)
        rig.run();

    // Without sounding voices and a written line beforehand, the zero checks after the second
    // preparation would prove nothing.
    ASSERT_GT (activeVoices (*rig.engine), 0);
    ASSERT_FALSE (allZero (rig.engine->taps.lineLeft));

    rig.engine->prepare (22050.0, 128);

    EXPECT_EQ (activeVoices (*rig.engine), 0);
    EXPECT_TRUE (allZero (rig.engine->taps.lineLeft));
    EXPECT_TRUE (allZero (rig.engine->taps.lineRight));
    EXPECT_EQ (rig.engine->taps.lineLeft.size(), 22050u * 8u + 8u);

    for (const auto& voice : rig.engine->voices)
    {
        EXPECT_EQ (voice.feedbackLine[0].size(), 44100u / 15u + 8u);
        EXPECT_TRUE (allZero (voice.feedbackLine[0]) && allZero (voice.feedbackLine[1]));
        // At 48000 Hz the line held 6408 samples, now 2948, so a write index kept from the first
        // preparation could lie past the end.
        EXPECT_LT (voice.feedbackWrite, static_cast<int> (voice.feedbackLine[0].size()));
    }

    // And it plays again, without reading past the shorter lines.
    rig.noteOn (60);
    EXPECT_GT (rig.peakOver (40), 0.0f);
}

TEST (EngineRecord, ResetSilencesVoicesAndForgetsKeys)
{
    EngineRig rig;
    rig[pidx::voiceMode] = 0.0f; // MONO keeps a held-note list
    rig[pidx::fbOn] = 1.0f;
    rig[pidx::tapsOn] = 1.0f;
    rig[pidx::echoOn] = 1.0f;
    rig[pidx::spaceOn] = 1.0f;
    rig.noteOn (60);
    rig.noteOn (64);

    for (int i = 0; i < 20; ++i)
        rig.run();

    ASSERT_EQ (rig.engine->heldCount, 2);
    auto& e = *rig.engine;
    // Fails if even one of the three lines is still empty, since clearing it would then go
    // untested.
    ASSERT_FALSE (allZero (e.taps.lineLeft) || allZero (e.echo.effect.lineLeft) || allZero (e.space.effect.preDelayLine));
    rig.engine->reset();

    // The lines the chain wrote, and a second reset from rest leaves them so.
    for (int again = 0; again < 2; ++again)
    {
        EXPECT_TRUE (allZero (e.taps.lineLeft) && allZero (e.taps.lineRight)) << again;
        EXPECT_TRUE (allZero (e.echo.effect.lineLeft) && allZero (e.echo.effect.lineRight)) << again;
        EXPECT_TRUE (allZero (e.space.effect.preDelayLine) && allZero (e.space.effect.shimmerLine)) << again;
        EXPECT_TRUE (std::all_of (e.space.effect.tankLines.begin(), e.space.effect.tankLines.end(), allZero)) << again;
        e.reset();
    }

    EXPECT_EQ (activeVoices (*rig.engine), 0);
    EXPECT_EQ (rig.engine->heldCount, 0);
    EXPECT_TRUE (std::none_of (std::begin (rig.engine->keyDown), std::end (rig.engine->keyDown), [] (bool b) { return b; }));

    for (const auto& voice : rig.engine->voices)
    {
        EXPECT_TRUE (allZero (voice.feedbackLine[0]));

        for (const auto& envelope : voice.env)
            EXPECT_EQ (envelope.stage, envIdle);

        for (const auto& path : voice.filterState)
            for (const auto s : path)
                EXPECT_EQ (s, 0.0f);
    }

    // The frame still has the effects switched on, so this block runs through them with no notes;
    // the peak over both channels must be exactly zero, not just small.
    EXPECT_EQ (rig.run().getMagnitude (0, 64), 0.0f);
}

TEST (EngineRecord, TwoEnginesFedAlikeGiveTheSameSamples)
{
    EngineRig a, b;

    for (auto* rig : { &a, &b })
    {
        (*rig)[pidx::slop] = 1.0f;
        (*rig)[pidx::noise] = 0.3f;
        (*rig)[pidx::wavesOn] = 1.0f;
        (*rig)[pidx::fbOn] = 1.0f;
        (*rig)[pidx::lane1Mutate] = 0.7f;
        (*rig)[pidx::lane1Direction] = 4.0f; // DRUNK
        (*rig)[pidx::echoOn] = 1.0f;
        (*rig)[pidx::spaceOn] = 1.0f;
    }

    // Notes 50 to 65 in steps of 3, at sample offsets 0 to 25, so the whole chord falls inside the
    // first 64-sample block at staggered positions.
    juce::MidiBuffer chord;

    for (int n = 0; n < 6; ++n)
        chord.addEvent (juce::MidiMessage::noteOn (1, 50 + 3 * n, (juce::uint8) 90), 5 * n);

    // 300 blocks of 64 samples are 19200 samples, 0.4 s at 48000 Hz.
    for (int block = 0; block < 300; ++block)
    {
        // Both branches yield a temporary, a copy of the chord or an empty buffer, which the const
        // reference keeps alive until the end of the iteration.
        const auto& events = block == 0 ? chord : juce::MidiBuffer();
        // Each reference points at its own rig's buffer, which that rig's next run overwrites, so
        // the samples are compared within the same iteration.
        const auto& x = a.run (events);
        const auto& y = b.run (events);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (x.getSample (ch, i), y.getSample (ch, i)) << "block " << block;
    }

    // Two silent engines would also match sample for sample; this rules that out.
    EXPECT_GT (a.engine->outputPeak, 0.0f);
}

} // namespace vyra::test
