// The work a silent instrument's callback leaves out must change nothing: a processor that skips it
// and one that does all of it, playing the same sounds, notes and long silences, give the same
// output bit for bit, publish the same values and show the editor the same displays, block by block.
#include "processor/VyraCorvessaProcessor.h"
#include "processor/TestHome.h"
#include "processor/TestPlayHead.h"

#include "common/SeriesLength.h"
#include "engine/EngineSnapshot.h"
#include "params/ModDestinations.h"
#include "params/ParamIndex.h"
#include "processor/audio/WindsDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

using namespace vyra;
namespace wind = pidx::wind;

namespace
{
/** The first lane (and WHEEL) destination that moves a parameter at or after `first`. */
float destinationFrom (int first)
{
    const auto& destinations = laneDestinations();

    for (size_t d = 0; d < destinations.size(); ++d)
        if (destinations[d].kind == LaneDestKind::parameter && destinations[d].index >= first)
            return (float) d;

    ADD_FAILURE() << "no destination moves parameter " << first << " or after";
    return 0.0f;
}

struct Scenario
{
    std::string name;
    std::vector<std::pair<int, float>> settings; // plain values
    int channels = 2;
    int blockSize = 512;
    bool hostPlays = false;
    double silentSeconds = 6.0;
    bool restsInSilence = true;                   // the chain's skipped stages reach rest within the silence
    std::vector<std::pair<int, float>> atSilence; // settings moved as the chord is let go ...
    std::vector<juce::MidiMessage> midiAtSilence; // ... and MIDI sent with the note-offs
    bool spaceRests = false;                      // SPACE is where its loop is left out once the settings moved at rest
    bool tapsRests = false;                       // TAPS's tail dies away to where its loop is left out
    std::vector<std::pair<int, float>> atRest;    // settings moved once the silence is over, for a second of it more
    double bpmAtRest = 0.0;                       // the host's tempo from then on (0: unchanged)
    float tapsToneAtRest = 0.0f;                  // put into TAPS's tone filter then (0: left alone)
};

/** A scenario of the fresh sound with `settings`, the other fields at their defaults. */
Scenario named (std::string name, std::vector<std::pair<int, float>> settings)
{
    Scenario s;
    s.name = std::move (name);
    s.settings = std::move (settings);
    return s;
}

/** Notes, silence and notes through SPACE of one type, a long tail. */
Scenario spaceScenario (int type, bool rests = false)
{
    static const char* const names[] = { "HALL", "ROOM", "PLATE", "SPRING", "SHIMMER", "CLOUD" };
    auto s = named (std::string ("SPACE ") + names[type] + ", SIZE and its level moved at rest",
                    { { pidx::windRow (0, wind::on), 1.0f },
                      { pidx::spaceOn, 1.0f },
                      { pidx::spaceType, (float) type },
                      { pidx::spaceDecay, 4.0f },
                      { pidx::spaceLevel, 1.0f } });
    s.restsInSilence = false;
    s.spaceRests = rests;
    s.atRest = { { pidx::spaceSize, 0.9f }, { pidx::spaceLevel, 0.4f } };
    return s;
}

std::vector<Scenario> scenarios()
{
    const std::pair<int, float> norteOn { pidx::windRow (0, wind::on), 1.0f };
    const auto cc = [] (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); };

    std::vector<Scenario> list;
    list.push_back (named ("the fresh sound with NORTE on", { norteOn }));

    auto tails = named ("a long SPACE and a fed-back ECHO",
                        { norteOn, { pidx::spaceOn, 1.0f }, { pidx::spaceDecay, 30.0f }, { pidx::spaceLevel, 1.0f }, { pidx::echoOn, 1.0f }, { pidx::echoFeedback, 0.9f }, { pidx::echoLevel, 1.0f } });
    tails.silentSeconds = 4.0;
    tails.restsInSilence = false;
    list.push_back (tails);

    // HIGH PASS's states stop at a few 1e-37 after a note, where flushing to zero stalls their
    // decay; its tail ends at +0 on silence, and the chain behind it comes to rest.
    auto highPass = named ("HIGH PASS on, one channel, 100-sample blocks", { norteOn, { pidx::highPass, 300.0f } });
    highPass.channels = 1;
    highPass.blockSize = 100;
    list.push_back (highPass);

    auto moved = named ("a lane on a wind, LFOs, WHEEL, and OUT, THE TALVEN's level and CUTOFF moved as the chord ends",
                        { norteOn, { pidx::laneRow (1, pidx::lane::dest), destinationFrom (pidx::firstWindRow) }, { pidx::laneRow (1, pidx::lane::amount), 0.8f }, { pidx::lfoRow (1, pidx::lfo::on), 1.0f }, { pidx::lfoRow (1, pidx::lfo::depth), 0.7f }, { pidx::output, -7.0f }, { pidx::talvenLevel, 0.35f }, { pidx::wheelDest, destinationFrom (pidx::cutoff) }, { pidx::wheelAmount, 0.5f } });
    moved.atSilence = { { pidx::output, -1.0f }, { pidx::talvenLevel, 0.9f }, { pidx::cutoff, 5000.0f } };
    moved.midiAtSilence = { cc (1, 90) };
    list.push_back (moved);

    auto hostPlays = named ("the host playing, THE TALVEN off", { norteOn, { pidx::talvenOn, 0.0f } });
    hostPlays.hostPlays = true;
    list.push_back (hostPlays);
    return list;
}

/** SPACE of every type, ECHO, and TAPS with the host playing: the tails die away (or stall short of
    rest, where the stage must keep looping), then settings move at rest and a note comes. */
std::vector<Scenario> effectScenarios()
{
    std::vector<Scenario> result;

    // After a note SPRING's and SHIMMER's states stall short of zero, as the damping states of the
    // others can (a few 1e-38 from zero), and ROOM's and CLOUD's tails can leave -0 in their lines:
    // their loops keep running until the tail ends within the floor, which this silence does not
    // reach, and must not be left out.
    for (int type = 0; type < 6; ++type)
        result.push_back (spaceScenario (type));

    // A new type starts from +0, where the loop is left out at once.
    auto moved = spaceScenario (0, true);
    moved.name = "SPACE HALL moved to ROOM at rest, which starts it from +0";
    moved.atRest = { { pidx::spaceType, 1.0f } };
    result.push_back (moved);

    auto echo = named ("ECHO fed back, TAPE, its time moved at rest",
                       { { pidx::windRow (0, wind::on), 1.0f }, { pidx::echoOn, 1.0f }, { pidx::echoFeedback, 0.9f }, { pidx::echoLevel, 1.0f } });
    echo.restsInSilence = false;
    echo.atRest = { { pidx::echoTime, 3.0f }, { pidx::echoFeedback, 0.3f } };
    result.push_back (echo);

    // TAPS's 8-second lines take 8 seconds of +0 after the tail has died away; its tone filter
    // stalls a few 1e-38 from zero.
    auto taps = named ("TAPS fed back with the host playing, its times, feedback, tone and tempo moved at rest",
                       { { pidx::windRow (0, wind::on), 1.0f }, { pidx::tapsOn, 1.0f }, { pidx::tap3Time, 0.0f }, { pidx::tapsFeedback, 0.05f }, { pidx::tap3Level, 1.0f } });
    taps.hostPlays = true;
    taps.silentSeconds = 20.0;
    taps.tapsRests = true;
    taps.atRest = { { pidx::tap1Time, 2.0f }, { pidx::tap3Time, 5.0f }, { pidx::tapsFeedback, 0.8f }, { pidx::tapsTone, 900.0f } };
    taps.bpmAtRest = 97.0;
    taps.tapsToneAtRest = 3.0e-38f; // stalled at TAPS TONE 900 Hz, but fed back at 0.8 it reaches the lines
    result.push_back (taps);

    // Without feedback the tone filter stalls a few 1e-38 from zero for good, and TAPS still rests.
    auto unfed = taps;
    unfed.name = "TAPS without feedback, its tone filter stalled, TAPS TONE moved at rest";
    unfed.settings[3].second = 0.0f;
    unfed.atRest = { { pidx::tapsTone, 2000.0f } };
    unfed.bpmAtRest = 0.0;
    unfed.tapsToneAtRest = 0.25f;
    result.push_back (unfed);

    return result;
}

/** One processor of the pair, with what the editor would read of it. */
struct Side
{
    explicit Side (bool skipping)
    {
        processor = std::make_unique<VyraCorvessaProcessor>();
        processor->setIdleWorkSkipped (skipping);
    }

    void set (int index, float plain)
    {
        auto& p = *processor->parameters[(size_t) index];
        p.setValueNotifyingHost (p.convertTo0to1 (plain));
    }

    std::unique_ptr<VyraCorvessaProcessor> processor;
    juce::AudioBuffer<float> buffer;
    EngineSnapshot snapshot;
    WindsDisplay winds;
};

/** Everything the pair's last block left for the listener, the host and the editor, alike. */
void expectAlike (Side& a, Side& b, const std::string& where)
{
    SCOPED_TRACE (where);
    const auto& x = a.buffer;
    const auto& y = b.buffer;

    for (int ch = 0; ch < x.getNumChannels(); ++ch)
        ASSERT_EQ (0, std::memcmp (x.getReadPointer (ch), y.getReadPointer (ch), sizeof (float) * (size_t) x.getNumSamples()))
            << "channel " << ch;

    for (int i = 0; i < pidx::numParams; ++i)
        ASSERT_EQ (a.processor->heardValues[(size_t) i].load(), b.processor->heardValues[(size_t) i].load()) << "value " << i;

    a.processor->engine.fillSnapshot (a.snapshot);
    b.processor->engine.fillSnapshot (b.snapshot);
    const auto& s = a.snapshot;
    const auto& t = b.snapshot;
    ASSERT_EQ (0, std::memcmp (s.scope, t.scope, sizeof (s.scope)));
    ASSERT_EQ (0, std::memcmp (s.laneStep, t.laneStep, sizeof (s.laneStep)));
    ASSERT_EQ (0, std::memcmp (s.laneMutation, t.laneMutation, sizeof (s.laneMutation)));
    ASSERT_EQ (0, std::memcmp (s.laneValue, t.laneValue, sizeof (s.laneValue)));
    ASSERT_EQ (0, std::memcmp (s.laneFlash, t.laneFlash, sizeof (s.laneFlash)));
    ASSERT_EQ (s.outputPeak, t.outputPeak);
    ASSERT_EQ (s.talvenPeak, t.talvenPeak);
    ASSERT_EQ (s.heatGlow, t.heatGlow);
    ASSERT_EQ (s.soundingVoices, t.soundingVoices);
    ASSERT_EQ (s.gatedVoices, t.gatedVoices);
    ASSERT_EQ (s.lanesRunning, t.lanesRunning);

    a.processor->copyWindsDisplay (a.winds);
    b.processor->copyWindsDisplay (b.winds);
    const auto& v = a.winds;
    const auto& w = b.winds;
    ASSERT_EQ (0, std::memcmp (v.scope.data(), w.scope.data(), sizeof (v.scope)));
    ASSERT_EQ (v.voices, w.voices);
    ASSERT_EQ (v.held, w.held);
    ASSERT_EQ (v.level, w.level);
    ASSERT_EQ (v.morph, w.morph);
    ASSERT_EQ (v.stepOutputs, w.stepOutputs);
    ASSERT_EQ (v.peak, w.peak);

    // The states that carry on into the next sound.
    const auto& e = a.processor->engine;
    const auto& f = b.processor->engine;
    ASSERT_EQ (0, std::memcmp (e.highPass.left, f.highPass.left, sizeof (e.highPass.left)));
    ASSERT_EQ (0, std::memcmp (e.highPass.right, f.highPass.right, sizeof (e.highPass.right)));
    ASSERT_EQ (0, std::memcmp (&e.out.dcBlock, &f.out.dcBlock, sizeof (e.out.dcBlock)));
    ASSERT_EQ (e.out.gain, f.out.gain);
    ASSERT_EQ (e.talven.gain, f.talven.gain);
    ASSERT_EQ (0, std::memcmp (e.modulationOffset, f.modulationOffset, sizeof (e.modulationOffset)));
    ASSERT_EQ (0, std::memcmp (a.processor->windRows.data(), b.processor->windRows.data(), sizeof (a.processor->windRows)));
    ASSERT_EQ (0, std::memcmp (&a.processor->windsBus.dcBlock, &b.processor->windsBus.dcBlock, sizeof (a.processor->windsBus.dcBlock)));
    ASSERT_EQ (0, std::memcmp (a.processor->windsBus.scope.data(), b.processor->windsBus.scope.data(), sizeof (a.processor->windsBus.scope)));
}

/** The states of SPACE, ECHO and TAPS that carry on into the next sound; their lines only when
    asked, as comparing 3 MB a block would take long. */
void expectEffectsAlike (const CoreEngine& e, const CoreEngine& f, bool withLines)
{
    const auto& x = e.space.effect;
    const auto& y = f.space.effect;
    ASSERT_EQ (x.preDelayWrite, y.preDelayWrite);
    ASSERT_EQ (x.diffuserWrite, y.diffuserWrite);
    ASSERT_EQ (x.tankWrite, y.tankWrite);
    ASSERT_EQ (0, std::memcmp (x.tankDamp.data(), y.tankDamp.data(), sizeof (x.tankDamp)));
    ASSERT_EQ (x.lfoPhase, y.lfoPhase);
    ASSERT_EQ (std::bit_cast<std::uint32_t> (x.sizeSmoothed), std::bit_cast<std::uint32_t> (y.sizeSmoothed));
    ASSERT_EQ (std::bit_cast<std::uint32_t> (x.lastMid), std::bit_cast<std::uint32_t> (y.lastMid));
    ASSERT_EQ (std::bit_cast<std::uint32_t> (x.shimmerOut), std::bit_cast<std::uint32_t> (y.shimmerOut));
    ASSERT_EQ (x.zeroWriteRun, y.zeroWriteRun);
    ASSERT_EQ (x.lastType, y.lastType);

    const auto& p = e.taps;
    const auto& q = f.taps;
    ASSERT_EQ (p.write, q.write);
    ASSERT_EQ (0, std::memcmp (p.delay, q.delay, sizeof (p.delay)));
    ASSERT_EQ (0, std::memcmp (p.toneState, q.toneState, sizeof (p.toneState)));
    ASSERT_EQ (p.zeroWriteRun, q.zeroWriteRun);

    ASSERT_EQ (e.echo.effect.writePosition, f.echo.effect.writePosition);
    ASSERT_EQ (e.echo.effect.smoothedDelay, f.echo.effect.smoothedDelay);

    if (! withLines)
        return;

    const auto sameLine = [] (const std::vector<float>& a, const std::vector<float>& b) {
        return a.size() == b.size() && std::memcmp (a.data(), b.data(), sizeof (float) * a.size()) == 0;
    };

    ASSERT_TRUE (sameLine (x.preDelayLine, y.preDelayLine));
    ASSERT_TRUE (sameLine (x.shimmerLine, y.shimmerLine));

    for (size_t d = 0; d < x.diffuserLines.size(); ++d)
        ASSERT_TRUE (sameLine (x.diffuserLines[d], y.diffuserLines[d])) << "diffuser " << d;

    for (size_t k = 0; k < x.tankLines.size(); ++k)
        ASSERT_TRUE (sameLine (x.tankLines[k], y.tankLines[k])) << "tank line " << k;

    ASSERT_TRUE (sameLine (p.lineLeft, q.lineLeft));
    ASSERT_TRUE (sameLine (p.lineRight, q.lineRight));
    ASSERT_TRUE (sameLine (e.echo.effect.lineLeft, f.echo.effect.lineLeft));
    ASSERT_TRUE (sameLine (e.echo.effect.lineRight, f.echo.effect.lineRight));
}

/** TAPS's state after the silence, SPACE's after the settings moved at rest, are where their
    loops are left out. */
void expectEffectsAtRest (const Scenario& scenario, const CoreEngine& e, bool afterMove)
{
    if (afterMove && scenario.spaceRests)
    {
        EXPECT_GE (e.space.effect.zeroWriteRun, e.space.effect.longestLine);

        for (const float damp : e.space.effect.tankDamp)
            EXPECT_EQ (0u, std::bit_cast<std::uint32_t> (damp));
    }

    if (! afterMove && scenario.tapsRests)
    {
        EXPECT_GE (e.taps.zeroWriteRun, (int) e.taps.lineLeft.size());
    }
}

/** The chain stages and the bus that skip work at rest are there: the silence reached them. */
void expectAtRest (const VyraCorvessaProcessor& p)
{
    const auto bits = [] (float x) { return std::bit_cast<std::uint32_t> (x); };
    const auto& e = p.engine;
    EXPECT_FALSE (e.voicesMayBeActive);
    EXPECT_FALSE (p.winds.voicesMayBeActive);
    EXPECT_EQ (0u, bits (e.highPass.left[0]) | bits (e.highPass.left[1]) | bits (e.highPass.right[0]) | bits (e.highPass.right[1]));
    EXPECT_EQ (0u, bits (e.out.dcBlock[0].out) | bits (e.out.dcBlock[1].out) | bits (e.talven.peak));
    EXPECT_EQ (0u, bits (p.windsBus.dcBlock[0].out) | bits (p.windsBus.dcBlock[1].out) | bits (p.windsBus.peak));
    EXPECT_EQ (e.scopeLength, e.scopeZeroRun);
    EXPECT_EQ (p.windsBus.scopeLength, p.windsBus.scopeZeroRun);
}
} // namespace

namespace
{
void playThrough (const Scenario& scenario)
{
    Side skipping (true), working (false);
    TestPlayHead head;
    head.playing = scenario.hostPlays;

    for (auto* side : { &skipping, &working })
    {
        for (const auto& [index, value] : scenario.settings)
            side->set (index, value);

        side->processor->setPlayHead (&head);
        side->processor->prepareToPlay (48000.0, scenario.blockSize);
    }

    const double rate = 48000.0;
    const auto blocksOf = [&] (double seconds) { return (int) (seconds * rate / scenario.blockSize) + 1; };
    const int chordBlocks = blocksOf (0.3);
    const int silentBlocks = blocksOf (scenario.silentSeconds);
    int block = 0;

    // A chord, let go, the silence, then one note struck and let go: the skips must start only
    // once everything they leave out is at rest, and must stop in the block the note starts in.
    const auto run = [&] (int blocks, const std::vector<juce::MidiMessage>& atStart, const char* part) {
        for (int b = 0; b < blocks; ++b, ++block)
        {
            for (auto* side : { &skipping, &working })
            {
                juce::MidiBuffer midi;

                if (b == 0)
                    for (const auto& message : atStart)
                        midi.addEvent (message, scenario.blockSize / 3);

                side->buffer.setSize (scenario.channels, scenario.blockSize, false, false, true);
                side->buffer.clear();
                side->processor->processBlock (side->buffer, midi);
            }

            head.ppq += scenario.blockSize / rate * head.bpm / 60.0;
            const auto where = std::string (part) + ", block " + std::to_string (block);
            expectAlike (skipping, working, where);
            expectEffectsAlike (skipping.processor->engine, working.processor->engine, b + 1 == blocks);

            if (::testing::Test::HasFatalFailure())
                return;
        }
    };
    const auto notes = [] (std::initializer_list<int> keys, bool on) {
        std::vector<juce::MidiMessage> messages;
        for (const int key : keys)
            messages.push_back (on ? juce::MidiMessage::noteOn (1, key, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, key));
        return messages;
    };

    run (chordBlocks, notes ({ 48, 55, 60, 64 }, true), "chord");

    // The chord sounded, from the winds too: the skips had something to come to rest from.
    EXPECT_GT (skipping.buffer.getMagnitude (0, scenario.blockSize), 0.0f);
    EXPECT_GT (skipping.winds.voices[0], 0);

    for (auto* side : { &skipping, &working })
        for (const auto& [index, value] : scenario.atSilence)
            side->set (index, value);

    auto letGo = notes ({ 48, 55, 60, 64 }, false);
    letGo.insert (letGo.end(), scenario.midiAtSilence.begin(), scenario.midiAtSilence.end());
    run (silentBlocks, letGo, "silence");

    if (::testing::Test::HasFatalFailure())
        return;

    if (scenario.restsInSilence)
        expectAtRest (*skipping.processor);

    expectEffectsAtRest (scenario, skipping.processor->engine, false);

    if (! scenario.atRest.empty() || scenario.bpmAtRest > 0.0)
    {
        for (auto* side : { &skipping, &working })
            for (const auto& [index, value] : scenario.atRest)
                side->set (index, value);

        if (scenario.bpmAtRest > 0.0)
            head.bpm = scenario.bpmAtRest;

        // A tone filter that still moves, or whose feedback reaches the lines, must end the rest.
        if (scenario.tapsToneAtRest != 0.0f)
            for (auto* side : { &skipping, &working })
                side->processor->engine.taps.toneState[0] = scenario.tapsToneAtRest;

        run (blocksOf (1.0), {}, "moved at rest");
    }

    run (blocksOf (0.2), notes ({ 67 }, true), "struck again");
    run (blocksOf (0.5), notes ({ 67 }, false), "let go again");
}
/** How many of a list of scenarios play: the pair plays on the test's one thread, so under
    ThreadSanitizer the first two stand for the rest (the plain build plays every one). */
size_t scenariosPlayed (size_t listed)
{
    return std::min (listed, (size_t) seriestest::seriesLength ((int) listed, 2));
}
} // namespace

TEST (IdleWork, SkippingItChangesNothingThroughNotesSilenceAndNotesAgain)
{
    const ScopedTestHome home;

    const auto list = scenarios();
    for (const auto& scenario : std::span (list).first (scenariosPlayed (list.size())))
    {
        SCOPED_TRACE (scenario.name);
        playThrough (scenario);

        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST (IdleWork, SpaceAndTapsLeaveOutTheirLoopsAtRestAndChangeNothing)
{
    const ScopedTestHome home;

    const auto list = effectScenarios();
    for (const auto& scenario : std::span (list).first (scenariosPlayed (list.size())))
    {
        SCOPED_TRACE (scenario.name);
        playThrough (scenario);

        if (::testing::Test::HasFatalFailure())
            return;
    }
}
