// Notes and voice allocation in every VOICES mode, as a table of scenarios played straight
// into the engine's note calls (a first empty block hands it the parameter frame).
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace vyra::test
{

namespace
{
// Checks which voices a note takes, keeps and gives back, and what notes write into a lane while
// recording. The Mode values are the numbers written to the voiceMode parameter, so they must
// match the engine's. Each Scenario pairs a mode and a unison count with a function; the shared
// test body sets the parameters, runs one block and then calls it. Direct noteOn and noteOff calls
// act at once and can be checked without a block, while parameter changes and MIDI buffers wait
// for the next run. The capture tests choose a lane, play notes and read the steps back from the
// engine's queue.
enum Mode : int
{
    mono = 0,
    legato = 1,
    poly2 = 2,
    poly4 = 3,
    poly8 = 4,
    poly16 = 5,
    poly32 = 6,
    unisonMode = 7
};

struct Scenario
{
    // Also becomes the last part of the test's name, so it must be unique in the list and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    int mode;
    int unison;
    std::function<void (EngineRig&)> play;
};

// Runs empty blocks to let time pass. Besides ending released voices, it is used to move held
// notes past their attack and to advance the lane clock.
void releaseTail (EngineRig& rig, int blocks)
{
    for (int i = 0; i < blocks; ++i)
        rig.run();
}

// Returns a reference into the live engine, so a kept one shows later changes. A test that needs
// an earlier state has to copy it.
const CoreVoice& voice (EngineRig& rig, int index) { return rig.engine->voices[index]; }
} // namespace

class VoiceAllocation : public ::testing::TestWithParam<Scenario>
{
};

TEST_P (VoiceAllocation, Plays)
{
    const auto& s = GetParam();
    EngineRig rig;
    rig[pidx::voiceMode] = static_cast<float> (s.mode);
    rig[pidx::unison] = static_cast<float> (s.unison);
    rig[pidx::env2Release] = 1.0f; // released voices end within a block or two
    rig.run();
    s.play (rig);
}

INSTANTIATE_TEST_SUITE_P (
    Scenarios, VoiceAllocation,
    ::testing::Values (
        Scenario { "Poly8Unison4TakesGroupsOfFour", poly8, 4,
                   [] (EngineRig& rig) {
                       auto& e = *rig.engine;
                       for (int n = 0; n < 8; ++n)
                           e.noteOn (60 + n, 0.5f);

                       // Note 60 + g fills the four voices from g * 4 on: note 62 is group 2,
                       // voices 8 to 11.
                       for (int g = 0; g < 8; ++g)
                       {
                           for (int u = 0; u < 4; ++u)
                           {
                               const auto& v = voice (rig, g * 4 + u);
                               EXPECT_TRUE (v.isHeld());
                               EXPECT_EQ (v.note, 60 + g);
                               EXPECT_EQ (v.group, g);
                               EXPECT_EQ (v.unisonIndex, u);
                               EXPECT_EQ (v.unisonCount, 4);
                           }
                       }

                       // All held: the ninth note takes the oldest held group.
                       e.noteOn (80, 0.5f);
                       EXPECT_EQ (voice (rig, 0).note, 80);
                       EXPECT_EQ (voice (rig, 3).note, 80);

                       // A released group is taken before a held one, the oldest released first.
                       e.noteOff (65);
                       // Note 65 was let go first, but 63 began earlier. The new note is expected
                       // in group 3, voices 12 to 15, so age counts from the start of a note and
                       // not from its release.
                       e.noteOff (63);
                       e.noteOn (81, 0.5f);
                       EXPECT_EQ (voice (rig, 3 * 4).note, 81);
                       EXPECT_EQ (voice (rig, 5 * 4).note, 65);

                       // A group that has fallen silent is taken before any released one.
                       e.noteOff (61);
                       releaseTail (rig, 4);
                       ASSERT_FALSE (voice (rig, 4).active);
                       // Group 2 is released with no block after it, so it has not ended yet when
                       // the next note arrives. That note must therefore pass it over for group 1,
                       // which is silent.
                       e.noteOff (62);
                       e.noteOn (82, 0.5f);
                       EXPECT_EQ (voice (rig, 4).note, 82);
                       EXPECT_TRUE (voice (rig, 8).isReleased());
                   } },
        Scenario { "Poly32Unison3KeepsGroupsOfOne", poly32, 3,
                   [] (EngineRig& rig) {
                       // POLY 32 leaves one voice to each note, so the UNISON setting of 3 is
                       // reduced to 1 and the second note lands on voice 1.
                       rig.engine->noteOn (60, 0.5f);
                       rig.engine->noteOn (64, 0.5f);
                       EXPECT_EQ (heldVoices (*rig.engine), 2);
                       EXPECT_EQ (voice (rig, 1).note, 64);
                       EXPECT_EQ (voice (rig, 1).unisonCount, 1);
                   } },
        Scenario { "Poly2Unison4StacksFour", poly2, 4,
                   [] (EngineRig& rig) {
                       rig.engine->noteOn (60, 0.5f);
                       EXPECT_EQ (heldVoices (*rig.engine), 4);
                       EXPECT_EQ (voice (rig, 3).unisonIndex, 3);
                   } },
        Scenario { "UnisonModeStacksEight", unisonMode, 1,
                   [] (EngineRig& rig) {
                       rig.engine->noteOn (60, 0.5f);
                       // This mode stacks eight voices whatever UNISON says; here it is set to 1.
                       EXPECT_EQ (heldVoices (*rig.engine), 8);

                       for (int i = 0; i < 8; ++i)
                       {
                           EXPECT_EQ (voice (rig, i).unisonIndex, i);
                           EXPECT_EQ (voice (rig, i).unisonCount, 8);
                       }
                   } },
        Scenario { "MonoUnison3UsesFirstThreeVoices", mono, 3,
                   [] (EngineRig& rig) {
                       rig.engine->noteOn (60, 0.5f);
                       EXPECT_EQ (heldVoices (*rig.engine), 3);

                       for (int i = 0; i < 3; ++i)
                       {
                           EXPECT_EQ (voice (rig, i).unisonIndex, i);
                           EXPECT_EQ (voice (rig, i).unisonCount, 3);
                       }

                       EXPECT_FALSE (voice (rig, 3).active);
                   } },
        Scenario { "PolySameNoteRetriggersItsGroup", poly8, 1,
                   [] (EngineRig& rig) {
                       rig.engine->noteOn (60, 0.5f);
                       rig.engine->noteOn (62, 0.5f);
                       rig.engine->noteOn (60, 0.9f);
                       // Three note-ons leave two held voices, and voice 0 has the new velocity:
                       // the repeated note reused its own voice instead of taking a third.
                       EXPECT_EQ (heldVoices (*rig.engine), 2);
                       EXPECT_FLOAT_EQ (voice (rig, 0).velocity, 0.9f);
                       EXPECT_EQ (voice (rig, 0).env[0].stage, envAttack);
                   } },
        Scenario { "MonoReturnsWithEnvelopesRestarted", mono, 1,
                   [] (EngineRig& rig) {
                       rig.engine->noteOn (60, 0.5f);
                       rig.engine->noteOn (64, 0.5f);
                       releaseTail (rig, 40);
                       // The envelope must have left its attack first, or finding it in attack
                       // after the return would not show a restart.
                       ASSERT_NE (voice (rig, 0).env[0].stage, envAttack);
                       // Key 60 is still down, so letting go of 64 goes back to it. In MONO that
                       // starts the envelope again from a level of 0.
                       rig.engine->noteOff (64);
                       EXPECT_EQ (voice (rig, 0).note, 60);
                       EXPECT_EQ (voice (rig, 0).env[0].stage, envAttack);
                       EXPECT_EQ (voice (rig, 0).env[0].level, 0.0f);
                   } },
        Scenario { "LegatoReturnsWithoutRestart", legato, 1,
                   [] (EngineRig& rig) {
                       rig.engine->noteOn (60, 0.5f);
                       rig.engine->noteOn (64, 0.5f);
                       releaseTail (rig, 40);
                       // A copy, not a reference, so that stage and level can be compared with the
                       // values from before the note-off. No block runs in between, so they must
                       // match exactly.
                       const auto before = voice (rig, 0).env[1];
                       ASSERT_NE (before.stage, envAttack);
                       rig.engine->noteOff (64);
                       EXPECT_EQ (voice (rig, 0).note, 60);
                       EXPECT_EQ (voice (rig, 0).env[1].stage, before.stage);
                       EXPECT_EQ (voice (rig, 0).env[1].level, before.level);
                   } },
        Scenario { "MonoReleasingTheOlderNoteChangesNothing", mono, 1,
                   [] (EngineRig& rig) {
                       rig.engine->noteOn (60, 0.5f);
                       rig.engine->noteOn (64, 0.5f);
                       // Takes 60 out of the held notes without touching the one that sounds. The
                       // later release of 64 then has nothing to return to, and the voice goes
                       // into its release.
                       rig.engine->noteOff (60);
                       EXPECT_EQ (voice (rig, 0).note, 64);
                       EXPECT_TRUE (voice (rig, 0).isHeld());
                       rig.engine->noteOff (64);
                       EXPECT_TRUE (voice (rig, 0).isReleased());
                   } },
        Scenario { "HoldKeepsNotesHeld", poly32, 1,
                   [] (EngineRig& rig) {
                       rig[pidx::hold] = 1.0f;
                       rig.run(); // HOLD comes on over silence: note 36
                       rig.engine->noteOn (60, 0.5f);
                       rig.engine->noteOff (60);
                       EXPECT_FALSE (rig.engine->keyDown[60]);
                       // The two are note 36, started by HOLD, and note 60, whose key is already
                       // up.
                       EXPECT_EQ (heldVoices (*rig.engine), 2);
                   } },
        Scenario { "PedalKeepsNotesUntilLifted", poly32, 1,
                   [] (EngineRig& rig) {
                       juce::MidiBuffer midi;
                       // The order inside the block matters: the pedal has to be down before the
                       // note-off at position 3, or note 60 would be released at once.
                       midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
                       midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 1);
                       midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 2);
                       midi.addEvent (juce::MidiMessage::noteOff (1, 60), 3);
                       rig.run (midi);
                       EXPECT_EQ (heldVoices (*rig.engine), 2);

                       juce::MidiBuffer lift;
                       lift.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
                       rig.run (lift);
                       // Lifting the pedal releases only the note whose key is up. Key 62 is still
                       // down, so voice 1 stays held.
                       EXPECT_EQ (heldVoices (*rig.engine), 1);
                       EXPECT_TRUE (voice (rig, 1).isHeld());
                   } },
        Scenario { "MonoPedalLiftReleasesTheNoteThatSounds", mono, 1,
                   [] (EngineRig& rig) {
                       // 64 then 60 played and let go under the pedal: 60 sounds, and lifting the
                       // pedal must release it, not bring 64 back for its tail.
                       juce::MidiBuffer midi;
                       midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
                       midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 1);
                       midi.addEvent (juce::MidiMessage::noteOff (1, 64), 2);
                       midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
                       midi.addEvent (juce::MidiMessage::noteOff (1, 60), 4);
                       rig.run (midi);
                       // Lets the envelope rise above 0, so that the level check after the lift
                       // can tell a release from a restart.
                       releaseTail (rig, 40);
                       const auto filterLevel = voice (rig, 0).env[0].level;
                       ASSERT_GT (filterLevel, 0.0f);

                       juce::MidiBuffer lift;
                       lift.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
                       rig.run (lift);
                       EXPECT_TRUE (voice (rig, 0).isReleased());
                       EXPECT_EQ (voice (rig, 0).note, 60);
                       EXPECT_EQ (voice (rig, 0).env[0].stage, envRelease);
                       EXPECT_GT (voice (rig, 0).env[0].level, 0.0f); // released from where it was, not restarted
                       EXPECT_EQ (rig.engine->heldCount, 0);
                   } },
        Scenario { "HoldOffReleasesTheNoteThatSounds", legato, 1,
                   [] (EngineRig& rig) {
                       rig[pidx::hold] = 1.0f;
                       rig.run(); // note 36 comes on over silence
                       rig.engine->noteOn (40, 0.5f);
                       rig.engine->noteOff (40);
                       rig.engine->noteOn (30, 0.5f);
                       rig.engine->noteOff (30);
                       // The note played last sounds, although all three notes are kept by HOLD
                       // alone and no key is down.
                       ASSERT_EQ (voice (rig, 0).note, 30);
                       rig[pidx::hold] = 0.0f;
                       // All three notes lose their hold in this one block. The voice must release
                       // on 30 and not step back to 40 or 36 on the way.
                       rig.run();
                       EXPECT_TRUE (voice (rig, 0).isReleased());
                       EXPECT_EQ (voice (rig, 0).note, 30);
                       EXPECT_EQ (rig.engine->heldCount, 0);
                   } },
        Scenario { "VelocityZeroIsANoteOff", poly32, 1,
                   [] (EngineRig& rig) {
                       rig.engine->noteOn (60, 0.5f);
                       // Taken before the second call: a note-on at velocity 0 ends the note, as
                       // in MIDI, and must not count as a new one.
                       const auto events = rig.engine->noteEventCount.load();
                       rig.engine->noteOn (60, 0.0f);
                       EXPECT_TRUE (voice (rig, 0).isReleased());
                       EXPECT_EQ (rig.engine->noteEventCount.load(), events);
                   } },
        Scenario { "OutOfRangeNoteAndVelocityAreClamped", poly32, 1,
                   [] (EngineRig& rig) {
                       rig.engine->noteOn (200, 2.5f);
                       EXPECT_EQ (voice (rig, 0).note, 127);
                       EXPECT_FLOAT_EQ (voice (rig, 0).velocity, 1.0f);
                       rig.engine->noteOn (-5, 0.5f);
                       EXPECT_EQ (voice (rig, 1).note, 0);
                       // The note-off is limited in the same way as the note-on: 500 becomes 127
                       // and so finds the voice started with 200. Without that the voice would
                       // stay held.
                       rig.engine->noteOff (500);
                       EXPECT_TRUE (voice (rig, 0).isReleased());
                   } },
        Scenario { "KeyResetRestartsLanesOnlyFromSilence", poly32, 1,
                   [] (EngineRig& rig) {
                       rig.engine->noteOn (60, 0.5f);
                       releaseTail (rig, 30);
                       ASSERT_GT (rig.engine->freeBeats, 0.0);
                       const auto clock = rig.engine->freeBeats;
                       rig.engine->noteOn (62, 0.5f); // played over a held note
                       // Exact equality holds because a direct noteOn runs no block, so the clock
                       // can change here only through a reset.
                       EXPECT_EQ (rig.engine->freeBeats, clock);
                       rig.engine->noteOff (60);
                       rig.engine->noteOff (62);
                       // With both keys up, nothing is held any more and the short release has
                       // time to run out before the next note.
                       releaseTail (rig, 4);
                       rig.engine->noteOn (64, 0.5f); // nothing held: the lanes restart
                       EXPECT_EQ (rig.engine->freeBeats, 0.0);

                       for (const auto& lane : rig.engine->lanes)
                           EXPECT_EQ (lane.lastStep, laneStepNone);
                   } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
struct CaptureCase
{
    // The lane's AMOUNT, which sets how many semitones a full step value of 1 stands for.
    float amount;
    int notes[3];
    float expected[3];
};

class NoteCapture : public ::testing::TestWithParam<CaptureCase>
{
};

TEST_P (NoteCapture, WritesStepsRelativeToTheFirstNote)
{
    const auto& c = GetParam();
    EngineRig rig;
    rig[pidx::lane1Dest] = 1.0f; // PITCH
    rig[pidx::lane1Amount] = c.amount;
    rig[pidx::voiceMode] = 0.0f; // captures come whatever the mode
    rig.run();
    // Lanes are counted from 0 here, so this records into lane 1, the one aimed at PITCH above.
    rig.engine->recordLane = 0;

    for (const auto note : c.notes)
        rig.engine->noteOn (note, 0.8f);

    int start1, size1, start2, size2;
    // The queue is a ring, so the three entries may come as two runs, one at the end of the array
    // and one at its start. Only the sum of both sizes is fixed.
    rig.engine->captureFifo.prepareToRead (3, start1, size1, start2, size2);
    ASSERT_EQ (size1 + size2, 3);

    for (int i = 0; i < 3; ++i)
    {
        // The modulus follows the entries across the end of the array, so one loop covers both
        // runs.
        const auto& step = rig.engine->captureSteps[(start1 + i) % CoreEngine::captureCapacity];
        EXPECT_EQ (step.lane, 0);
        // No block runs between the notes, so the lane stands still and all three captures carry
        // the same step.
        EXPECT_EQ (step.step, rig.engine->lanes[0].stepIndex);
        EXPECT_FLOAT_EQ (step.value, c.expected[i]);
    }

    // Reading does not remove entries; this call frees their places in the queue.
    rig.engine->captureFifo.finishedRead (3);
}

// The figures fit semitones above the first note divided by 24 x AMOUNT, limited to 0 to 1. At
// 0.5, note 66 gives 6 / 12 = 0.5, and 55 lies below the first note and gives 0. At 0.02 they fit
// the full 24 semitones instead: 72 gives 12 / 24 = 0.5, and 90 gives 30 / 24, limited to 1.
INSTANTIATE_TEST_SUITE_P (Amounts, NoteCapture,
                          ::testing::Values (CaptureCase { 0.5f, { 60, 66, 55 }, { 0.0f, 0.5f, 0.0f } },
                                             CaptureCase { 0.02f, { 60, 72, 90 }, { 0.0f, 0.5f, 1.0f } }));

TEST (NoteCaptureQueue, DropsCapturesWhenFullAndSkipsNonPitchLanes)
{
    EngineRig rig;
    rig[pidx::lane2Dest] = 1.0f;
    rig.run();
    rig.engine->recordLane = 0; // lane 1 aims at CUTOFF: no capture
    rig.engine->noteOn (60, 0.8f);
    EXPECT_EQ (rig.engine->captureFifo.getNumReady(), 0);

    // Lane 2 is the one aimed at PITCH, so from here on each note is a candidate for capture.
    rig.engine->recordLane = 1;

    for (int i = 0; i < 100; ++i)
        rig.engine->noteOn (60 + i % 12, 0.8f);

    // juce::AbstractFifo keeps one place free to tell full from empty, so it holds at most one
    // entry less than its capacity. Nothing reads the queue during the loop, so it stays full.
    EXPECT_EQ (rig.engine->captureFifo.getNumReady(), CoreEngine::captureCapacity - 1);
}

} // namespace vyra::test
