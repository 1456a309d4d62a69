// The work a silent instrument's callback leaves out must change nothing: a processor that skips it
// and one that does all of it, playing the same sounds, notes and long silences, give the same
// output bit for bit, publish the same values and show the editor the same displays, block by block.
#include "processor/VyraCorvessaProcessor.h"
#include "TestHome.h"
#include "TestPlayHead.h"

#include "engine/EngineSnapshot.h"
#include "params/ModDestinations.h"
#include "params/ParamIndex.h"
#include "processor/WindsDisplay.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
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
};

std::vector<Scenario> scenarios()
{
    const std::pair<int, float> norteOn { pidx::windRow (0, wind::on), 1.0f };
    const auto cc = [] (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); };

    return {
        { "the fresh sound with NORTE on", { norteOn } },
        { "a long SPACE and a fed-back ECHO",
          { norteOn, { pidx::spaceOn, 1.0f }, { pidx::spaceDecay, 30.0f }, { pidx::spaceLevel, 1.0f }, { pidx::echoOn, 1.0f }, { pidx::echoFeedback, 0.9f }, { pidx::echoLevel, 1.0f } },
          2,
          512,
          false,
          4.0,
          false },
        // HIGH PASS's states stop at a few 1e-37 after a note, where flushing to zero stalls their
        // decay: THE TALVEN's chain never comes to rest behind it, and its skips must not start.
        { "HIGH PASS on, one channel, 100-sample blocks", { norteOn, { pidx::highPass, 300.0f } }, 1, 100, false, 6.0, false },
        { "a lane on a wind, LFOs, WHEEL, and OUT, THE TALVEN's level and CUTOFF moved as the chord ends",
          { norteOn, { pidx::laneRow (1, pidx::lane::dest), destinationFrom (pidx::firstWindRow) }, { pidx::laneRow (1, pidx::lane::amount), 0.8f }, { pidx::lfoRow (1, pidx::lfo::on), 1.0f }, { pidx::lfoRow (1, pidx::lfo::depth), 0.7f }, { pidx::output, -7.0f }, { pidx::talvenLevel, 0.35f }, { pidx::wheelDest, destinationFrom (pidx::cutoff) }, { pidx::wheelAmount, 0.5f } },
          2,
          512,
          false,
          6.0,
          true,
          { { pidx::output, -1.0f }, { pidx::talvenLevel, 0.9f }, { pidx::cutoff, 5000.0f } },
          { cc (1, 90) } },
        { "the host playing, THE TALVEN off", { norteOn, { pidx::talvenOn, 0.0f } }, 2, 512, true },
    };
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

TEST (IdleWork, SkippingItChangesNothingThroughNotesSilenceAndNotesAgain)
{
    const ScopedTestHome home;

    for (const auto& scenario : scenarios())
    {
        SCOPED_TRACE (scenario.name);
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
                expectAlike (skipping, working, std::string (part) + ", block " + std::to_string (block));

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

        run (blocksOf (0.2), notes ({ 67 }, true), "struck again");
        run (blocksOf (0.5), notes ({ 67 }, false), "let go again");

        if (::testing::Test::HasFatalFailure())
            return;
    }
}
