// What the processor's timer does with what MIDI asked for on the audio thread: program
// changes, the seven MIDI actions and learned links, each announced on the status line.
#include "ProcessorFixture.h"

#include "presets/FactoryBank.h"
#include "processor/steps/HistoryStepName.h"

#include <functional>

using namespace vyra;

namespace
{
class MidiActionsTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        processor->onStatusText = [this] (const juce::String& s) { texts.add (s); };
    }

    void fire (MidiAction action)
    {
        processor->midiMap->pendingAction.store ((int) action);
        processor->timerCallback();
        EXPECT_EQ (processor->midiMap->pendingAction.load(), -1);
    }

    juce::StringArray texts;
};
} // namespace

TEST_F (MidiActionsTest, ProgramChangesLoadFactoryPresets)
{
    const auto& bank = factoryBank();

    processor->midiMap->pendingProgram.store (3);
    processor->timerCallback();
    EXPECT_EQ (processor->held.program, 3);
    EXPECT_EQ (texts, juce::StringArray ("MIDI  |  PROGRAM 3  |  " + bank[3].name));
    EXPECT_EQ (processor->midiMap->pendingProgram.load(), -1);

    processor->midiMap->pendingProgram.store (0);
    processor->timerCallback();
    EXPECT_EQ (processor->held.name, "INIT");
    EXPECT_EQ (texts.strings.getLast(), "MIDI  |  PROGRAM 0  |  INIT");

    // Beyond the bank: nothing, not even a text.
    texts.clear();
    processor->midiMap->pendingProgram.store ((int) bank.size());
    processor->timerCallback();
    EXPECT_EQ (processor->held.program, 0);
    EXPECT_TRUE (texts.isEmpty());

    // A learned link and a program change in one tick: the preset's text is the last.
    processor->midiMap->links[(size_t) midiMapSlot (2, 7)].store (pidx::cutoff + 1);
    processor->midiMap->learned.store (midiMapSlot (2, 7) + 1);
    processor->midiMap->pendingProgram.store (5);
    processor->timerCallback();
    EXPECT_EQ (texts, juce::StringArray (juce::String ("MIDI  |  CUTOFF  <  CC 7, CHANNEL 2"), "MIDI  |  PROGRAM 5  |  " + bank[5].name));
    EXPECT_TRUE (home.midiMapFile().existsAsFile());
}

TEST_F (MidiActionsTest, PresetAndVariationActionsWrapAround)
{
    const auto& bank = factoryBank();
    const int last = (int) bank.size() - 1;

    fire (MidiAction::previousPreset);
    EXPECT_EQ (processor->held.program, last);
    EXPECT_EQ (texts.strings.getLast(), "MIDI  |  " + bank[(size_t) last].name);
    fire (MidiAction::nextPreset);
    EXPECT_EQ (processor->held.program, 0);
    EXPECT_EQ (texts.strings.getLast(), "MIDI  |  INIT");
    fire (MidiAction::nextPreset);
    EXPECT_EQ (processor->held.program, 1);

    fire (MidiAction::previousVariation);
    EXPECT_EQ (processor->presetSteps.currentVariation, 7);
    EXPECT_EQ (texts.strings.getLast(), "MIDI  |  VARIATION 8");
    fire (MidiAction::nextVariation);
    EXPECT_EQ (processor->presetSteps.currentVariation, 0);
    EXPECT_EQ (texts.strings.getLast(), "MIDI  |  VARIATION 1");
    fire (MidiAction::nextVariation);
    EXPECT_EQ (texts.strings.getLast(), "MIDI  |  VARIATION 2");
}

TEST_F (MidiActionsTest, HoldIsAStepOfItsOwn)
{
    fire (MidiAction::hold);
    EXPECT_FLOAT_EQ (plain (pidx::hold), 1.0f);
    EXPECT_EQ (texts.strings.getLast(), "MIDI  |  HOLD  |  THE NOTES STAY");
    EXPECT_EQ (historyStepLabel (processor->undoManager.getUndoDescription()), "HOLD  ON");
    fire (MidiAction::hold);
    EXPECT_FLOAT_EQ (plain (pidx::hold), 0.0f);
    EXPECT_EQ (texts.strings.getLast(), "MIDI  |  HOLD OFF  |  THE NOTES LET GO");
}

TEST_F (MidiActionsTest, TideJoinsTheOpenStepAndRandomOnlyAsksTheEditor)
{
    processor->undoManager.beginNewTransaction (makeHistoryStepName ("KNOB"));
    setPlain (pidx::cutoff, 300.0f);
    fire (MidiAction::tide);
    EXPECT_EQ (texts, juce::StringArray ("MIDI  |  TIDE ON"));
    EXPECT_FLOAT_EQ (plain (pidx::vaivenTide), 1.0f);
    fire (MidiAction::tide);
    EXPECT_EQ (texts.strings.getLast(), "MIDI  |  TIDE OFF");
    EXPECT_FLOAT_EQ (plain (pidx::vaivenTide), 0.0f);

    // TIDE makes no step of its own: it joins the one that is open.
    processor->parameterState.copyState();
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), 1);

    texts.clear();
    EXPECT_FALSE (processor->randomRequest);
    fire (MidiAction::random);
    EXPECT_TRUE (processor->randomRequest);
    EXPECT_TRUE (texts.isEmpty());
}

TEST_F (MidiActionsTest, ALearnWhoseMapCannotBeWrittenSaysSo)
{
    // A learn is kept either way; the text says when the file could not be written, as the
    // forget commands do. The map's folder cannot be made where a plain file holds its place
    // (permission bits would not stop a test run as root), and the map cannot be written where
    // a folder that is not empty holds the file's own place.
    const auto music = home.home.getChildFile ("Music");
    const struct
    {
        const char* what;
        std::function<void()> block, unblock;
    } cases[] = {
        { "a file where the folder should be", [&] { ASSERT_TRUE (music.replaceWithText ("not a folder")); }, [&] { music.deleteFile(); } },
        { "a folder where the map should be", [&] { ASSERT_TRUE (home.midiMapFile().getChildFile ("kept").create()); }, [&] { home.midiMapFile().deleteRecursively(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.block();
        texts.clear();
        processor->midiMap->links[(size_t) midiMapSlot (3, 21)].store (pidx::cutoff + 1);
        processor->midiMap->learned.store (midiMapSlot (3, 21) + 1);
        processor->timerCallback();
        EXPECT_EQ (texts, juce::StringArray ("MIDI  |  CUTOFF  <  CC 21, CHANNEL 3  |  LEARNED HERE, BUT THE MIDI MAP FILE COULD NOT BE WRITTEN"));
        EXPECT_EQ (processor->midiMap->targetOfSlot (midiMapSlot (3, 21)), pidx::cutoff);
        EXPECT_FALSE (home.midiMapFile().existsAsFile());
        c.unblock();

        // Once the way is clear the next learn is written and says nothing more.
        processor->midiMap->learned.store (midiMapSlot (3, 21) + 1);
        processor->timerCallback();
        EXPECT_EQ (texts.strings.getLast(), "MIDI  |  CUTOFF  <  CC 21, CHANNEL 3");
        EXPECT_TRUE (home.midiMapFile().existsAsFile());
        home.midiMapFile().deleteFile();
    }
}
