// The winds as the processor drives them: notes through processBlock, the rows the winds play,
// rack programs reaching them and being freed, and the display hand-over.
#include "processor/ProcessorFixture.h"
#include "processor/TestPlayHead.h"

#include "params/ModDestinations.h"
#include "params/ParamTable.h"
#include "processor/state/StatePacking.h"
#include "rack/RackProgram.h"
#include "rackmodel/StartingPatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace vyra;
namespace wind = pidx::wind;

namespace
{
juce::MidiBuffer noteOn (int note, int velocity = 100, int position = 0)
{
    juce::MidiBuffer m;
    m.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), position);
    return m;
}

juce::MidiBuffer noteOff (int note, int position = 0)
{
    juce::MidiBuffer m;
    m.addEvent (juce::MidiMessage::noteOff (1, note), position);
    return m;
}

struct Sound
{
    float peak = 0.0f;
    double sumSquares = 0.0;
    long samples = 0;
    bool finite = true;

    void add (const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
            {
                const float s = b.getSample (ch, i);
                finite = finite && std::isfinite (s);
                peak = std::max (peak, std::abs (s));
                sumSquares += (double) s * s;
                ++samples;
            }
    }

    double rms() const { return samples > 0 ? std::sqrt (sumSquares / (double) samples) : 0.0; }
};

struct FixedPlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};
} // namespace

class WindsDriveTest : public ProcessorTest
{
protected:
    /** Plays `blocks` blocks of `samples` with `first` in the first, and returns what was heard. */
    Sound listen (int blocks, juce::MidiBuffer first = {}, int samples = 512)
    {
        Sound sound;
        for (int b = 0; b < blocks; ++b)
            sound.add (play (b == 0 ? first : juce::MidiBuffer(), samples));
        return sound;
    }

    /** THE TALVEN off and NORTE on (a fresh sound has every wind off). */
    void norteAlone()
    {
        setPlain (pidx::talvenOn, 0.0f);
        setPlain (pidx::windRow (0, wind::on), 1.0f);
    }

    vyra::WindsDisplay display()
    {
        vyra::WindsDisplay d;
        processor->copyWindsDisplay (d);
        return d;
    }

    float windsOutPeak() const
    {
        float p = 0.0f;
        for (size_t i = 0; i < processor->windsOut.left.size(); ++i)
            p = std::max ({ p, std::abs (processor->windsOut.left[i]), std::abs (processor->windsOut.right[i]) });
        return p;
    }
};

//==============================================================================
TEST_F (WindsDriveTest, AFreshProcessorHasItsRackCompiledForTheWinds)
{
    auto& p = *processor;
    const std::vector<int> lanes { 436, 437, 429, 414, 415, 484, 485, 477, 462, 463,
                                   532, 533, 525, 510, 511, 580, 581, 573, 558, 559 };
    EXPECT_EQ (p.windLaneTargets, lanes);
    EXPECT_EQ (p.winds.programs.size(), 1);
    EXPECT_NE (p.winds.programs.pending(), nullptr);
    EXPECT_EQ (p.winds.liveProgram(), nullptr); // taken at the first sub-block

    play ({});
    ASSERT_NE (p.winds.liveProgram(), nullptr);
    for (int w = 0; w < 4; ++w)
        EXPECT_EQ (p.winds.liveProgram()->layers[(size_t) w].stepCount, 9) << w;
}

TEST_F (WindsDriveTest, NorteSoundsItsStartingPatchAndStopsAfterRelease)
{
    norteAlone();
    const auto silence = listen (4);
    EXPECT_EQ (silence.peak, 0.0f);

    const auto held = listen (20, noteOn (60));
    EXPECT_TRUE (held.finite);
    EXPECT_GT (held.rms(), 0.01);
    EXPECT_LE (held.peak, 1.0f);
    EXPECT_GT (processor->winds.activeVoices (0), 0);
    EXPECT_GT (windsOutPeak(), 0.01f);

    const auto released = listen (200, noteOff (60)); // about two seconds
    EXPECT_TRUE (released.finite);
    EXPECT_EQ (processor->winds.activeVoices (0), 0);
    EXPECT_LT (windsOutPeak(), 1.0e-4f);
}

TEST_F (WindsDriveTest, PreparingAgainSilencesTheWinds)
{
    norteAlone();
    listen (4, noteOn (60));
    ASSERT_GT (processor->winds.activeVoices (0), 0);

    processor->prepareToPlay (4000.0, 256);
    EXPECT_EQ (processor->winds.activeVoices (0), 0);
    EXPECT_EQ (processor->winds.rate, 8000.0);
    EXPECT_FALSE (processor->winds.keyDown[60]);
    listen (1, {}, 256);
    EXPECT_EQ (windsOutPeak(), 0.0f);
}

TEST_F (WindsDriveTest, EachWindTakesTheNotesOfItsSwitchAndKeyRange)
{
    const struct
    {
        bool norteOn;
        int norteLow, norteHigh;
        bool surOn;
        int surLow, surHigh;
        int note;
        bool norteSounds, surSounds;
    } cases[] = {
        { true, 60, 72, true, 0, 59, 59, false, true },
        { true, 60, 72, true, 0, 59, 60, true, false },
        { true, 60, 72, true, 0, 59, 72, true, false },
        { true, 60, 72, true, 0, 59, 73, false, false },
        { true, 0, 127, true, 0, 127, 64, true, true },
        { false, 0, 127, true, 0, 127, 64, false, true },
        { false, 0, 127, false, 0, 127, 64, false, false },
    };
    for (const auto& c : cases)
    {
        setPlain (pidx::windRow (0, wind::on), c.norteOn ? 1.0f : 0.0f);
        setPlain (pidx::windRow (0, wind::keyLow), (float) c.norteLow);
        setPlain (pidx::windRow (0, wind::keyHigh), (float) c.norteHigh);
        setPlain (pidx::windRow (1, wind::on), c.surOn ? 1.0f : 0.0f);
        setPlain (pidx::windRow (1, wind::keyLow), (float) c.surLow);
        setPlain (pidx::windRow (1, wind::keyHigh), (float) c.surHigh);
        processor->prepareToPlay (48000.0, 512);
        prepared = true;

        play (noteOn (c.note), 64);
        EXPECT_EQ (processor->winds.activeVoices (0) > 0, c.norteSounds) << "note " << c.note;
        EXPECT_EQ (processor->winds.activeVoices (1) > 0, c.surSounds) << "note " << c.note;
        EXPECT_EQ (processor->winds.activeVoices (2) + processor->winds.activeVoices (3), 0);
    }
}

TEST_F (WindsDriveTest, BothEnginesSoundTogetherAsTheirSum)
{
    // The output chain after the winds join is linear while nothing reaches the final clip, so
    // the two engines together are the sum of each alone.
    auto render = [] (bool talven, bool norte) {
        VyraCorvessaProcessor p;
        auto set = [&p] (int index, float value) {
            p.parameters[(size_t) index]->setValueNotifyingHost (p.parameters[(size_t) index]->convertTo0to1 (value));
        };
        set (pidx::talvenOn, talven ? 1.0f : 0.0f);
        set (pidx::windRow (0, wind::on), norte ? 1.0f : 0.0f);
        p.prepareToPlay (48000.0, 512);

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, 512);
        for (int b = 0; b < 12; ++b)
        {
            buffer.clear();
            auto midi = b == 0 ? noteOn (57, 70, 5) : juce::MidiBuffer();
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + 512);
        }
        return out;
    };

    const auto talven = render (true, false), norte = render (false, true), both = render (true, true);
    double talvenEnergy = 0.0, norteEnergy = 0.0, worst = 0.0;
    float peak = 0.0f;
    for (size_t i = 0; i < both.size(); ++i)
    {
        talvenEnergy += (double) talven[i] * talven[i];
        norteEnergy += (double) norte[i] * norte[i];
        worst = std::max (worst, (double) std::abs (both[i] - talven[i] - norte[i]));
        peak = std::max (peak, std::abs (both[i]));
    }
    ASSERT_LT (peak, 0.9f);
    EXPECT_GT (talvenEnergy, 1.0);
    EXPECT_GT (norteEnergy, 1.0);
    EXPECT_LT (worst, 1.0e-4);
}

TEST_F (WindsDriveTest, ARackRestoredFromStatePlays)
{
    // Saved: NORTE with an empty floor, SUR with its starting patch, both on, THE TALVEN off.
    VyraCorvessaProcessor source;
    auto rack = tessarin::resetWindPatches();
    rack.patches[0] = tessarin::Patch {};
    source.setRack (rack);
    for (const auto& [index, value] : {
             std::pair { (int) pidx::talvenOn, 0.0f },
             { pidx::windRow (0, wind::on), 1.0f },
             { pidx::windRow (1, wind::on), 1.0f },
         })
        source.parameters[(size_t) index]->setValueNotifyingHost (source.parameters[(size_t) index]->convertTo0to1 (value));
    juce::MemoryBlock state;
    source.getStateInformation (state);

    processor->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_EQ (processor->rack, rack);

    const auto both = listen (8, noteOn (60));
    EXPECT_GT (both.rms(), 0.01);
    const auto d = display();
    EXPECT_EQ (d.stepCounts[0], 0);
    EXPECT_EQ (d.stepCounts[1], 9);

    listen (200, noteOff (60));
    setPlain (pidx::windRow (1, wind::on), 0.0f); // NORTE alone plays its empty floor
    listen (1, noteOn (62));
    EXPECT_GT (processor->winds.activeVoices (0), 0);
    EXPECT_LT (windsOutPeak(), 1.0e-6f);
}

TEST_F (WindsDriveTest, TheWindsBusHasNoEffectsOrOutputStageOfItsOwn)
{
    using vyra::windSharedRowBase;
    const struct
    {
        int param;
        float value;
        int row;
        float rowValue;
    } rows[] = {
        { pidx::echoOn, 1.0f, windSharedRowBase + 2, 0.0f },
        { pidx::spaceOn, 1.0f, windSharedRowBase + 7, 0.0f },
        { pidx::width, 2.0f, windSharedRowBase + 12, 1.0f },
        { pidx::output, -12.0f, windSharedRowBase + 13, 0.0f },
        { pidx::vaivenOn, 1.0f, windSharedRowBase + 15, 0.0f },
        // The other shared rows pass through as they are.
        { pidx::hold, 1.0f, windSharedRowBase, 1.0f },
        { pidx::tempo, 97.0f, windSharedRowBase + 1, 97.0f },
        { pidx::echoType, 2.0f, windSharedRowBase + 3, 2.0f },
        { pidx::spaceLevel, 0.7f, windSharedRowBase + 11, 0.7f },
        { pidx::mixLock, 1.0f, windSharedRowBase + 14, 1.0f },
        { pidx::windRow (3, wind::cutoff), 700.0f, 3 * 48 + wind::cutoff, 700.0f },
    };

    norteAlone();
    for (const auto& r : rows)
        setPlain (r.param, r.value);
    play ({});
    for (const auto& r : rows)
        EXPECT_FLOAT_EQ (processor->windRows[(size_t) r.row], r.rowValue) << "row " << r.row;

    // Whatever ECHO, SPACE, WIDTH and OUT say, the winds' bus is the one of a processor whose
    // main effects are at their defaults.
    for (size_t n = 5; n < std::size (rows); ++n)
        setPlain (rows[n].param, paramTable()[(size_t) rows[n].param].defaultValue);
    VyraCorvessaProcessor plainMix;
    plainMix.parameters[pidx::talvenOn]->setValueNotifyingHost (0.0f);
    plainMix.parameters[(size_t) pidx::windRow (0, wind::on)]->setValueNotifyingHost (1.0f);
    plainMix.prepareToPlay (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);

    for (int b = 0; b < 20; ++b)
    {
        auto midi = b == 0 ? noteOn (60) : juce::MidiBuffer();
        auto again = midi;
        play (midi, 64);
        juce::AudioBuffer<float> buffer (2, 64);
        plainMix.processBlock (buffer, again);
        ASSERT_EQ (processor->windsOut.left, plainMix.windsOut.left) << "sub-block " << b;
        ASSERT_EQ (processor->windsOut.right, plainMix.windsOut.right) << "sub-block " << b;
    }
    EXPECT_GT (windsOutPeak(), 0.01f);
}

TEST_F (WindsDriveTest, LaneOffsetsReachTheWindRowsOneSubBlockLater)
{
    // Lane 1 drives NORTE's CUTOFF while THE TALVEN holds a note (its lanes run then).
    const int target = pidx::windRow (0, wind::cutoff);
    const auto& destinations = laneDestinations();
    const auto found = std::find_if (destinations.begin(), destinations.end(),
                                     [&] (const LaneDestination& d) { return d.kind == LaneDestKind::parameter && d.index == target; });
    ASSERT_NE (found, destinations.end());
    setPlain (pidx::seqOn, 1.0f);
    setPlain (pidx::laneRow (1, pidx::lane::dest), (float) (found - destinations.begin()));
    setPlain (pidx::laneRow (1, pidx::lane::amount), -0.8f);
    setPlain (pidx::laneRow (1, pidx::lane::rate), 0.0f); // 1/16: the steps change often
    setPlain (target, 2000.0f);
    const float base = plain (target);

    int moved = 0, changed = 0;
    for (int b = 0; b < 60; ++b)
    {
        const float offset = processor->engine.modulationOffset[target]; // left by the sub-block before
        play (b == 0 ? noteOn (60) : juce::MidiBuffer(), 64);

        const float expected = fromNormalised (target, std::clamp (toNormalised (target, base) + offset, 0.0f, 1.0f));
        ASSERT_FLOAT_EQ (processor->windRows[(size_t) (target - pidx::firstWindRow)], offset != 0.0f ? expected : base) << "block " << b;
        EXPECT_EQ (processor->heardValues[(size_t) target].load(), processor->windRows[(size_t) (target - pidx::firstWindRow)]);
        moved += offset != 0.0f ? 1 : 0;
        changed += processor->engine.modulationOffset[target] != offset ? 1 : 0;
    }
    EXPECT_GT (moved, 10);
    EXPECT_GT (changed, 2); // so the offset of the same sub-block would have been caught
    EXPECT_EQ (processor->windRows[(size_t) (pidx::windRow (1, wind::cutoff) - pidx::firstWindRow)],
               plain (pidx::windRow (1, wind::cutoff))); // SUR is not driven
}

TEST_F (WindsDriveTest, TheTimerFreesRetiredProgramsKeepingTheOneInUseAndTheNewest)
{
    auto& programs = processor->winds.programs;
    norteAlone();
    play (noteOn (60));
    const auto* first = processor->winds.liveProgram();
    ASSERT_NE (first, nullptr);

    processor->compileRack();
    processor->compileRack();
    const auto* newest = programs.pending();
    EXPECT_EQ (programs.size(), 2); // the middle one never played: freed by the second publish

    processor->timerCallback();
    EXPECT_EQ (programs.size(), 2); // the first still plays, the newest waits
    EXPECT_EQ (processor->winds.liveProgram(), first);

    const auto heard = listen (2);
    EXPECT_EQ (processor->winds.liveProgram(), newest);
    EXPECT_GT (processor->winds.activeVoices (0), 0); // the held note plays on through the new program
    EXPECT_GT (heard.rms(), 0.01);
    EXPECT_EQ (programs.size(), 2); // the audio thread frees nothing

    processor->timerCallback();
    EXPECT_EQ (programs.size(), 1);
    EXPECT_EQ (programs.pending(), newest);
    EXPECT_GT (listen (1).rms(), 0.01);
}

TEST_F (WindsDriveTest, TheDisplayShowsTheWindsAndSkipsAnUpdateWhileItsLockIsBusy)
{
    norteAlone();
    play (noteOn (64, 127));
    auto d = display();
    EXPECT_EQ (d.noteEvents, 1u);
    EXPECT_GT (d.voices[0], 0);
    EXPECT_EQ (d.voices[1], 0);
    EXPECT_EQ (d.held[0], 0); // POLY keeps no held-key list
    EXPECT_EQ (d.stepCounts, (std::array<int, 4> { 9, 9, 9, 9 }));
    auto ids = d.moduleIds[0];
    std::sort (ids.begin(), ids.begin() + 9);
    for (int s = 0; s < 9; ++s)
        EXPECT_EQ (ids[(size_t) s], s + 1);
    EXPECT_TRUE (std::any_of (d.stepOutputs[0].begin(), d.stepOutputs[0].begin() + 9, [] (float v) { return v != 0.0f; }));
    EXPECT_TRUE (std::all_of (d.stepOutputs[1].begin(), d.stepOutputs[1].end(), [] (float v) { return v == 0.0f; }));
    EXPECT_GT (d.peak, 0.0f);
    EXPECT_GT (d.level[0], 0.0f);
    EXPECT_EQ (d.level[1], 0.0f);
    EXPECT_EQ (d.bpm, 120.0);
    EXPECT_FALSE (d.hold);
    EXPECT_EQ (d.morph[1], 1.0f); // MORPH 2 is VELOCITY by default: the newest voice's
    EXPECT_EQ (d.scope.back(), 0.5f * (processor->windsOut.left[63] + processor->windsOut.right[63]));

    {
        const juce::SpinLock::ScopedLockType busy (processor->windsDisplay.lock());
        play (noteOn (67));
    }
    EXPECT_EQ (display().noteEvents, 1u); // left as it was while the lock was busy
    play ({});
    EXPECT_EQ (display().noteEvents, 2u);
}

TEST_F (WindsDriveTest, TheDisplayShowsMorphSourcesWithoutAVoice)
{
    norteAlone();
    const struct
    {
        int source; // MORPH n SOURCE choice
        float shown;
    } cases[] = { { 0, 64.0f / 127.0f }, { 1, 0.0f }, { 2, 0.0f }, { 3, 1.0f }, { 4, 0.25f }, { 5, 0.0f }, { 6, 0.0f }, { 7, 1.0f } };
    for (int g = 0; g < 8; ++g)
        setPlain (pidx::morphSource (g + 1), (float) cases[g].source);
    setPlain (pidx::macro1, 0.25f);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
    play (midi);

    const auto d = display();
    for (int g = 0; g < 8; ++g)
        EXPECT_FLOAT_EQ (d.morph[(size_t) g], cases[g].shown) << "MORPH " << g + 1;
}

TEST_F (WindsDriveTest, TheWindsFollowTheSongOnlyWhileAHostPlaysIt)
{
    FixedPlayHead head;
    processor->setPlayHead (&head);
    auto at = [] (bool playing, juce::Optional<double> ppq) {
        juce::AudioPlayHead::PositionInfo p;
        p.setBpm (90.0);
        p.setPpqPosition (ppq);
        p.setIsPlaying (playing);
        return p;
    };
    const double perSample = 90.0 / 60.0 / 48000.0;

    const struct
    {
        const char* what;
        bool playing;
        juce::Optional<double> ppq;
        bool follows;
    } cases[] = {
        { "playing", true, 10.0, true },
        { "stopped", false, 10.0, false },
        { "playing without a position", true, {}, false },
        // A position a step cannot move (not a number, infinite, or beyond any song) would
        // make the arpeggiators play at every step: the winds keep their own clock instead.
        { "playing at a position that is not a number", true, std::numeric_limits<double>::quiet_NaN(), false },
        { "playing at an infinite position", true, -std::numeric_limits<double>::infinity(), false },
        { "playing at a position beyond any song", true, 1.0e300, false },
        { "playing at a position before the song starts", true, -2.5, true },
    };
    for (const auto& c : cases)
    {
        head.position = at (c.playing, c.ppq);
        processor->winds.songBeat = 3.0;
        play ({}, 100);
        const double start = c.follows ? *c.ppq : 3.0;
        EXPECT_NEAR (processor->winds.songBeat, start + 100 * perSample, 1.0e-9) << c.what;
        EXPECT_DOUBLE_EQ (processor->winds.beatsPerSample, perSample) << c.what;
    }
    processor->setPlayHead (nullptr);
}

TEST_F (WindsDriveTest, AnArpeggiatorKeepsItsPaceOnceAHostTempoOfNonsensePasses)
{
    // A host that plays without a song position leaves the winds on their own clock, moved by
    // its tempo alone. One block at a tempo of nonsense must not run that clock where a step no
    // longer moves it: the arpeggiator would then play a note at every 16-sample step for good.
    FixedPlayHead head;
    processor->setPlayHead (&head);
    auto withTempo = [] (double bpm) {
        juce::AudioPlayHead::PositionInfo p;
        p.setBpm (bpm);
        p.setIsPlaying (true);
        return p;
    };
    norteAlone();
    setPlain (pidx::windRow (0, wind::arpOn), 1.0f);
    setPlain (pidx::windRow (0, wind::arpRate), 3.0f); // a quarter of a beat
    head.position = withTempo (120.0);
    juce::MidiBuffer chord;
    for (int note : { 60, 64, 67 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    play (chord, 512);

    head.position = withTempo (1.0e300);
    play ({}, 512);
    head.position = withTempo (120.0);
    play ({}, 64);

    const auto stepsBefore = processor->winds.winds[0].arpStep;
    listen (94); // one second at 120 BPM: two beats, eight steps
    EXPECT_NEAR (processor->winds.winds[0].arpStep - stepsBefore, 8, 1);
    processor->setPlayHead (nullptr);
}

TEST_F (WindsDriveTest, AnArpeggiatorKeepsPlayingWhereTheHostLoopsOrLocates)
{
    // A host loops one bar, or the player moves the song position while it plays: the
    // arpeggiator goes on at its pace from the new place, neither waiting for a step scheduled
    // past the loop's end (it never comes) nor racing through the steps it skipped.
    TestPlayHead head;
    head.playing = true;
    processor->setPlayHead (&head);
    norteAlone();
    setPlain (pidx::windRow (0, wind::arpOn), 1.0f);
    setPlain (pidx::windRow (0, wind::arpRate), 3.0f); // a quarter of a beat

    const int block = 500; // at 120 BPM and 48 kHz, a block is 1/48 of a beat
    auto run = [&] (double loopBeats, double jumpAt, double jumpBy, int blocks) {
        head.ppq = 0.0;
        juce::MidiBuffer chord;
        for (int note : { 60, 64, 67 })
            chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        play (chord, block);
        const auto first = processor->winds.winds[0].arpStep;
        bool jumped = false;
        for (int b = 1; b < blocks; ++b)
        {
            head.ppq += block * 2.0 / 48000.0;
            if (head.ppq >= loopBeats - 1.0e-9)
                head.ppq -= loopBeats;
            if (! jumped && head.ppq >= jumpAt)
            {
                head.ppq += jumpBy;
                jumped = true;
            }
            play ({}, block);
        }
        juce::MidiBuffer letGo;
        for (int note : { 60, 64, 67 })
            letGo.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        play (letGo, block);
        play ({}, block);
        return processor->winds.winds[0].arpStep - first;
    };

    const int blocks = 48 * 12; // twelve beats: 48 steps
    struct Case
    {
        const char* what;
        double loopBeats, jumpAt, jumpBy;
    };
    const Case cases[] = {
        { "a one-beat loop", 1.0, 1.0e9, 0.0 },
        { "a one-bar loop", 4.0, 1.0e9, 0.0 },
        { "located three beats back", 1.0e9, 6.0, -3.0 },
        { "located three beats on", 1.0e9, 6.0, 3.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (run (c.loopBeats, c.jumpAt, c.jumpBy, blocks), 48, 2) << c.what;
    processor->setPlayHead (nullptr);
}
