// The block process (MIDI in chunks, VOICES and HOLD changes, controllers, channel layouts)
// and the snapshot the editor reads.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vyra::test
{

namespace
{
// Runs an engine through EngineRig and checks its fields, its audio and the record the editor gets
// from fillSnapshot. Each test builds its own rigs, so nothing carries over between tests. Values
// written into a rig by parameter index take effect at the next block, which is why a run follows
// a change before the checks. The snapshot tests then compare the published record with the live
// lanes, counters or scope ring; those that write the ring by hand must publish it before reading.
juce::MidiBuffer oneEvent (const juce::MidiMessage& m, int position = 0)
{
    juce::MidiBuffer b;
    b.addEvent (m, position);
    return b;
}
} // namespace

// A normal block runs first, so the zero-length one meets an engine that is already going. Both
// the voice count and the note counter must stay at 0.
TEST (EngineProcess, ZeroSamplesChangesNothingAndDropsItsMidi)
{
    EngineRig rig;
    rig.run();
    rig.run (oneEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)), 0);
    EXPECT_EQ (activeVoices (*rig.engine), 0);
    EXPECT_EQ (rig.engine->noteEventCount.load(), 0);
}

TEST (EngineProcess, NoteOnAndOffInOneChunkStartAndReleaseBeforeRendering)
{
    EngineRig rig;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 5);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 10);
    rig.run (midi, 16);
    EXPECT_EQ (rig.engine->soundingVoices, 1);   // it rendered in that chunk ...
    EXPECT_FALSE (rig.engine->voices[0].gate);   // ... already released ...
    EXPECT_FALSE (rig.engine->voices[0].active); // ... from a level of 0, so it ended there
    // Two events were handled but the count is 1: only the note-on adds to it.
    EXPECT_EQ (rig.engine->noteEventCount.load(), 1);
}

TEST (EngineProcess, EventsTakeEffectAtTheirChunk)
{
    EngineRig rig;
    rig.run (oneEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 40));
    const auto& out = rig.buffer;

    // The event sits at sample 40, so samples 0 to 31 must be exactly 0 and sound must appear
    // somewhere in 32 to 63. The exact first sample is left open.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (out.getSample (0, i), 0.0f) << i;

    EXPECT_GT (out.getMagnitude (0, 32, 32), 0.0f);
}

TEST (EngineProcess, PitchBendAndControllers)
{
    EngineRig rig;

    struct Bend
    {
        int value;
        float expected;
    };

    // The bend is value / 8192 - 1, so 0 gives -1 and 8192 gives 0. The top value, 16383, gives
    // about 0.99988 and never quite reaches 1.
    for (const auto& b : { Bend { 0, -1.0f }, Bend { 8192, 0.0f }, Bend { 16383, 16383.0f / 8192.0f - 1.0f } })
    {
        rig.run (oneEvent (juce::MidiMessage::pitchWheel (1, b.value)));
        EXPECT_FLOAT_EQ (rig.engine->pitchBend, b.expected);
    }

    rig.run (oneEvent (juce::MidiMessage::controllerEvent (1, 1, 127)));
    EXPECT_FLOAT_EQ (rig.engine->modWheel, 1.0f);

    rig.noteOn (60);
    rig.noteOn (64);
    rig.run (oneEvent (juce::MidiMessage::allNotesOff (1)));
    EXPECT_EQ (heldVoices (*rig.engine), 0);
    EXPECT_GT (activeVoices (*rig.engine), 0); // released, not cut

    rig.noteOn (67);
    rig.run (oneEvent (juce::MidiMessage::allSoundOff (1)));
    EXPECT_EQ (heldVoices (*rig.engine), 0);
}

TEST (EngineProcess, VoicesChangeReleasesEverything)
{
    EngineRig rig;
    rig[pidx::voiceMode] = 4.0f; // POLY 8
    rig.noteOn (60);
    rig.noteOn (64);
    rig[pidx::voiceMode] = 0.0f; // MONO
    rig.run();
    EXPECT_EQ (heldVoices (*rig.engine), 0);
    // The list of held notes and the key state are separate: the mode change empties the first and
    // leaves the second as the player's fingers have it.
    EXPECT_EQ (rig.engine->heldCount, 0);
    EXPECT_TRUE (rig.engine->keyDown[60]); // keys still down do not restart by themselves
}

TEST (EngineProcess, HoldPlaysALowNoteOverSilenceAndLetsGoWhenOff)
{
    EngineRig rig;
    rig[pidx::hold] = 1.0f;
    rig.run();
    EXPECT_EQ (heldVoices (*rig.engine), 1);
    EXPECT_EQ (rig.engine->voices[0].note, 36);
    EXPECT_FLOAT_EQ (rig.engine->voices[0].velocity, 0.8f);
    // HOLD starts this note itself, so no key is marked as down, yet the note counter below still
    // goes up by one.
    EXPECT_FALSE (rig.engine->keyDown[36]);
    EXPECT_EQ (rig.engine->noteEventCount.load(), 1);

    rig[pidx::hold] = 0.0f;
    rig.run();
    EXPECT_EQ (heldVoices (*rig.engine), 0);

    // Over a held chord HOLD starts nothing.
    rig.noteOn (60);
    rig.noteOn (64);
    rig[pidx::hold] = 1.0f;
    rig.run();
    EXPECT_EQ (heldVoices (*rig.engine), 2);

    // The pedal lifting while HOLD is on releases nothing.
    rig.run (oneEvent (juce::MidiMessage::controllerEvent (1, 64, 127)));
    // The key goes up under the pedal, so once the pedal lifts only HOLD keeps this voice.
    rig.noteOff (60);
    rig.run (oneEvent (juce::MidiMessage::controllerEvent (1, 64, 0)));
    EXPECT_EQ (heldVoices (*rig.engine), 2);
}

TEST (EngineProcess, OneChannelGetsTheMeanAndExtraChannelsAreSilent)
{
    EngineRig stereo, mono, wide;
    juce::MidiBuffer note = oneEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));

    // Two detuned unison voices make left and right differ, which the last check of the test
    // confirms.
    for (auto* rig : { &stereo, &mono, &wide })
        (*rig)[pidx::detune] = 1.0f, (*rig)[pidx::unison] = 2.0f;

    juce::AudioBuffer<float> one (1, 64), four (4, 64);
    // A stray sample in an extra channel: the silence check below passes only if the engine clears
    // that channel rather than leaving it untouched.
    four.setSample (2, 5, 1.0f);

    for (int block = 0; block < 8; ++block)
    {
        // The conditional yields a temporary, a copy of the note in block 0 and an empty buffer
        // later. The const reference keeps it alive for the whole iteration, so all three engines
        // get the same events.
        const auto& events = block == 0 ? note : juce::MidiBuffer();
        stereo.run (events);
        mono.engine->process (mono.frame.data(), one, events, {});
        wide.engine->process (wide.frame.data(), four, events, {});
    }

    EXPECT_GT (one.getMagnitude (0, 0, 64), 0.0f);
    EXPECT_EQ (four.getMagnitude (2, 0, 64), 0.0f);
    EXPECT_EQ (four.getMagnitude (3, 0, 64), 0.0f);

    // Exact equality is meant: same settings and same events, so two more channels must not alter
    // the first one at all.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (four.getSample (0, i), stereo.buffer.getSample (0, i));

    EXPECT_NE (stereo.buffer.getSample (0, 10), stereo.buffer.getSample (1, 10));
}

TEST (EngineProcess, Env3OnAnEffectParameterChangesNothingAudible)
{
    EngineRig plain, enveloped;
    enveloped[pidx::env3On] = 1.0f;
    enveloped[pidx::env3Dest] = 33.0f; // ECHO LEVEL
    enveloped[pidx::env3Amount] = 1.0f;

    // The comparison is sample by sample over 40 blocks of 64, starting with the block that holds
    // the note-on.
    for (int block = 0; block < 40; ++block)
    {
        const auto& a = block == 0 ? plain.noteOn (60) : plain.run();
        const auto& b = block == 0 ? enveloped.noteOn (60) : enveloped.run();

        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (a.getSample (0, i), b.getSample (0, i));
    }
}

TEST (EngineProcess, Env3MovesEachVoiceOnItsOwn)
{
    EngineRig rig;
    // DETUNE and SPREAD are 0 so that they add no stereo width of their own, and a sustain of 1
    // keeps ENV 3 at the top once its attack is over.
    rig.set ({
        { pidx::env3On, 1.0f },
        { pidx::env3Dest, 30.0f /* PAN */ },
        { pidx::env3Amount, 1.0f },
        { pidx::env3Attack, 0.5f },
        { pidx::env3Sustain, 1.0f },
        { pidx::detune, 0.0f },
        { pidx::spread, 0.0f },
    });
    rig.noteOn (60);

    for (int i = 0; i < 20; ++i)
        rig.run();

    // ENV 3 at 1 pans (2 x 1 - 1) x 1 = fully right: the left channel falls silent.
    const auto& out = rig.run();
    // The limit is relative to the right channel, so the loudness of the patch does not matter: a
    // right peak of 0.5 allows up to 0.01 on the left.
    EXPECT_LT (out.getMagnitude (0, 0, 64), 0.02f * out.getMagnitude (1, 0, 64));
}

//==============================================================================
namespace
{
/** Publishes a scope ring written by hand up to `write`, as if the audio thread had played it. */
void publishRing (CoreEngine& e, int write)
{
    e.scopeWrite = write;
    e.publishDisplay();
}
} // namespace

TEST (EngineSnapshot, ScopeStartsAtARisingZeroCrossing)
{
    EngineRig rig;
    // The offset of 0.3 keeps every sample off an exact zero. Index 99 is below zero and 100 above
    // it, and the seam from 4095 to 0 is a rising crossing too.
    auto& e = *rig.engine;

    // A sine with a period of 100 samples written into the ring.
    for (int i = 0; i < 4096; ++i)
        e.scopeRing[i] = static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * (i + 0.3) / 100.0));

    for (const int write : { 0, 1000, 2047, 4095 })
    {
        publishRing (e, write);
        EngineSnapshot snap;
        e.fillSnapshot (snap);
        const auto start = findScopeStart (e.scopeRing, write);
        EXPECT_GT (e.scopeRing[start].load(), 0.0f);
        // Adding 4095 modulo 4096 steps back one sample without going negative: a start of 0 looks
        // at 4095.
        EXPECT_LE (e.scopeRing[(start + 4095) % 4096].load(), 0.0f);
        EXPECT_EQ (snap.scope[0], e.scopeRing[start].load());

        // The window lies in samples already written, ending at least two before the newest.
        const auto distanceBack = ((write - start) % 4096 + 4096) % 4096;
        EXPECT_GE (distanceBack, 1026);
        EXPECT_LE (distanceBack, 1026 + 2048);
    }
}

TEST (EngineSnapshot, FallbackWindowEndsTwoBeforeTheNewest)
{
    EngineRig rig;
    auto& e = *rig.engine;

    for (int i = 0; i < 4096; ++i)
        e.scopeRing[i] = 0.5f + static_cast<float> (i) * 1.0e-4f; // no crossing anywhere

    // The small positions make the window wrap: write 0 starts at 3071, and its 1024 points end at
    // 4094, two before index 0.
    for (const int write : { 0, 5, 1025, 3000 })
    {
        EXPECT_EQ (findScopeStart (e.scopeRing, write), ((write - 1025) % 4096 + 4096) % 4096);
        publishRing (e, write);
        EngineSnapshot snap;
        e.fillSnapshot (snap);
        EXPECT_EQ (snap.scope[1023], e.scopeRing[((write - 2) % 4096 + 4096) % 4096].load());
    }

    std::fill (std::begin (e.scopeRing), std::end (e.scopeRing), 0.0f);
    publishRing (e, e.scopeWrite);
    EngineSnapshot silent;
    e.fillSnapshot (silent);
    EXPECT_TRUE (std::all_of (std::begin (silent.scope), std::end (silent.scope), [] (float x) { return x == 0.0f; }));
}

TEST (EngineSnapshot, ShowsTheLanesAsTheLastBlockLeftThem)
{
    // Lanes that mutate every cycle: the snapshot after each block holds the lanes' state then,
    // MUTATE offsets included, also after a reset has cleared them.
    EngineRig rig;
    rig.set ({ { pidx::seqOn, 1.0f }, { pidx::lane1Mutate, 1.0f }, { pidx::lane1Length, 2.0f }, { pidx::lane1Rate, 0.0f } });
    rig.noteOn (60);
    bool mutated = false;

    // A failing ASSERT returns from this lambda only, so the calling test carries on with its next
    // block.
    const auto expectSameLanes = [&] (const char* when) {
        EngineSnapshot snap;
        rig.engine->fillSnapshot (snap);

        for (int l = 0; l < CoreEngine::numLanes; ++l)
        {
            const auto& lane = rig.engine->lanes[l];
            ASSERT_EQ (snap.laneStep[l], lane.stepIndex) << when;
            ASSERT_EQ (snap.laneValue[l], lane.output) << when;
            ASSERT_EQ (snap.laneFlash[l], lane.flash) << when;

            for (int k = 0; k < 32; ++k)
                ASSERT_EQ (snap.laneMutation[l][k], lane.mutation[k]) << when << ", lane " << l << ", step " << k;
        }

        // Gathered over all blocks, because an offset seen after one block may have changed by the
        // next. Steps 0 and 1 are the whole lane at length 2.
        mutated = mutated || snap.laneMutation[0][0] != 0.0f || snap.laneMutation[0][1] != 0.0f;
    };

    for (int block = 0; block < 400; ++block)
    {
        rig.run();
        expectSameLanes ("while playing");
    }

    EXPECT_TRUE (mutated);
    // No block runs between the reset and the check, so the reset itself has to publish the
    // cleared lanes.
    rig.engine->reset();
    expectSameLanes ("after a reset");
}

TEST (EngineSnapshot, CountsVoicesAndNotes)
{
    EngineSnapshot fresh;
    EXPECT_EQ (fresh.laneLength[3], 16);
    EXPECT_EQ (fresh.noteEvents, 0);

    EngineRig rig;
    // The long release keeps the three voices sounding through the block with the note-offs, so
    // gated and sounding counts can be told apart.
    rig[pidx::env2Release] = 300.0f;
    rig[pidx::lane2Length] = 40.0f;
    rig.noteOn (60);
    rig.noteOn (64);
    rig.noteOn (67);
    EngineSnapshot snap;
    rig.engine->fillSnapshot (snap);
    EXPECT_EQ (snap.gatedVoices, 3);
    EXPECT_EQ (snap.soundingVoices, 3);
    EXPECT_EQ (snap.noteEvents, 3);
    // Lane 2 has index 1, and its length of 40 is limited to the 32 steps a lane has.
    EXPECT_EQ (snap.laneLength[1], 32);
    EXPECT_TRUE (snap.lanesRunning);
    EXPECT_GT (snap.outputPeak, 0.0f);
    EXPECT_GT (snap.talvenPeak, 0.0f);

    juce::MidiBuffer offs;
    for (const int n : { 60, 64, 67 })
        offs.addEvent (juce::MidiMessage::noteOff (1, n), 0);

    rig.run (offs);
    rig.engine->fillSnapshot (snap);
    EXPECT_EQ (snap.gatedVoices, 0);
    EXPECT_EQ (snap.soundingVoices, 3);
    EXPECT_EQ (snap.noteEvents, 3);
}

} // namespace vyra::test
