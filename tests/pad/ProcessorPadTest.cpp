// The pad inside the processor: built with the instrument's targets and templates, moved
// by host automation with no editor open, told the song by the audio callback, and carried
// in the host's state.
#include "PadTestRig.h"

#include "processor/TestHome.h"
#include "processor/VyraCorvessaProcessor.h"

using namespace vyra;
using namespace vyra::pad;

namespace
{
// Drives the pad through a whole processor, with a hand-moved clock in place of its timer. A test
// moves an axis as a host would, ticks the engine, then reads the target parameters, the logged
// gestures or the undo history. Song position takes another path: the fake play head is read
// during `processBlock`, which leaves tempo, position and play state in the engine's atomics.
// Saved state goes from one processor into another and needs a tick before the pad is examined.
struct FakePlayHead final : juce::AudioPlayHead
{
    // Returns whatever the test last stored; left unset, it stands for a host that gives no
    // position.
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};

/** A processor whose pad engine ticks only when the test says, on the test's clock. */
struct PadProcessor
{
    // Stops the engine's own timer before swapping the clock, so that ticks come from the test and
    // elapsed time is exact.
    PadProcessor()
    {
        engine().stopTimer();
        engine().clock = time.clock();
        processor->addListener (&gestures);
    }

    // `gestures` is declared after `processor` and so is destroyed before it; the listener has to
    // be detached while both still exist.
    ~PadProcessor() { processor->removeListener (&gestures); }

    Engine& engine() { return *processor->padEngine; }
    juce::RangedAudioParameter& param (int index) { return *processor->parameters[(size_t) index]; }

    // The clock moves before the callback runs, so the engine sees `ms` as already elapsed in this
    // tick.
    void tick (double ms = 16.0)
    {
        time.advance (ms);
        engine().timerCallback();
    }

    // Runs one block through the audio callback, preparing the processor on the first call and
    // keeping that preparation afterwards. `samples` must stay within the 512 it is prepared for.
    void play (int samples = 256)
    {
        if (! prepared)
            processor->prepareToPlay (48000.0, 512);
        prepared = true;
        juce::AudioBuffer<float> buffer (2, samples);
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }

    juce::MemoryBlock saved()
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        return block;
    }

    // Declared first so that the test's home is in place before the processor is constructed, and
    // outlasts it.
    ScopedTestHome home;
    std::unique_ptr<VyraCorvessaProcessor> processor = std::make_unique<VyraCorvessaProcessor>();
    padtest::ManualClock time;
    padtest::GestureLog gestures;
    bool prepared = false;
};

// Unpacks a saved state, drops the pad's targets and template name, and packs it again. Other
// attributes, such as the shape, are kept. The block must be a state with a "PAD" child, since
// neither lookup is checked for null.
juce::MemoryBlock withoutPadTargets (const juce::MemoryBlock& block)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    auto* pad = xml->getChildByName ("PAD");
    for (const auto* key : { "t0", "t1", "t2", "t3", "c0", "c1", "c2", "c3", "template" })
        pad->removeAttribute (key);
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (*xml, out);
    return out;
}
} // namespace

TEST (ProcessorPad, BuiltWithTheInstrumentsTargetsAndTemplates)
{
    PadProcessor p;
    auto& e = p.engine();
    EXPECT_EQ (e.setup.targetParams.size(), 203u);
    EXPECT_EQ (e.setup.builtInTemplates.size(), 12u);
    EXPECT_EQ (e.setup.userTemplateFile, p.home.productFolder().getChildFile ("Pad Templates.xml"));
    EXPECT_EQ (readPadTemplateName (p.processor->parameterState), "THE MELT");
    // Giving a new pad its default template must not leave the user a step to undo.
    EXPECT_FALSE (p.processor->undoManager.canUndo());

    // The MIDI map learns the engine's own axes.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (p.processor->midiMap->targets[(size_t) (numParams + k)], e.axisParam[(size_t) k]);
}

// Follows one host move from axis to target to sound, including when the targets' gestures open
// and close.
TEST (ProcessorPad, HostAutomationWithNoEditorMovesTheTargets)
{
    PadProcessor p;
    padtest::automateFromHost (*p.engine().axisParam[0], 0.25f);
    p.tick();
    EXPECT_FLOAT_EQ (p.param (pidx::cutoff).getValue(), 0.25f);

    // Moving one axis opens a gesture on all four targets of the default template; the total of 4
    // shows that nothing else was touched, the axis included.
    const int melt[] { pidx::cutoff, pidx::resonance, pidx::filterDrive, pidx::envAmount };
    for (const int index : melt)
        EXPECT_EQ (p.gestures.begins[index], 1) << index;
    EXPECT_EQ (p.gestures.totalBegins(), 4);

    // Exactly 400 ms after the move the gestures are still open; one more millisecond, 401 in all,
    // closes them.
    p.tick (400);
    EXPECT_EQ (p.gestures.totalEnds(), 0);
    p.tick (1);
    for (const int index : melt)
        EXPECT_EQ (p.gestures.ends[index], 1) << index;

    // The processor plays what the pad set.
    p.play();
    // `heardValues` is in the parameter's own units, so the normalised 0.25 is converted before
    // comparing.
    EXPECT_FLOAT_EQ (p.processor->heardValues[pidx::cutoff].load(), p.param (pidx::cutoff).convertFrom0to1 (0.25f));
}

TEST (ProcessorPad, TheProcessorsTimerWakesTheRestingPadForAHostsMove)
{
    // A move on the host's thread cannot start the pad's timer; the processor's next tick does.
    PadProcessor p;
    auto& e = p.engine();
    ASSERT_FALSE (e.isTimerRunning());
    padtest::automateFromHost (*e.axisParam[0], 0.25f);
    EXPECT_FALSE (e.isTimerRunning());
    // Until something ticks, the host's move has reached the axis but not its target.
    EXPECT_NE (p.param (pidx::cutoff).getValue(), 0.25f);

    // This is the processor's callback, not the engine's: in one call it applies the waiting move
    // and starts the pad's timer.
    p.processor->timerCallback();
    EXPECT_FLOAT_EQ (p.param (pidx::cutoff).getValue(), 0.25f);
    EXPECT_TRUE (e.isTimerRunning()); // for the gesture's end
}

TEST (ProcessorPad, TheAudioCallbackTellsThePadTheSong)
{
    PadProcessor p;
    FakePlayHead head;
    p.processor->setPlayHead (&head);
    auto& e = p.engine();

    // An empty `bpm` or `ppq` leaves that field unknown in the position, as a host may.
    const auto position = [] (juce::Optional<double> bpm, juce::Optional<double> ppq, bool playing) {
        juce::AudioPlayHead::PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    };

    // A tempo of zero, NaN or none becomes 120, and a missing song position becomes 0 and counts
    // as stopped even if the host says it is playing. The last case follows one that left 3.0 and
    // playing behind, so it also shows that old values are replaced.
    const struct
    {
        const char* what;
        juce::Optional<juce::AudioPlayHead::PositionInfo> position;
        double bpm, ppq;
        bool playing;
    } cases[] = {
        { "playing", position (140.0, 6.0, true), 140.0, 6.0, true },
        { "stopped", position (90.0, 12.5, false), 90.0, 12.5, false },
        { "playing without a song position", position (100.0, {}, true), 100.0, 0.0, false },
        { "no tempo worth the name", position (0.0, 3.0, true), 120.0, 3.0, true },
        { "a tempo that is not a number", position (std::nan (""), 3.0, true), 120.0, 3.0, true },
        { "no position at all", {}, 120.0, 0.0, false },
    };
    for (const auto& c : cases)
    {
        head.position = c.position;
        p.play();
        EXPECT_EQ (e.hostBpm.load(), c.bpm) << c.what;
        EXPECT_EQ (e.hostPpq.load(), c.ppq) << c.what;
        EXPECT_EQ (e.hostPlaying.load(), c.playing) << c.what;
    }
    // `head` is destroyed before `p`, so the processor must let go of it first.
    p.processor->setPlayHead (nullptr);
}

TEST (ProcessorPad, TheStandaloneDrivesThePadAtItsTempo)
{
    ScopedTestHome home;
    // The wrapper type is picked up during construction, so it is set just before and put back
    // just after, or later processors would count as standalone too.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = std::make_unique<VyraCorvessaProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    auto& tempo = *processor->parameters[pidx::tempo];
    tempo.setValueNotifyingHost (tempo.convertTo0to1 (97.0f));
    FakePlayHead head;
    juce::AudioPlayHead::PositionInfo info;
    // The play head contradicts the tempo parameter on purpose: 140 and playing must both be
    // ignored in favour of 97 and stopped.
    info.setBpm (140.0);
    info.setPpqPosition (8.0);
    info.setIsPlaying (true);
    head.position = info;
    processor->setPlayHead (&head);

    processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    // The tempo went through a normalised float and back, hence the tolerance.
    EXPECT_NEAR (processor->padEngine->hostBpm.load(), 97.0, 1.0e-3);
    EXPECT_FALSE (processor->padEngine->hostPlaying.load());
    processor->setPlayHead (nullptr);
}

TEST (ProcessorPad, TheHostStateCarriesThePad)
{
    PadProcessor p;
    auto& e = p.engine();
    // This template has corners on and just its last direction set, so mode, targets and
    // directions can each be told apart after the restore.
    e.applyPadTemplate (e.setup.builtInTemplates[10], true); // ESCORIA
    e.setPadProperty ("shape", 4);
    e.setPadProperty ("size", 0.4);
    e.setPadProperty ("hold", true);
    const auto block = p.saved();

    PadProcessor q;
    q.processor->setStateInformation (block.getData(), (int) block.getSize());
    // The engine takes up the restored state on a tick, not inside `setStateInformation`.
    q.tick();
    auto& state = q.processor->parameterState;
    EXPECT_EQ (readPadTemplateName (state), "ESCORIA");
    EXPECT_TRUE (readPadCorners (state));
    EXPECT_TRUE (readPadHold (state));
    EXPECT_TRUE (readCornerDown (state, 3));
    EXPECT_FALSE (readCornerDown (state, 0));
    EXPECT_EQ (readPadShape (state), 4);
    EXPECT_FLOAT_EQ (readPadSize (state), 0.4f);
    EXPECT_EQ (q.engine().readCornerTarget (3), e.readCornerTarget (3));
    EXPECT_EQ (q.engine().readCornerTarget (1), e.readCornerTarget (1));

    // A state from before the pad had targets gets the default on the next tick.
    q.processor->setStateInformation (withoutPadTargets (block).getData(), (int) withoutPadTargets (block).getSize());
    q.tick();
    EXPECT_EQ (readPadTemplateName (state), "THE MELT");
    // The stripped state was saved with corners on, so the default template must set the mode as
    // well as the targets.
    EXPECT_FALSE (readPadCorners (state));
    EXPECT_EQ (readPadShape (state), 4); // the rest of its setup stays
    EXPECT_FALSE (q.processor->undoManager.canUndo());
}

// The state is saved before the move, so restoring it pulls the axis back while four gestures are
// open.
TEST (ProcessorPad, RestoringAStateMidGestureEndsEveryHostGesture)
{
    PadProcessor p;
    const auto block = p.saved();
    padtest::automateFromHost (*p.engine().axisParam[1], 0.9f);
    p.tick();
    ASSERT_EQ (p.gestures.totalBegins(), 4);

    p.processor->setStateInformation (block.getData(), (int) block.getSize());
    // Just 16 ms pass here, far short of the 400 ms quiet time, so it is the restore that ends the
    // gestures.
    p.tick();
    EXPECT_EQ (p.gestures.totalEnds(), 4);
    EXPECT_FALSE (p.engine().gestureActive);
    // The engine must remember the restored axis value, or its next tick would take the difference
    // for a new move.
    EXPECT_FLOAT_EQ (p.engine().axisValue[1], p.engine().axisParam[1]->getValue());
}

TEST (ProcessorPad, AnUndoneMoveLeavesTheTargetsWhereTheUndoPutsThem)
{
    // An undo puts an axis back together with the targets its move set: the pad must take the
    // axis as it now stands, not as a new move that would set the targets once more (over the
    // value the undo gave back, and ending the redo).
    PadProcessor p;
    auto& history = p.processor->undoManager;
    auto& state = p.processor->parameterState;
    auto& cutoff = p.param (pidx::cutoff);
    auto& x = *p.engine().axisParam[0];

    // Two named transactions keep the steps apart, so that one undo takes back the pad move and
    // leaves the cutoff at 0.9.
    history.beginNewTransaction ("CUTOFF");
    cutoff.setValueNotifyingHost (0.9f);
    state.copyState(); // the values reach the history as the editor's timer would take them
    history.beginNewTransaction ("PAD");
    x.beginChangeGesture();
    x.setValueNotifyingHost (0.3f);
    x.endChangeGesture();
    p.tick();
    p.tick (500); // the targets' gestures end
    // Brings the axis and the targets it moved into the "PAD" transaction, so they are undone
    // together.
    state.copyState();
    ASSERT_FLOAT_EQ (cutoff.getValue(), 0.3f);

    // Undo has to come first, as there is nothing to redo until it has run.
    for (const bool undo : { true, false })
    {
        SCOPED_TRACE (undo ? "undo" : "redo");
        ASSERT_TRUE (undo ? history.undo() : history.redo());
        p.tick();
        p.tick (500);
        // If the pad had set its targets again, the new value would enter the history here and
        // clear the redo, which the last check would catch.
        state.copyState();
        EXPECT_FLOAT_EQ (cutoff.getValue(), undo ? 0.9f : 0.3f);
        EXPECT_FLOAT_EQ (x.getValue(), undo ? x.getDefaultValue() : 0.3f);
        // A redo is available after the undo and used up after the redo, so the expected value
        // equals `undo` itself.
        EXPECT_EQ (history.canRedo(), undo);
    }
}
