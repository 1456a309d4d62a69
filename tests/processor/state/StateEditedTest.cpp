// The host is told when the saved state changes where no parameter shows it, so that it offers
// to save the project; and only then: loading a project, automation and playing must not make
// a host think the project was modified.
#include "processor/ProcessorFixture.h"

#include "pad/PadEngine.h"
#include "pad/PadState.h"
#include "params/ParamIndex.h"
#include "rackmodel/StartingPatch.h"

#include <functional>

using namespace vyra;

namespace
{
struct EditCounter final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        ++notices;
        if (details.nonParameterStateChanged)
            ++marks;
    }
    int marks = 0, notices = 0;
};

class StateEditedTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        // The pad's undo is heard on its tick's thread; one tick here makes that this thread.
        processor->padEngine->stopTimer();
        processor->padEngine->timerCallback();
        processor->addListener (&counter);
    }

    void TearDown() override
    {
        processor->removeListener (&counter);
        ProcessorTest::TearDown();
    }

    int marksOf (const std::function<void()>& action)
    {
        counter.marks = 0;
        action();
        return counter.marks;
    }

    EditCounter counter;
};

using Edit = std::function<void (VyraCorvessaProcessor&)>;

const struct
{
    const char* what;
    Edit edit;
} undoableEdits[] = {
    { "rack edit",
      [] (VyraCorvessaProcessor& p) {
          auto rack = p.rack;
          rack.patches[1].cables[2].muted = true;
          p.applyRackAsStep (rack, "CABLE  MUTE");
      } },
    { "variation switched", [] (VyraCorvessaProcessor& p) { p.selectVariation (3); } },
    { "factory preset loaded", [] (VyraCorvessaProcessor& p) { p.loadFactoryPreset (5); } },
    { "shores changed",
      [] (VyraCorvessaProcessor& p) {
          ShoreSlots slots;
          VyraCorvessaProcessor::Shore shore;
          shore.name = "B";
          for (int i = 0; i < pidx::numParams; ++i)
              shore.values[(size_t) i] = p.rawValues[(size_t) i]->load();
          slots[1] = shore;
          p.changeShores (slots, "SHORE B  FROM KNOBS");
      } },
    { "pad setup changed", [] (VyraCorvessaProcessor& p) { p.padEngine->setPadProperty (pad::padIds::hold.toString(), true); } },
};
} // namespace

TEST_F (StateEditedTest, EditsOutsideTheParametersAreReportedAndSoAreTheirUndoAndRedo)
{
    for (const auto& c : undoableEdits)
    {
        SCOPED_TRACE (c.what);
        TearDown();
        SetUp();
        processor->undoManager.beginNewTransaction();
        EXPECT_GE (marksOf ([&] { c.edit (*processor); }), 1);
        EXPECT_GE (marksOf ([&] { processor->undoManager.undo(); }), 1);
        EXPECT_GE (marksOf ([&] { processor->undoManager.redo(); }), 1);
    }
}

TEST_F (StateEditedTest, MidiLinksLearnedAreReported)
{
    processor->midiMap->learnTarget.store (pidx::cutoff);
    play (controller (1, 20, 64));
    EXPECT_GE (marksOf ([&] { processor->timerCallback(); }), 1);
    EXPECT_EQ (processor->midiMap->targetOfSlot (midiMapSlot (1, 20)), pidx::cutoff);
}

TEST_F (StateEditedTest, LoadingPlayingAndAutomationAreNotReported)
{
    // A state that differs from a fresh one in every part that is reported when edited.
    auto rack = processor->rack;
    rack.patches[0].cables[1].muted = true;
    processor->applyRackAsStep (rack, "CABLE  MUTE");
    processor->selectVariation (2);
    processor->padEngine->setPadProperty (pad::padIds::hold.toString(), true);
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    EXPECT_EQ (marksOf ([&] { processor->setStateInformation (saved.getData(), (int) saved.getSize()); }), 0);
    EXPECT_EQ (marksOf ([&] {
                   processor->padEngine->timerCallback();
                   processor->timerCallback();
               }),
               0);

    EXPECT_EQ (marksOf ([&] {
                   juce::MidiBuffer notes;
                   notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
                   play (notes);
                   setPlain (pidx::cutoff, 1200.0f);
                   play ({});
                   processor->timerCallback();
                   processor->padEngine->timerCallback();
               }),
               0);
}

TEST_F (StateEditedTest, AProgramTheHostChangesIsNotToldBackToIt)
{
    // The host made the change and knows of it. Told from the host's thread, the framework's
    // wrapper would pass the notice on later from the plug-in's own message thread, possibly
    // after the host has closed the instance.
    counter.notices = 0;
    processor->setCurrentProgram (5);
    EXPECT_EQ (processor->held.program, 5);
    EXPECT_EQ (counter.notices, 0);

    // The same load made by the instrument itself (a MIDI program change, the editor) is told.
    EXPECT_GE (marksOf ([&] { processor->loadFactoryPreset (6); }), 1);
    EXPECT_EQ (processor->held.program, 6);
}
