// Voice rendering: the numbers a voice's chunk set-up must give, the oscillator shapes, the
// release ending a voice, and a spectral check of the band-limited oscillator after decimation.
#include "EngineTestSupport.h"
#include "dsp/WavetableBank.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace vyra::test
{

namespace
{
/** A prepared engine whose first block has handed it the frame, with SLOP off so pitches are exact. */
struct ChunkRig : EngineRig
{
    explicit ChunkRig (double rate = 48000.0) : EngineRig (rate)
    {
        frame[pidx::slop] = 0.0f;
        run();
    }

    VoiceChunk chunkFor (CoreVoice& v, int count = 32)
    {
        const float offsets[4] = {};
        return engine->beginVoiceChunk (v, frame.data(), offsets, 1.0f, 0.0f, count);
    }

    CoreVoice& startedVoice (int note, int unisonIndex = 0, int unisonCount = 1)
    {
        auto& v = engine->voices[unisonIndex];
        engine->startVoice (v, note, 1.0f, 0, unisonIndex, unisonCount, false);
        return v;
    }
};
} // namespace

TEST (VoiceRender, GlideJumpsWhenOffAndCoversNinetyFivePercentInItsTime)
{
    ChunkRig rig;
    auto& v = rig.startedVoice (72);
    v.pitch = 60.0f;
    rig[pidx::glide] = 0.0f;
    rig.chunkFor (v);
    EXPECT_EQ (v.pitch, 72.0f);

    v.pitch = 60.0f;
    rig[pidx::glide] = 1000.0f;

    for (int chunk = 0; chunk < 96000 / 32; ++chunk) // one second at 96 kHz
        rig.chunkFor (v);

    EXPECT_NEAR ((v.pitch - 60.0f) / 12.0f, 0.95f, 0.002f);
}

TEST (VoiceRender, UnisonSpreadsDetuneAndPan)
{
    ChunkRig rig;
    rig[pidx::detune] = 1.0f;
    const float expectedOffset[4] = { -0.32f, -0.32f / 3.0f, 0.32f / 3.0f, 0.32f };
    const float expectedPan[4] = { -0.85f, -0.85f / 3.0f, 0.85f / 3.0f, 0.85f };

    for (int u = 0; u < 4; ++u)
    {
        auto& v = rig.startedVoice (60, u, 4);
        const auto c = rig.chunkFor (v);
        EXPECT_NEAR (c.pitch[0] - 60.0f, expectedOffset[u], 1.0e-5f);
        EXPECT_NEAR (c.pan, expectedPan[u], 1.0e-5f);
        EXPECT_NEAR (c.outLeft / c.outRight, std::sqrt ((1.0f - expectedPan[u]) / (1.0f + expectedPan[u])), 1.0e-5f);
    }
}

TEST (VoiceRender, TableLevelIsTheFullestThatDoesNotAlias)
{
    struct Case
    {
        float hz;
        double rate;
        int level;
    };

    for (const auto& c : { Case { 2000.0f, 96000.0, 6 }, Case { 20.0f, 96000.0, 0 }, Case { 42.18f, 96000.0, 0 },
                           Case { 42.2f, 96000.0, 1 }, Case { 20000.0f, 96000.0, 9 }, Case { 40000.0f, 96000.0, 10 },
                           Case { 1000.0f, 88200.0, 5 } })
        EXPECT_EQ (CoreEngine::wavetableLevelFor (c.hz, c.rate), c.level) << c.hz << " Hz at " << c.rate;

    // The level never falls as the frequency rises (a voice keeps the span of frequencies its
    // level held, which only holds for a rising level), at every rate and on either side of
    // each level's edge.
    for (const auto rate : { 88200.0, 96000.0, 192000.0 })
    {
        int previous = 0;

        for (float hz = 0.0f; hz < 100000.0f; hz = hz < 1.0f ? hz + 0.25f : hz * 1.0003f)
        {
            const auto level = CoreEngine::wavetableLevelFor (hz, rate);
            ASSERT_GE (level, previous) << hz << " Hz at " << rate;
            previous = level;
        }
    }

    // Harmonics of the chosen level stay below 0.45 of the rate, one level fuller would not.
    for (float hz = 30.0f; hz < 40000.0f; hz *= 1.07f)
    {
        const auto level = CoreEngine::wavetableLevelFor (hz, 96000.0);
        EXPECT_LE (hz * static_cast<float> (1024 >> level), 0.45f * 96000.0f * 1.0001f);

        if (level > 0)
        {
            EXPECT_GT (hz * static_cast<float> (1024 >> (level - 1)), 0.45f * 96000.0f);
        }
    }
}

TEST (VoiceRender, ScanPicksNeighbouringFrames)
{
    ChunkRig rig;
    const auto& bank = wavetableBank();
    auto& v = rig.startedVoice (60);

    rig[pidx::wave3Scan] = 1.0f;
    auto c = rig.chunkFor (v);
    EXPECT_EQ (c.tableFrameA[0], bank.level (0, 6, c.tableLevel[0]));
    EXPECT_EQ (c.tableFrameA[0] + VoiceChunk::nextFrameDistance, bank.level (0, 7, c.tableLevel[0]));
    EXPECT_FLOAT_EQ (c.tableFrameFraction[0], 1.0f);

    rig[pidx::wave3Scan] = 0.0f;
    c = rig.chunkFor (v);
    EXPECT_EQ (c.tableFrameA[0], bank.level (0, 0, c.tableLevel[0]));
    EXPECT_FLOAT_EQ (c.tableFrameFraction[0], 0.0f);
}

TEST (VoiceRender, FeedbackCombIsTunedToThePitch)
{
    ChunkRig rig (48000.0);
    rig[pidx::fbOn] = 1.0f;
    auto& v = rig.startedVoice (69);
    const auto c = rig.chunkFor (v);
    EXPECT_TRUE (c.feedbackOn);
    EXPECT_NEAR (c.combDelay, 96000.0 / 440.0, 1.0e-3);
    EXPECT_EQ (c.combDelayWhole, 219);
    EXPECT_NEAR (c.combFraction, 219.0 - 96000.0 / 440.0, 1.0e-5);

    // The read sits combDelay samples back: an impulse written into the line comes back there.
    auto& line = v.feedbackLine[0];
    std::fill (line.begin(), line.end(), 0.0f);
    v.feedbackWrite = 1000;
    line[1000 - 219] = 1.0f;
    line[1000 - 218] = 1.0f;
    rig[pidx::fbDamp] = 0.0f;
    const auto flat = rig.chunkFor (v, 2);
    rig.engine->renderVoiceSamples (v, flat, 1);
    EXPECT_GT (v.feedbackDamp[0], 0.0f);
}

TEST (VoiceRender, FilterCoefficientsFollowResonanceAndCutoff)
{
    ChunkRig rig;
    rig[pidx::envAmount] = 0.0f;
    rig[pidx::keyTrack] = 0.0f;
    rig[pidx::cutoff] = 1000.0f;
    auto& v = rig.startedVoice (60);

    rig[pidx::resonance] = 1.0f;
    auto c = rig.chunkFor (v);
    EXPECT_FLOAT_EQ (c.ladderFeedback, 4.16f);
    EXPECT_NEAR (c.damping, 0.06f, 1.0e-6f);
    EXPECT_NEAR (c.cutoffHz[0], 1000.0f, 0.01f);
    EXPECT_NEAR (c.g[0], 1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * 1000.0 / 96000.0), 1.0e-6);

    rig[pidx::resonance] = 0.0f;
    rig[pidx::poles] = 0.0f; // 2 POLE
    rig[pidx::split] = 2.0f; // paths one octave either side
    c = rig.chunkFor (v);
    EXPECT_EQ (c.ladderFeedback, 0.0f);
    EXPECT_EQ (c.damping, 2.0f);
    EXPECT_NEAR (c.cutoffHz[0], 500.0f, 0.01f);
    EXPECT_NEAR (c.cutoffHz[1], 2000.0f, 0.02f);
    EXPECT_NEAR (c.g[1], std::tan (juce::MathConstants<double>::pi * 2000.0 / 96000.0), 1.0e-6);

    rig[pidx::cutoff] = 16000.0f; // path B at 32 kHz is held to 0.24 of the rate in the 2-pole form
    c = rig.chunkFor (v);
    EXPECT_NEAR (c.g[1], std::tan (juce::MathConstants<double>::pi * 0.24), 1.0e-6);
}

TEST (VoiceRender, AKeptSetUpGivesWhatAFreshOneGives)
{
    // A voice keeps the numbers of its last set-up with their inputs; after each change below
    // (applied on top of the ones before) its chunk must equal that of a copy of the voice with
    // nothing kept, to the bit. SLOP stays on, so the pitches drift every chunk.
    ChunkRig rig;
    rig.set ({ { pidx::slop, 1.0f }, { pidx::fbOn, 1.0f }, { pidx::wavesOn, 1.0f } });
    auto& v = rig.startedVoice (60, 1, 3);
    float pan = 0.0f;

    struct Step
    {
        const char* what;
        std::function<void (ChunkRig&, CoreVoice&, float&)> change;
    };

    const Step steps[] = {
        { "nothing", [] (ChunkRig&, CoreVoice&, float&) {} },
        { "FB TUNE", [] (ChunkRig& r, CoreVoice&, float&) { r[pidx::fbTune] = 7.0f; } },
        { "the comb's line length", [] (ChunkRig&, CoreVoice& voice, float&) {
             for (auto& line : voice.feedbackLine)
                 line.resize (60);
         } },
        { "DRIVE", [] (ChunkRig& r, CoreVoice&, float&) { r[pidx::filterDrive] = 0.9f; } },
        { "RESONANCE", [] (ChunkRig& r, CoreVoice&, float&) { r[pidx::resonance] = 0.7f; } },
        { "POLES", [] (ChunkRig& r, CoreVoice&, float&) { r[pidx::poles] = 0.0f; } },
        { "the pan offset", [] (ChunkRig&, CoreVoice&, float& p) { p = 0.4f; } },
        { "DETUNE", [] (ChunkRig& r, CoreVoice&, float&) { r[pidx::detune] = 0.8f; } },
        { "a higher note", [] (ChunkRig&, CoreVoice& voice, float&) { voice.note = 100; } },
        { "a note between", [] (ChunkRig&, CoreVoice& voice, float&) { voice.note = 80; } },
        { "a low note", [] (ChunkRig&, CoreVoice& voice, float&) { voice.note = 20; } },
        { "WAVE 4 far above", [] (ChunkRig& r, CoreVoice&, float&) { r[pidx::wave4Pitch] = 48.0f; } },
        { "back to the first note", [] (ChunkRig&, CoreVoice& voice, float&) { voice.note = 60; } },
    };

    const auto setUp = [&] (CoreVoice& voice) {
        const float offsets[4] = {};
        VoiceChunk chunk {}; // padding zero too, for the comparison of bytes
        rig.engine->beginVoiceChunk (voice, chunk, rig.frame.data(), offsets, 1.0f, pan, 32);
        return chunk;
    };

    for (const auto& step : steps)
    {
        step.change (rig, v, pan);

        // A few chunks on the change, so the kept numbers are those of this step's inputs.
        for (int chunk = 0; chunk < 6; ++chunk)
        {
            auto fresh = v;
            fresh.setUpMemo = {};
            const auto kept = setUp (v);
            const auto made = setUp (fresh);
            EXPECT_EQ (std::memcmp (&kept, &made, sizeof (VoiceChunk)), 0) << step.what << ", chunk " << chunk;
            EXPECT_EQ (v.pitch, fresh.pitch) << step.what;
        }
    }
}

TEST (VoiceRender, ShapesMorphFromSawToBlend)
{
    struct Case
    {
        float w;
        float expected;
    };

    // At t = 0.25 with a small increment no correction applies: saw -0.5, triangle 0, pulse 1.
    for (const auto& c : { Case { 0.0f, -0.5f }, Case { 0.5f, -0.25f }, Case { 1.0f, 0.0f }, Case { 1.5f, 0.5f },
                           Case { 2.0f, 1.0f }, Case { 3.0f, 0.31f } })
        EXPECT_NEAR (CoreEngine::polyBlepShape (0.25, 0.001, c.w, 0.5f), c.expected, 1.0e-6f) << "w " << c.w;

    // Pulse width moves the edge; the band-limiting correction smooths each wrap.
    EXPECT_NEAR (CoreEngine::polyBlepShape (0.5, 0.001, 2.0f, 0.3f), -1.0f + 0.4f, 1.0e-6f);
    EXPECT_NEAR (CoreEngine::polyBlepShape (0.0, 0.01, 0.0f, 0.5f), 0.0f, 1.0e-6f);
}

TEST (VoiceRender, SlopOffStartsAtPhaseZero)
{
    ChunkRig rig;
    rig.engine->noteOn (60, 1.0f);
    const auto& v = rig.engine->voices[0];
    EXPECT_EQ (v.phase[0], 0.0);
    EXPECT_EQ (v.phase[1], 0.0);
}

TEST (VoiceRender, WavesOffContributesNothing)
{
    EngineRig rig;
    rig.set ({ { pidx::osc1Level, 0.0f }, { pidx::osc2Level, 0.0f }, { pidx::wave3Level, 1.0f }, { pidx::wave4Level, 1.0f }, { pidx::ring, 1.0f }, { pidx::wavesOn, 0.0f } });
    rig.noteOn (60);
    EXPECT_EQ (rig.peakOver (20), 0.0f);

    rig[pidx::wavesOn] = 1.0f;
    EXPECT_GT (rig.peakOver (20), 0.01f);
}

TEST (VoiceRender, ShortReleaseEndsTheVoice)
{
    EngineRig rig;
    rig[pidx::env2Release] = 1.0f;
    rig.noteOn (60);

    for (int i = 0; i < 10; ++i)
        rig.run();

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    rig.run (off, 16);
    EXPECT_TRUE (rig.engine->voices[0].active); // about 2 ms to fall below 0.00001

    int samples = 16;

    while (rig.engine->voices[0].active && samples < 480)
    {
        rig.run (16);
        samples += 16;
    }

    EXPECT_FALSE (rig.engine->voices[0].active);
    EXPECT_GE (samples, 64);  // at least ~1.5 ms at 48 kHz
    EXPECT_LE (samples, 160); // and well before ~3.3 ms
}

TEST (VoiceRender, HighSawHasNoStrongAliasingAfterDecimation)
{
    constexpr int order = 14;
    constexpr int size = 1 << order;
    EngineRig rig (48000.0);
    rig.set ({ { pidx::slop, 0.0f }, { pidx::osc2Level, 0.0f }, { pidx::osc1Level, 1.0f }, { pidx::cutoff, 16000.0f }, { pidx::resonance, 0.0f }, { pidx::filterDrive, 0.0f }, { pidx::envAmount, 0.0f }, { pidx::env2Sustain, 1.0f }, { pidx::velocity, 0.0f }, { pidx::lane1Dest, 0.0f }, { pidx::wheelDest, 0.0f } });
    rig.noteOn (100); // 2637 Hz: harmonics up to the oversampled Nyquist and beyond

    for (int i = 0; i < 40; ++i)
        rig.run();

    std::vector<float> left, right;
    rig.render (static_cast<double> (size) / 48000.0 + 0.01, left, right);
    std::vector<float> spectrum (2 * size, 0.0f);

    for (int i = 0; i < size; ++i)
        spectrum[(size_t) i] = left[(size_t) i] * 0.5f * (1.0f - std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / size));

    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (spectrum.data());

    const auto binHz = 48000.0 / size;
    const auto f0 = 440.0 * std::pow (2.0, (100 - 69) / 12.0);
    const auto fundamental = spectrum[(size_t) std::lround (f0 / binHz)];
    float worstAlias = 0.0f;

    for (int bin = 8; bin < static_cast<int> (20000.0 / binHz); ++bin)
    {
        const auto hz = bin * binHz;
        const auto nearestHarmonic = std::round (hz / f0) * f0;

        if (std::abs (hz - nearestHarmonic) > 6.0 * binHz)
            worstAlias = std::max (worstAlias, spectrum[(size_t) bin]);
    }

    const auto aliasDb = juce::Decibels::gainToDecibels (worstAlias / fundamental);
    EXPECT_LT (aliasDb, -50.0f) << "strongest alias " << aliasDb << " dB below the fundamental";
}

} // namespace vyra::test
