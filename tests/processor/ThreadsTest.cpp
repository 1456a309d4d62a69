// The processor with its two threads at once: the audio thread plays blocks while the message
// thread reads what the editor shows (THE TALVEN's snapshot, the winds' display) and hands new
// rack programs and shores over. Neither side may see a half-written record, the programs kept
// stay the one in use and the newest, and the shores the audio thread ends with are the last
// ones handed over. And a host's program and state calls from a thread of its own while the
// timers run on the message thread. (Run under ThreadSanitizer this also proves that the
// threads share no plain field.)
#include "ProcessorFixture.h"
#include "ShoreSides.h"

#include "common/SeriesLength.h"
#include "pad/PadEngine.h"
#include "params/ParamTable.h"
#include "presets/FactoryBank.h"
#include "processor/state/StatePacking.h"
#include "rackmodel/StartingPatch.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace juce
{
// JUCE's own dispatch of one message (declared in its sources only; modal loops are off here).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

using namespace vyra;

TEST_F (ProcessorTest, EditorReadsAndRackHandOversRunWhileTheAudioThreadPlays)
{
    setPlain (pidx::windRow (0, pidx::wind::on), 1.0f);
    setPlain (pidx::seqOn, 1.0f);
    setPlain (pidx::vaivenOn, 1.0f);
    setPlain (pidx::vaivenTide, 1.0f); // the tide keeps the crossing moving between the shores
    processor->prepareToPlay (48000.0, 256);

    std::atomic<bool> finished { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);

        for (int block = 0; block < 1500; ++block)
        {
            juce::MidiBuffer midi;
            const int note = 48 + (block / 6) % 24;

            if (block % 6 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            else if (block % 6 == 3)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);

            processor->processBlock (buffer, midi);
        }

        finished = true;
    });

    std::int64_t lastTalvenNotes = 0;
    std::uint64_t lastWindNotes = 0;
    int reads = 0;

    while (! finished.load())
    {
        EngineSnapshot snap;
        processor->engine.fillSnapshot (snap);
        ASSERT_LE (snap.gatedVoices, snap.soundingVoices);
        ASSERT_GE (snap.noteEvents, lastTalvenNotes);
        lastTalvenNotes = snap.noteEvents;

        WindsDisplay display;
        processor->copyWindsDisplay (display);
        ASSERT_GE (display.noteEvents, lastWindNotes);
        lastWindNotes = display.noteEvents;
        for (const auto s : display.scope)
            ASSERT_TRUE (std::isfinite (s) && std::abs (s) <= 1.0f);

        if (++reads % 4 == 0)
            processor->compileRack();

        if (reads % 3 == 0)
        {
            // A different set of shores each time: slot 1 always, slot 2 every other time.
            ShoreSlots slots;
            Shore shore;
            shore.name = "SHORE";
            for (int i = 0; i < numParams; ++i)
                shore.values[(size_t) i] = plain (i);
            shore.values[pidx::osc1Pitch] = (float) (reads % 24);
            slots[1] = shore;
            if (reads % 2 == 0)
                slots[2] = shore;
            processor->setShores (slots);
        }

        processor->timerCallback(); // frees the programs the audio thread no longer plays
        ASSERT_LE (processor->winds.programs.size(), 2);
    }

    audio.join();
    EXPECT_GT (reads, 0);

    // One more block takes the newest program and shores; then only that program is kept.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer none;
    processor->processBlock (buffer, none);
    const auto& shores = processor->vaiven.shoreExchange;
    EXPECT_EQ (shores.audioHandOver.version, messageSide (shores).version);
    EXPECT_EQ (shores.audioHandOver.present, messageSide (shores).present);
    EXPECT_GT (shores.audioHandOver.version, 0);
    processor->timerCallback();
    EXPECT_EQ (processor->winds.programs.size(), 1);
    EXPECT_EQ (processor->winds.liveProgram(), processor->winds.programs.pending());
    EngineSnapshot last;
    processor->engine.fillSnapshot (last);
    EXPECT_EQ (last.noteEvents, 250);
}

TEST_F (ProcessorTest, AHostsProgramAndStateCallsFromItsOwnThreadRunBesideTheMessageThreadsTimers)
{
    // In a plug-in the message thread that runs the timers may be the plug-in's own while the
    // host calls from its thread; here this thread is the message thread and another plays the
    // host, which also prepares the instrument again now and then. The timers have work: the
    // pad's DRIVE moves its axes every tick (the parameter state files the moves into the undo
    // history), the processor's timer frees the rack programs the loads leave behind, and
    // carries out program changes that came by MIDI.
    processor->padEngine->setDrive (true);
    juce::MemoryBlock driving, other;
    processor->getStateInformation (driving);
    processor->loadFactoryPreset (20);
    processor->getStateInformation (other);
    processor->prepareToPlay (48000.0, 256);

    const int programs = (int) factoryBank().size();
    std::atomic<bool> done { false };
    std::thread host ([&] {
        juce::Random random (44);
        for (int call = 0; call < 120; ++call)
        {
            processor->setCurrentProgram (random.nextInt (programs));

            if (call % 3 == 0)
            {
                juce::MemoryBlock saved;
                processor->getStateInformation (saved);
            }

            if (call % 5 == 0)
            {
                const auto& state = call % 10 == 0 ? driving : other;
                processor->setStateInformation (state.getData(), (int) state.getSize());
            }

            if (call % 4 == 0)
                processor->midiMap->pendingProgram.store (random.nextInt (programs));

            if (call % 6 == 0)
            {
                processor->releaseResources();
                processor->prepareToPlay (48000.0, 256);
            }
        }
        done = true;
    });

    while (! done.load())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    host.join();

    processor->timerCallback();
    EXPECT_LE (processor->winds.programs.size(), 2);

    // What is left is a whole state that saves and restores.
    juce::MemoryBlock last;
    processor->getStateInformation (last);
    processor->setStateInformation (last.getData(), (int) last.getSize());
    EXPECT_GT (last.getSize(), 1000u);
}

namespace
{
// How long a host's call may take here: far below the 2 s a call once waited for a message
// thread that was not turning, far above a call on a loaded machine.
constexpr double quickMs = 1000.0;

double millisecondsOf (const std::function<void()>& call)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    call();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

// A WAV file that is what it says: `seconds` of 8-bit silence in `channels` channels at
// `rate`, written sparse (the header, then a hole), so a large one costs no disk yet takes its
// reader as long to read as any file that size.
void writeLongWav (const juce::File& file, int channels, int rate, int seconds)
{
    const auto dataBytes = (juce::uint32) channels * (juce::uint32) rate * (juce::uint32) seconds;
    juce::MemoryOutputStream header;
    header.write ("RIFF", 4);
    header.writeInt ((int) (36 + dataBytes));
    header.write ("WAVEfmt ", 8);
    header.writeInt (16);
    header.writeShort (1); // PCM
    header.writeShort ((short) channels);
    header.writeInt (rate);
    header.writeInt (rate * channels);
    header.writeShort ((short) channels);
    header.writeShort (8);
    header.write ("data", 4);
    header.writeInt ((int) dataBytes);
    file.replaceWithData (header.getData(), header.getDataSize());
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) (header.getDataSize() + dataBytes)), 0);
}

/** The cutoff (in whole hertz) and the first shore's name a saved state holds. */
std::pair<int, juce::String> cutoffAndShore (const juce::MemoryBlock& block)
{
    const auto xml = vyra::unpackStateXml (block.getData(), (int) block.getSize());
    if (xml == nullptr)
        return { -1, "UNREADABLE" };
    int cutoff = -1;
    juce::String shore;
    for (auto* child : xml->getChildIterator())
    {
        if (child->hasTagName ("PARAM") && child->getStringAttribute ("id") == "cutoff")
            cutoff = juce::roundToInt (child->getDoubleAttribute ("value"));
        if (child->hasTagName ("VAIVEN"))
            if (auto* first = child->getChildByName ("SHORE"))
                shore = first->getStringAttribute ("name");
    }
    return { cutoff, shore };
}
} // namespace

TEST_F (ProcessorTest, AHostsCallsFromAThreadNeverWaitForAMessageLoopThatDoesNotTurn)
{
    // This thread is the message thread and dispatches nothing meanwhile: a host whose UI thread
    // waits for the thread that calls, or a plug-in whose messages nobody turns.
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    double slowest = 0.0;
    std::thread host ([&] {
        for (int call = 0; call < 6; ++call)
        {
            slowest = std::max (slowest, millisecondsOf ([&] { processor->setCurrentProgram (3 + call); }));
            juce::MemoryBlock block;
            slowest = std::max (slowest, millisecondsOf ([&] { processor->getStateInformation (block); }));
            slowest = std::max (slowest, millisecondsOf ([&] { processor->setStateInformation (saved.getData(), (int) saved.getSize()); }));
        }
    });
    host.join();
    EXPECT_LT (slowest, quickMs);
}

TEST_F (ProcessorTest, WhileAHostsCallHoldsTheSoundTheMessageThreadsWorkWaitsForItsNextTick)
{
    // A program change asked for by MIDI, a pad axis moved on another thread and a knob moved
    // since the last copy into the undo history: the processor's tick serves all three, but not
    // while a host's call (here, a thread holding the lock as one does) is under way.
    setPlain (vyra::pidx::cutoff, 900.0f);
    processor->timerCallback();
    ASSERT_EQ ((float) processor->parameterState.state.getChildWithProperty ("id", "cutoff").getProperty ("value"), plain (vyra::pidx::cutoff));

    processor->midiMap->pendingProgram.store (7);
    setPlain (vyra::pidx::cutoff, 2500.0f);
    const auto storedCutoff = [this] { return (float) processor->parameterState.state.getChildWithProperty ("id", "cutoff").getProperty ("value"); };

    std::atomic<bool> holding { false }, letGo { false };
    std::thread host ([&] {
        const juce::ScopedLock hold (processor->messageWork);
        holding = true;
        while (! letGo.load())
            juce::Thread::sleep (1);
    });
    while (! holding.load())
        juce::Thread::sleep (1);

    for (int tick = 0; tick < 3; ++tick)
    {
        processor->timerCallback();
        processor->padEngine->timerCallback();
    }
    EXPECT_EQ (processor->midiMap->pendingProgram.load(), 7) << "the program change ran beside the host's call";
    EXPECT_EQ (processor->held.program, 0);
    EXPECT_EQ (storedCutoff(), 900.0f) << "the history took a move beside the host's call";

    letGo = true;
    host.join();

    processor->timerCallback();
    EXPECT_EQ (processor->midiMap->pendingProgram.load(), -1);
    EXPECT_EQ (processor->held.program, 7);
}

TEST_F (ProcessorTest, ASaveFromAnotherThreadNeverRunsInsideARestoreThatReadsASlowSample)
{
    // The state to restore has its own cutoff and first shore, and a wind whose sample takes
    // seconds to read (a long, wide file: longer than any wait a host's call once gave up after).
    // A save made while it reads must wait for the whole restore: a save that ran inside it would
    // hold the new cutoff with the old shore, a sound that never was.
    const auto slowFile = home.home.getChildFile ("wide.wav");
    writeLongWav (slowFile, 256, seriestest::seriesLength (64000, 8000), 60);

    vyra::ShoreSlots shores;
    shores[1] = vyra::Shore { "AFTER", {} };
    vyra::copyParamDefaults (shores[1]->values.data());
    processor->setShores (shores);
    setPlain (vyra::pidx::cutoff, 5000.0f);
    const auto startingRack = processor->rack;
    processor->rack.patches[0].sample = slowFile.getFullPathName(); // saved, not yet read
    juce::MemoryBlock after;
    processor->getStateInformation (after);
    processor->rack = startingRack;

    shores[1]->name = "BEFORE";
    processor->setShores (shores);
    setPlain (vyra::pidx::cutoff, 100.0f);
    juce::MemoryBlock before;
    processor->getStateInformation (before);
    ASSERT_EQ (cutoffAndShore (before), std::make_pair (100, juce::String ("BEFORE")));
    ASSERT_EQ (cutoffAndShore (after), std::make_pair (5000, juce::String ("AFTER")));

    std::atomic<bool> restored { false }, saveDone { false };
    double restoreMs = 0.0;
    juce::MemoryBlock saved;
    std::thread restoring ([&] {
        restoreMs = millisecondsOf ([&] { processor->setStateInformation (after.getData(), (int) after.getSize()); });
        restored = true;
    });
    std::thread saving ([&] {
        // Once the restore has set the parameters, it is reading the sample.
        while (std::abs (plain (vyra::pidx::cutoff) - 5000.0f) > 1.0f && ! restored.load())
            juce::Thread::yield();
        processor->getStateInformation (saved);
        saveDone = true;
    });

    // The message thread turns meanwhile, its timers included.
    while (! (restored.load() && saveDone.load()))
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    restoring.join();
    saving.join();

    EXPECT_EQ (cutoffAndShore (saved), std::make_pair (5000, juce::String ("AFTER"))) << "the restore took " << restoreMs << " ms";
    std::cout << "[          ] the restore took " << juce::roundToInt (restoreMs) << " ms" << std::endl;
}
