#include "processor/ProcessorFixture.h"

#include "engine/LaneState.h"
#include "params/ModDestinations.h"
#include "params/ParamTable.h"
#include "processor/steps/HistoryStepName.h"
#include "processor/TestPlayHead.h"

using namespace vyra;

namespace
{
int destParam (int lane) { return pidx::laneRow (lane + 1, pidx::lane::dest); }
int amountParam (int lane) { return pidx::laneRow (lane + 1, pidx::lane::amount); }
int stepParam (int lane, int step) { return pidx::firstStepValueRow + 32 * lane + step; }

class VetaRecTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        fresh();
    }

    void fresh()
    {
        processor = std::make_unique<VyraCorvessaProcessor>();
        prepared = false;
        texts.clear();
        processor->onStatusText = [this] (const juce::String& s) { texts.add (s); };
    }

    void aim (int lane, const char* destination, float amount)
    {
        const int row = findLaneDestination (destination);
        ASSERT_GE (row, 0) << destination;
        setPlain (destParam (lane), (float) row);
        setPlain (amountParam (lane), amount);
    }

    std::array<float, 32> laneSteps (int lane)
    {
        std::array<float, 32> v {};
        for (int k = 0; k < 32; ++k)
            v[(size_t) k] = plain (stepParam (lane, k));
        return v;
    }

    void fillLane (int lane, float value)
    {
        for (int k = 0; k < 32; ++k)
            setPlain (stepParam (lane, k), value);
    }

    /** The step the lanes' play head is on now, or -1 while the lanes stand still. */
    int playHead (int lane)
    {
        EngineSnapshot s;
        processor->engine.fillSnapshot (s);
        return s.lanesRunning ? s.laneStep[lane] : -1;
    }

    static juce::MidiBuffer note (int number, bool on = true)
    {
        juce::MidiBuffer m;
        m.addEvent (on ? juce::MidiMessage::noteOn (1, number, 0.8f) : juce::MidiMessage::noteOff (1, number), 0);
        return m;
    }

    // Queues captures as the audio thread does.
    void capture (std::initializer_list<CapturedStep> records)
    {
        for (const auto& r : records)
        {
            int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
            processor->engine.captureFifo.prepareToWrite (1, start1, size1, start2, size2);
            ASSERT_EQ (size1 + size2, 1);
            processor->engine.captureSteps[size1 > 0 ? start1 : start2] = r;
            processor->engine.captureFifo.finishedWrite (1);
        }
    }

    juce::StringArray texts;
};
} // namespace

TEST_F (VetaRecTest, AKnobDestinationRecordsTheKnobAndPutsItBack)
{
    aim (1, "CUTOFF", 0.02f);
    setPlain (pidx::cutoff, fromNormalised (pidx::cutoff, 0.5f));
    const auto start = plain (pidx::cutoff);
    const auto before = laneSteps (1);

    processor->recordVetaSteps (1);
    EXPECT_EQ (texts, juce::StringArray ("REC  |  VETA 2  |  TURN CUTOFF: IT WRITES THE STEPS IT PASSES"));
    EXPECT_EQ (processor->vetaRec.recLane, 1);
    EXPECT_EQ (processor->vetaRec.recSource, (int) pidx::cutoff);
    EXPECT_EQ (processor->engine.recordLane.load(), -1); // no note capture for a knob
    EXPECT_FLOAT_EQ (plain (amountParam (1)), 1.0f);     // a near-zero amount could not scale

    // While a note holds, the lanes run; each step the play head is on takes the knob's move.
    play (note (60));
    const int step = playHead (1);
    ASSERT_GE (step, 0);
    setPlain (pidx::cutoff, fromNormalised (pidx::cutoff, 0.8f));
    processor->timerCallback();
    EXPECT_NEAR (plain (stepParam (1, step)), 0.3f, 1.0e-4f);
    EXPECT_EQ (processor->vetaRec.recLastStep, step);

    texts.clear();
    processor->recordVetaSteps (1);
    EXPECT_EQ (texts, juce::StringArray ("REC  |  VETA 2 WRITTEN  |  UNDO TAKES IT BACK"));
    EXPECT_NEAR (plain (pidx::cutoff), start, start * 1.0e-5f);
    EXPECT_EQ (processor->vetaRec.recLane, -1);
    EXPECT_EQ (processor->vetaRec.recSource, -1);
    EXPECT_EQ (processor->vetaRec.recLastStep, -1);

    // One UNDO takes back the written step and the amount REC set.
    EXPECT_EQ (historyStepLabel (processor->undoManager.getUndoDescription()), "REC  VETA 2");
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (laneSteps (1), before);
    EXPECT_NEAR (plain (amountParam (1)), 0.02f, 1.0e-6f);
}

TEST_F (VetaRecTest, FollowingAKnobScalesByTheAmountAndWaitsForAMove)
{
    aim (0, "CUTOFF", -0.5f);
    setPlain (pidx::cutoff, fromNormalised (pidx::cutoff, 0.5f));
    fillLane (0, 0.7f);

    processor->recordVetaSteps (0);
    EXPECT_FLOAT_EQ (plain (amountParam (0)), -0.5f); // kept: large enough to scale by

    // The lanes stand still: nothing is written and the last step seen stays.
    setPlain (pidx::cutoff, fromNormalised (pidx::cutoff, 0.4f));
    processor->timerCallback();
    for (const auto v : laneSteps (0))
        EXPECT_FLOAT_EQ (v, 0.7f);
    EXPECT_EQ (processor->vetaRec.recLastStep, -1);

    // Down by 0.1 over an amount of -0.5 writes 0.2; up by 0.1 would be -0.2, which writes 0.
    play (note (60));
    const int step = playHead (0);
    ASSERT_GE (step, 0);
    processor->timerCallback();
    EXPECT_NEAR (plain (stepParam (0, step)), 0.2f, 1.0e-4f);
    setPlain (pidx::cutoff, fromNormalised (pidx::cutoff, 0.6f));
    processor->timerCallback();
    EXPECT_FLOAT_EQ (plain (stepParam (0, step)), 0.0f);

    // Back within 0.002 of the start: the play head moves on, only the step seen follows it.
    setPlain (pidx::cutoff, fromNormalised (pidx::cutoff, 0.5005f));
    const auto written = laneSteps (0);
    int seen = 0;
    for (int block = 0; block < 400 && seen < 3; ++block)
    {
        const int before = processor->vetaRec.recLastStep;
        play ({}, 512);
        processor->timerCallback();
        EXPECT_EQ (processor->vetaRec.recLastStep, playHead (0));
        seen += processor->vetaRec.recLastStep != before ? 1 : 0;
    }
    EXPECT_EQ (seen, 3);
    EXPECT_EQ (laneSteps (0), written);
}

// At a fast rate several steps pass between two of the timer's ticks: a knob held away from
// its start writes every step the play head passes, in every direction, not only those it is
// on at a tick.
TEST_F (VetaRecTest, AFollowedKnobWritesEveryStepPassedBetweenTicks)
{
    for (const int direction : { 0, 1, 2, 3, 4 }) // forward, backward, pendulum, random, drunk
    {
        SCOPED_TRACE (direction);
        fresh();
        aim (0, "CUTOFF", 1.0f);
        setPlain (pidx::laneRow (1, pidx::lane::rate), 0.0f); // 1/64: 21 ms a step at 174 BPM
        setPlain (pidx::laneRow (1, pidx::lane::length), 32.0f);
        setPlain (pidx::laneRow (1, pidx::lane::direction), (float) direction);
        TestPlayHead head; // a host standing still at 174 BPM: the lanes run on their own clock
        head.bpm = 174.0;
        processor->setPlayHead (&head);
        setPlain (pidx::cutoff, fromNormalised (pidx::cutoff, 0.5f));
        fillLane (0, 0.0f);
        processor->recordVetaSteps (0);

        play (note (60));
        setPlain (pidx::cutoff, fromNormalised (pidx::cutoff, 0.8f));
        std::int64_t first = -1;
        for (int tick = 0; tick < 12; ++tick) // 33 ms ticks
        {
            play ({}, 1584);
            processor->timerCallback();
            first = first < 0 ? processor->vetaRec.recLastCounter : first;
        }
        const auto last = processor->vetaRec.recLastCounter;
        processor->setPlayHead (nullptr);
        ASSERT_GE (first, 0);
        ASSERT_GT (last - first, 15); // more steps than ticks

        // The steps the lane played from the first tick on, and no others.
        std::array<bool, 32> passed {};
        for (auto c = first; c <= last; ++c)
            passed[(size_t) laneStepIndex (direction, c, 32, 0)] = true;
        const auto steps = laneSteps (0);
        for (int k = 0; k < 32; ++k)
            EXPECT_NEAR (steps[(size_t) k], passed[(size_t) k] ? 0.3f : 0.0f, 1.0e-4f) << "step " << k;
    }
}

// A preset loaded, or a saved state restored, while REC follows a knob: the knob's jump to the
// new sound is no move to record into the new sound's steps, and stopping REC puts the knob
// back to the new sound's value, not to the old one's.
TEST_F (VetaRecTest, ASoundLoadedWhileRecFollowsAKnobKeepsItsStepsAndItsKnob)
{
    for (const bool restore : { false, true })
    {
        SCOPED_TRACE (restore ? "state restored" : "preset loaded");
        fresh();
        TestPlayHead head; // a playing host: the lanes run throughout
        head.playing = true;
        processor->setPlayHead (&head);

        // The sound to load: factory preset 5, or a state saved with CUTOFF elsewhere.
        juce::MemoryBlock saved;
        if (restore)
        {
            setPlain (pidx::cutoff, fromNormalised (pidx::cutoff, 0.2f));
            processor->getStateInformation (saved);
        }

        aim (0, "CUTOFF", 1.0f);
        setPlain (pidx::cutoff, fromNormalised (pidx::cutoff, 0.7f));
        processor->recordVetaSteps (0);
        play ({}, 512);

        if (restore)
            processor->setStateInformation (saved.getData(), (int) saved.getSize());
        else
            processor->loadFactoryPreset (5);
        const float loadedCutoff = plain (pidx::cutoff);
        ASSERT_GT (std::abs (toNormalised (pidx::cutoff, loadedCutoff) - 0.7f), 0.01f);
        const auto loadedSteps = laneSteps (0);

        for (int tick = 0; tick < 20; ++tick)
        {
            head.ppq += 0.5;
            play ({}, 512);
            processor->timerCallback();
        }
        EXPECT_EQ (laneSteps (0), loadedSteps);

        processor->recordVetaSteps (0);
        EXPECT_NEAR (plain (pidx::cutoff), loadedCutoff, loadedCutoff * 1.0e-5f);
        processor->setPlayHead (nullptr);
    }
}

TEST_F (VetaRecTest, PlayedNotesGoIntoTheStepsTheyLandOn)
{
    const struct
    {
        const char* destination;
        float amount, amountAfterStart;
        std::vector<std::pair<int, float>> notes; // note, value written
    } cases[] = {
        { "PITCH", 0.5f, 0.5f, { { 60, 0.0f }, { 72, 1.0f }, { 54, 0.0f }, { 63, 0.25f } } },
        { "OSC 1 PITCH", 0.02f, 1.0f, { { 48, 0.0f }, { 60, 0.5f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.destination);
        fresh();
        aim (0, c.destination, c.amount);
        processor->recordVetaSteps (0);
        EXPECT_EQ (texts.strings.getLast(), "REC  |  VETA 1  |  PLAY NOTES: EACH GOES INTO THE STEP IT LANDS ON");
        EXPECT_EQ (processor->engine.recordLane.load(), 0);
        EXPECT_EQ (processor->vetaRec.recSource, -1);
        EXPECT_FLOAT_EQ (plain (amountParam (0)), c.amountAfterStart);

        for (const auto& [number, value] : c.notes)
        {
            fillLane (0, 0.6f);
            play (note (number));
            play (note (number, false));
            processor->timerCallback();

            int written = 0;
            for (const auto v : laneSteps (0))
                if (std::abs (v - 0.6f) > 1.0e-6f)
                {
                    ++written;
                    EXPECT_NEAR (v, value, 1.0e-5f) << "note " << number;
                }
            EXPECT_EQ (written, 1) << "note " << number;
        }

        // Stopping disarms the capture: later notes write nothing.
        processor->recordVetaSteps (-1);
        EXPECT_EQ (processor->engine.recordLane.load(), -1);
        EXPECT_EQ (processor->engine.recordRootNote.load(), -1);
        fillLane (0, 0.6f);
        play (note (70));
        processor->timerCallback();
        for (const auto v : laneSteps (0))
            EXPECT_NEAR (v, 0.6f, 1.0e-6f);
    }
}

// A clip a host plays, each note on the start of its own 1/16 step: each note goes into that
// step, also where the step's start falls inside a chunk (44.1 kHz) and where a note's position
// in beats rounds a hair below its step's start.
TEST_F (VetaRecTest, NotesAHostPlacesOnTheGridGoIntoTheirOwnSteps)
{
    for (const double rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        fresh();
        TestPlayHead head;
        head.playing = true;
        processor->setPlayHead (&head);
        processor->prepareToPlay (rate, 512);
        prepared = true;

        aim (0, "PITCH", 1.0f);
        setPlain (pidx::laneRow (1, pidx::lane::rate), 4.0f); // 1/16
        setPlain (pidx::laneRow (1, pidx::lane::length), 16.0f);
        fillLane (0, 0.6f);
        processor->recordVetaSteps (0);

        const double samplesPerStep = 0.25 * 60.0 / head.bpm * rate;
        juce::MidiBuffer clip;
        for (int k = 0; k < 16; ++k)
        {
            const auto at = (int) std::round (k * samplesPerStep);
            clip.addEvent (juce::MidiMessage::noteOn (1, 60 + k, 0.8f), at);
            clip.addEvent (juce::MidiMessage::noteOff (1, 60 + k), at + (int) (samplesPerStep / 8));
        }

        for (int start = 0; start < (int) (16 * samplesPerStep) + 512; start += 512)
        {
            head.ppq = start / rate * head.bpm / 60.0;
            juce::MidiBuffer block;
            block.addEvents (clip, start, 512, -start);
            play (block, 512);
            processor->timerCallback();
        }
        processor->setPlayHead (nullptr);

        const auto steps = laneSteps (0);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR (steps[(size_t) k], k / 24.0f, 1.0e-5f) << "step " << k;
    }
}

// With KEY RESET, the first note after every key was let go restarts the lanes: it goes into
// the step they restart on, not the one they had stopped at.
TEST_F (VetaRecTest, WithKeyResetAPhrasesFirstNoteGoesIntoTheFirstStep)
{
    aim (0, "PITCH", 1.0f);
    setPlain (pidx::keyReset, 1.0f);
    setPlain (pidx::laneRow (1, pidx::lane::rate), 4.0f); // 1/16: 6,000 samples a step at 120 BPM
    fillLane (0, 0.6f);
    processor->recordVetaSteps (0);

    play (note (60));
    for (int b = 0; b < 60; ++b) // about five steps on
        play ({}, 512);
    ASSERT_GT (playHead (0), 0);
    play (note (60, false));
    play (note (64));
    processor->timerCallback();

    const auto steps = laneSteps (0);
    EXPECT_NEAR (steps[0], 4.0f / 24.0f, 1.0e-5f);
    for (int k = 1; k < 32; ++k)
        EXPECT_NEAR (steps[(size_t) k], 0.6f, 1.0e-6f) << "step " << k;
}

TEST_F (VetaRecTest, StartingStoppingAndSwitchingLanes)
{
    aim (0, "PITCH", 1.0f);
    aim (2, "CUTOFF", 1.0f);

    // Another lane stops the first and starts itself; its text is the last one.
    processor->recordVetaSteps (0);
    texts.clear();
    processor->recordVetaSteps (2);
    EXPECT_EQ (texts, juce::StringArray ({ "REC  |  VETA 1 WRITTEN  |  UNDO TAKES IT BACK",
                                           "REC  |  VETA 3  |  TURN CUTOFF: IT WRITES THE STEPS IT PASSES" }));
    EXPECT_EQ (processor->vetaRec.recLane, 2);
    EXPECT_EQ (processor->engine.recordLane.load(), -1);

    // A value outside 0..3 only stops.
    texts.clear();
    processor->recordVetaSteps (7);
    EXPECT_EQ (texts, juce::StringArray ("REC  |  VETA 3 WRITTEN  |  UNDO TAKES IT BACK"));
    EXPECT_EQ (processor->vetaRec.recLane, -1);

    // With REC off, such a value does nothing at all.
    texts.clear();
    processor->undoManager.clearUndoHistory();
    for (const int lane : { -1, 4, 100 })
        processor->recordVetaSteps (lane);
    EXPECT_TRUE (texts.isEmpty());
}

TEST_F (VetaRecTest, ALaneThatRecordsNothingIsRefused)
{
    const struct
    {
        const char* destination;
        const char* text;
    } cases[] = {
        { "OFF", "REC  |  VETA 4 GOES NOWHERE  |  PICK ITS DEST FIRST" },
        { "AMP", "REC  |  VETA 4 CANNOT RECORD AMP  |  PICK A KNOB OR A PITCH" },
        { "PAN", "REC  |  VETA 4 CANNOT RECORD PAN  |  PICK A KNOB OR A PITCH" },
        { "LANE 1 AMOUNT", "REC  |  VETA 4 CANNOT RECORD LANE 1 AMOUNT  |  PICK A KNOB OR A PITCH" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.destination);
        aim (3, c.destination, 0.0f);
        processor->parameterState.copyState();
        processor->undoManager.clearUndoHistory();
        texts.clear();

        processor->recordVetaSteps (3);
        EXPECT_EQ (texts, juce::StringArray (c.text));
        EXPECT_EQ (processor->vetaRec.recLane, -1);
        EXPECT_EQ (processor->engine.recordLane.load(), -1);
        EXPECT_FLOAT_EQ (plain (amountParam (3)), 0.0f);
        processor->parameterState.copyState();
        EXPECT_FALSE (processor->undoManager.canUndo());
    }
}

TEST_F (VetaRecTest, HoldsOwnLowNoteIsNoNotePlayed)
{
    // HOLD switched on over silence sounds a note of its own; the notes measured are the
    // player's, from the first one they play.
    aim (0, "PITCH", 0.5f);
    fillLane (0, 0.6f);
    const auto untouched = laneSteps (0);
    processor->recordVetaSteps (0);
    play ({});
    setPlain (pidx::hold, 1.0f);
    play ({});
    ASSERT_TRUE (processor->engine.voices[0].isHeld());
    processor->timerCallback();
    EXPECT_EQ (processor->engine.recordRootNote.load(), -1);
    EXPECT_EQ (laneSteps (0), untouched);

    play (note (60));
    processor->timerCallback();
    EXPECT_EQ (processor->engine.recordRootNote.load(), 60);
    const int step = playHead (0);
    ASSERT_GE (step, 0);
    play (note (72));
    processor->timerCallback();
    EXPECT_FLOAT_EQ (plain (stepParam (0, step)), 1.0f); // 12 above the root over a span of 12
}

TEST_F (VetaRecTest, NotesCapturedBeforeRecStopsStayInItsUndoStep)
{
    // Notes wait for the timer; stopping REC (here by starting it on another lane, which opens
    // that lane's step at once) must not hand them to the next step.
    aim (0, "PITCH", 1.0f);
    aim (2, "PITCH", 0.02f); // starting there sets its amount: lane 3's step is not empty
    fillLane (0, 0.6f);
    const auto before = laneSteps (0);

    processor->recordVetaSteps (0);
    play (note (60));
    play (note (72));
    processor->recordVetaSteps (2);
    processor->timerCallback();
    processor->parameterState.copyState();
    const auto recorded = laneSteps (0);
    EXPECT_NE (recorded, before);

    EXPECT_EQ (historyStepLabel (processor->undoManager.getUndoDescription()), "REC  VETA 3");
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (laneSteps (0), recorded);
    EXPECT_NEAR (plain (amountParam (2)), 0.02f, 1.0e-6f);
    EXPECT_EQ (historyStepLabel (processor->undoManager.getUndoDescription()), "REC  VETA 1");
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (laneSteps (0), before);
}

//==============================================================================
// The timer's side of captured notes.

TEST_F (VetaRecTest, TimerWritesAtMostThirtyTwoCapturesATickInOrder)
{
    for (int n = 0; n < 40; ++n)
        capture ({ { 1, n % 20, (float) n / 40.0f } });

    processor->timerCallback();
    EXPECT_EQ (processor->engine.captureFifo.getNumReady(), 8);
    // Steps 0..11 were written twice in this tick: the later record (n = 20..31) wins.
    for (int k = 0; k < 12; ++k)
        EXPECT_FLOAT_EQ (plain (stepParam (1, k)), (float) (k + 20) / 40.0f) << k;

    processor->timerCallback();
    EXPECT_EQ (processor->engine.captureFifo.getNumReady(), 0);
    for (int k = 12; k < 20; ++k)
        EXPECT_FLOAT_EQ (plain (stepParam (1, k)), (float) (k + 20) / 40.0f) << k;

    // Out of range lanes and steps land on the nearest; a value that is no number writes 0.
    capture ({ { 7, 40, 0.9f }, { -2, -5, 0.4f }, { 2, 3, std::numeric_limits<float>::quiet_NaN() } });
    setPlain (stepParam (2, 3), 0.5f);
    processor->timerCallback();
    EXPECT_FLOAT_EQ (plain (stepParam (3, 31)), 0.9f);
    EXPECT_FLOAT_EQ (plain (stepParam (0, 0)), 0.4f);
    EXPECT_FLOAT_EQ (plain (stepParam (2, 3)), 0.0f);
}
