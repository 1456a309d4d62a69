// The processor with its two threads at once: the audio thread plays blocks while the message
// thread reads what the editor shows (THE TALVEN's snapshot, the winds' display) and hands new
// rack programs and shores over. Neither side may see a half-written record, the programs kept
// stay the one in use and the newest, and the shores the audio thread ends with are the last
// ones handed over. And a host's program and state calls from a thread of its own while the
// timers run on the message thread. (Run under ThreadSanitizer this also proves that the
// threads share no plain field.)
#include "ProcessorFixture.h"
#include "ShoreSides.h"

#include "pad/PadEngine.h"
#include "presets/FactoryBank.h"

#include <atomic>
#include <cmath>
#include <thread>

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
