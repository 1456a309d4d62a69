/*
 * Checks a processor as it stands after construction, then what preparing to play does to its
 * buffers and values, and last what its timer does with a learned MIDI link. The fixture builds a
 * new processor in a temporary home for each test, so neither files nor settings carry over. Most
 * checks read the processor's own members and compare them with the shared parameter table. Tests
 * that need a MIDI map already on disk build a second processor, because the fixture's own is
 * constructed before the test body can write a file.
 */
#include "ProcessorFixture.h"
#include "ShoreSides.h"

#include "processor/HostLayout.h"
#include "params/ParamTable.h"
#include "files/UserFolders.h"
#include "processor/state/StatePacking.h"
#include "rackmodel/StartingPatch.h"

#include <algorithm>
#include <limits>

using namespace vyra;

TEST_F (ProcessorTest, FreshProcessorAnswersTheHost)
{
    auto& p = *processor;
    EXPECT_EQ (p.getName(), "VYRA CORVESSA");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 6.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getBusCount (true), 0);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.isTimerRunning());
    EXPECT_EQ (p.getTimerInterval(), 33);

    EXPECT_EQ (p.getNumPrograms(), 151);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "INIT");
    EXPECT_EQ (p.getProgramName (1), "Cave Bass");
    EXPECT_EQ (p.getProgramName (150), "Presion");
    // The valid programs run from 0 to 150, so -1 and 151 are the nearest indices outside at
    // either end.
    EXPECT_EQ (p.getProgramName (-1), "");
    EXPECT_EQ (p.getProgramName (151), "");
    EXPECT_EQ (p.presetSteps.currentVariation, 0);
    for (const auto& slot : p.presetSteps.variations)
        EXPECT_FALSE (slot.has_value());
    EXPECT_EQ (p.held.name, "INIT");
    EXPECT_EQ (p.held.program, 0);
    EXPECT_EQ (p.shownPage, -1);
    EXPECT_EQ (p.focusLayer, 0);
    EXPECT_EQ (p.rack, tessarin::resetWindPatches());

    EXPECT_EQ (p.channel.load(), 0);
    EXPECT_EQ (p.outChannel.load(), 1);
    EXPECT_TRUE (p.programChange.load());
    EXPECT_FALSE (p.thru.load());
    // Nothing has been prepared yet: 48 kHz is the rate the processor starts with, and also the
    // one it falls back to when the host gives a rate of zero or below.
    EXPECT_EQ (p.sampleRate, 48000.0);
}

TEST_F (ProcessorTest, PublishesTheParametersInIndexOrder)
{
    const auto& hosted = processor->getParameters();
    ASSERT_EQ (hosted.size(), numHostParams);
    for (int n = 0; n < numHostParams; ++n)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (hosted[n]);
        ASSERT_NE (ranged, nullptr) << n;
        // The pad axes follow the table's parameters in the host's list, so index numParams is
        // padAxisIds[0] and numParams + 1 is padAxisIds[1].
        EXPECT_EQ (ranged->getParameterID(), n < numParams ? paramTable()[(size_t) n].id : juce::String (padAxisIds[n - numParams])) << n;
        if (n < numParams)
        {
            // These two compare addresses, not values: the entries kept by index must be the very
            // objects the host and the parameter state use, or a change made by the host would not
            // show in them.
            EXPECT_EQ (processor->parameters[(size_t) n], ranged) << n;
            EXPECT_EQ (processor->rawValues[(size_t) n], processor->parameterState.getRawParameterValue (ranged->getParameterID())) << n;
        }
    }
    EXPECT_EQ (processor->parameterState.state.getType().toString(), "VYRA_CORVESSA");
}

TEST_F (ProcessorTest, HeardAndBlockValuesStartAtTheDefaults)
{
    std::array<float, numParams> defaults {};
    copyParamDefaults (defaults.data());
    for (int i = 0; i < numParams; ++i)
    {
        EXPECT_EQ (processor->heardValues[(size_t) i].load(), defaults[(size_t) i]) << i;
        EXPECT_EQ (processor->blockValues[(size_t) i], defaults[(size_t) i]) << i;
        // The copies above must match exactly, while the parameter's own value gets room for
        // rounding, relative above 1 and absolute below: a default of 3000 may be off by 0.03, one
        // of 0.2 by 0.00001.
        EXPECT_NEAR (plain (i), defaults[(size_t) i], 1.0e-5f * std::max (1.0f, std::abs (defaults[(size_t) i]))) << i;
    }
}

TEST_F (ProcessorTest, MidiMapLearnsEveryParameterAndPadAxis)
{
    const auto& map = *processor->midiMap;
    ASSERT_EQ (map.targets.size(), (size_t) numLearnTargets);
    for (int t = 0; t < numParams; ++t)
        EXPECT_EQ (map.targets[(size_t) t], processor->parameters[(size_t) t]) << t;
    for (int axis = 0; axis < 4; ++axis)
        EXPECT_EQ (map.targets[(size_t) (numParams + axis)]->getParameterID(), padAxisIds[axis]);
    EXPECT_EQ (map.folderName, "VYRA CORVESSA");
    EXPECT_EQ (map.learnTarget.load(), -1);
    // An ASSERT rather than an EXPECT, so that a map that is not empty stops at its first bound
    // slot instead of reporting every one.
    for (int slot = 0; slot < midiMapSlots; ++slot)
        ASSERT_EQ (map.targetOfSlot (slot), -1);
    EXPECT_FALSE (home.midiMapFile().exists()); // construction creates nothing
}

TEST_F (ProcessorTest, UserFilesLiveBesideEachOtherInTheMusicFolder)
{
    EXPECT_EQ (getUserPresetFolder(), home.productFolder().getChildFile ("Presets"));
    EXPECT_EQ (processor->midiMap->getMidiMapFile().getParentDirectory(), getUserPresetFolder().getParentDirectory());
    EXPECT_FALSE (getUserPresetFolder().exists());
}

TEST_F (ProcessorTest, ConstructionReadsTheUsersMidiMap)
{
    ASSERT_TRUE (home.productFolder().createDirectory());
    ASSERT_TRUE (home.midiMapFile().replaceWithText ("<MIDI_MAP><LINK channel=\"2\" cc=\"74\" param=\"cutoff\"/>"
                                                     "<LINK channel=\"1\" cc=\"64\" action=\"3\"/></MIDI_MAP>"));
    // Taken before the second processor is built, so that a constructor which wrote the map back
    // after reading it could be noticed by a later time.
    const auto before = home.midiMapFile().getLastModificationTime();
    VyraCorvessaProcessor second;
    EXPECT_EQ (second.midiMap->targetOfSlot (midiMapSlot (2, 74)), (int) pidx::cutoff);
    // Both kinds of link share one target table: a parameter is held as its index, while action 3
    // reads back as 100003.
    EXPECT_EQ (second.midiMap->targetOfSlot (midiMapSlot (1, 64)), 100003);
    EXPECT_EQ (home.midiMapFile().getLastModificationTime(), before);
}

TEST_F (ProcessorTest, CrossingTableIsBuilt)
{
    const auto& modes = processor->vaiven.crossModes;
    ASSERT_EQ (modes.size(), (size_t) numParams);
    // These counts are tied to the parameter list: a parameter added to either group, or moved
    // into or out of it, changes them and they have to be updated here.
    EXPECT_EQ (std::count (modes.begin(), modes.end(), notCrossed), 77);
    EXPECT_EQ (std::count (modes.begin(), modes.end(), switched), 219);
    EXPECT_EQ (processor->vaiven.shoreExchange.handOverSize, numParams);
    // The version is still 0 because no shores have been handed over.
    EXPECT_EQ (messageSide (processor->vaiven.shoreExchange).version, 0);
    EXPECT_EQ (processor->vaiven.crossSlots.a, 0);
    EXPECT_EQ (processor->vaiven.crossSlots.b, 1);
}

TEST_F (ProcessorTest, AcceptsOnlyOutputLayoutsWithoutInput)
{
    using Set = juce::AudioChannelSet;
    // An empty list means no bus at all, while Set::disabled() is a bus without channels. On the
    // input side both count as no input and are accepted; on the output side both leave nothing to
    // play into and are refused.
    const struct
    {
        const char* what;
        std::vector<Set> inputs, outputs;
        bool supported;
    } cases[] = {
        { "stereo out", {}, { Set::stereo() }, true },
        { "mono out", {}, { Set::mono() }, true },
        { "disabled input, stereo out", { Set::disabled() }, { Set::stereo() }, true },
        { "mono in, stereo out", { Set::mono() }, { Set::stereo() }, false },
        { "stereo in, stereo out", { Set::stereo() }, { Set::stereo() }, false },
        { "5.1 out", {}, { Set::create5point1() }, false },
        { "quadraphonic out", {}, { Set::quadraphonic() }, false },
        { "disabled output", {}, { Set::disabled() }, false },
        { "no output bus", {}, {}, false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        for (const auto& s : c.inputs)
            layout.inputBuses.add (s);
        for (const auto& s : c.outputs)
            layout.outputBuses.add (s);
        EXPECT_EQ (processor->isBusesLayoutSupported (layout), c.supported) << c.what;
    }
}

TEST_F (ProcessorTest, SelectingTheHeldProgramChangesNothing)
{
    processor->setCurrentProgram (0);
    // Program 0 is already held after construction, so an empty undo history shows that selecting
    // it again filed no change.
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_EQ (processor->held.name, "INIT");
}

TEST_F (ProcessorTest, GivesTheGenericEditorForNow)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (&editor->processor, processor.get());
    // JUCE expects the processor to be told before its editor is destroyed. The caller owns the
    // editor, and the unique_ptr deletes it at the end of this body, while the processor is still
    // alive.
    processor->editorBeingDeleted (editor.get());
}

//==============================================================================
// Preparing to play

TEST_F (ProcessorTest, PreparingSizesForRateAndBlock)
{
    // Rates of zero or below become 48 kHz, but a low positive one such as 4000 is kept. The
    // extreme block sizes guard the allocation: a buffer sized from the largest int would need
    // about 8 GB for each channel. All cases run on one processor, so each also prepares again
    // over what the last one left.
    const struct
    {
        double rate;
        int block;
        double expectedRate;
        int partnerSamples;
    } cases[] = {
        // The partner's buffer holds one 64-sample sub-block, whatever the block size.
        { 44100.0, 512, 44100.0, 64 },
        { 0.0, 512, 48000.0, 64 },
        { -1.0, 256, 48000.0, 64 },
        { 4000.0, 256, 4000.0, 64 },
        { 44100.0, 0, 44100.0, 64 },
        { 96000.0, -5, 96000.0, 64 },
        { 48000.0, std::numeric_limits<int>::max(), 48000.0, 64 },
    };
    for (const auto& c : cases)
    {
        // What the partner engine last played must not sound again from a resized buffer.
        const int before = processor->partnerBuffer.getNumSamples();
        for (int ch = 0; ch < processor->partnerBuffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (processor->partnerBuffer.getWritePointer (ch), 0.5f, before);

        processor->prepareToPlay (c.rate, c.block);
        EXPECT_EQ (processor->sampleRate, c.expectedRate) << c.rate;
        EXPECT_EQ (processor->partnerBuffer.getNumChannels(), 2);
        EXPECT_EQ (processor->partnerBuffer.getNumSamples(), c.partnerSamples) << c.block;
        EXPECT_EQ (processor->getLatencySamples(), 0);

        // Only a buffer that changed size has to be silent. Every case expects 64 samples, so from
        // the second pass on the size stays the same and the 0.5 written above may remain.
        if (c.partnerSamples != before)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto range = juce::FloatVectorOperations::findMinAndMax (processor->partnerBuffer.getReadPointer (ch), c.partnerSamples);
                EXPECT_TRUE (range.getStart() == 0.0f && range.getEnd() == 0.0f)
                    << c.block << ": " << range.getStart() << " .. " << range.getEnd();
            }
        }
    }
}

TEST_F (ProcessorTest, PreparingTakesTheCurrentKnobs)
{
    setPlain (pidx::cutoff, 3000.0f);
    setPlain (pidx::windRow (1, pidx::wind::cutoff), 0.25f);
    processor->prepareToPlay (48000.0, 512);
    for (const int i : { (int) pidx::cutoff, pidx::windRow (1, pidx::wind::cutoff) })
    {
        // Compared with what the parameter reads back, not with the number that was set, because
        // that number went through the 0 to 1 range. So equality can be exact here, while 3000
        // itself gets half a hertz of room below.
        EXPECT_EQ (processor->blockValues[(size_t) i], plain (i));
        EXPECT_EQ (processor->heardValues[(size_t) i].load(), plain (i));
    }
    EXPECT_NEAR (processor->blockValues[pidx::cutoff], 3000.0f, 0.5f);
}

TEST_F (ProcessorTest, PreparingTwiceKeepsTheStorage)
{
    processor->prepareToPlay (48000.0, 512);
    const float* partner = processor->partnerBuffer.getReadPointer (0);
    // Set by hand, since no block has been played that could start the partner. Preparing again
    // must clear it and still leave the buffer where it was.
    processor->vaiven.partnerRunning = true;
    processor->prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor->partnerBuffer.getReadPointer (0), partner);
    EXPECT_FALSE (processor->vaiven.partnerRunning);
}

//==============================================================================
// Timer

TEST_F (ProcessorTest, TimerSavesAndAnnouncesALearnedLink)
{
    juce::String status;
    processor->onStatusText = [&] (const juce::String& s) { status = s; };

    // The ticks are made by hand, as no message loop turns in this test. With nothing learned, a
    // tick must neither report nor write a file.
    processor->timerCallback();
    EXPECT_TRUE (status.isEmpty());
    EXPECT_FALSE (home.midiMapFile().exists());

    // Arms learning, so the controller in the next block becomes the link. The block only leaves
    // word of it in learned; the tick that follows writes the file and the status text.
    processor->midiMap->learnTarget.store (pidx::cutoff);
    play (controller (1, 74, 100));
    processor->timerCallback();

    EXPECT_EQ (status, "MIDI  |  CUTOFF  <  CC 74, CHANNEL 1");
    // Cleared once the link is dealt with; if it stayed set, the next tick would take the same
    // link for a new one.
    EXPECT_EQ (processor->midiMap->learned.load(), 0);
    ASSERT_TRUE (home.midiMapFile().existsAsFile());
    EXPECT_TRUE (home.midiMapFile().loadFileAsString().contains ("param=\"cutoff\""));

    // Every processor built afterwards starts with the link.
    VyraCorvessaProcessor later;
    EXPECT_EQ (later.midiMap->targetOfSlot (midiMapSlot (1, 74)), (int) pidx::cutoff);
}

TEST_F (ProcessorTest, TimerDoesNothingOffTheMessageThread)
{
    // The value is the slot plus one, which leaves 0 free to mean that nothing is waiting.
    processor->midiMap->learned.store (midiMapSlot (1, 5) + 1);
    std::thread other ([&] { processor->timerCallback(); });
    other.join();
    // The link must still be waiting, so that a later tick on the message thread can save and
    // announce it.
    EXPECT_EQ (processor->midiMap->learned.load(), midiMapSlot (1, 5) + 1);
}
