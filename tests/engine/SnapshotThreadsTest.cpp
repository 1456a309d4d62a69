// The snapshot read on the message thread while the audio thread plays the same engine: every
// snapshot is one whole record the audio thread published, never a mix of two moments. (Run
// under ThreadSanitizer this also proves that the two threads share no plain field.)
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace vyra::test
{

TEST (EngineSnapshot, IsOneWholeRecordWhileTheAudioThreadPlays)
{
    EngineRig rig;
    rig.set ({ { pidx::seqOn, 1.0f }, { pidx::lane1Mutate, 1.0f }, { pidx::env2Release, 5.0f }, { pidx::voiceMode, 6.0f } });

    std::atomic<bool> finished { false };
    std::thread audio ([&] {
        // Chords that start and end every few blocks, so the voice counts keep moving.
        for (int block = 0; block < 4000; ++block)
        {
            juce::MidiBuffer midi;
            const int note = 48 + (block / 8) % 24;

            if (block % 8 == 0)
                for (const int n : { note, note + 4, note + 7 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), 0);
            else if (block % 8 == 4)
                for (const int n : { note, note + 4, note + 7 })
                    midi.addEvent (juce::MidiMessage::noteOff (1, n), 0);

            rig.run (midi);
        }

        finished = true;
    });

    std::int64_t lastNotes = 0;
    int reads = 0;

    while (! finished.load())
    {
        EngineSnapshot snap;
        rig.engine->fillSnapshot (snap);
        ++reads;

        // The gated voices are counted when the record is filled, the sounding ones at the start
        // of its last chunk: in one record no more voices can be gated than sounded.
        ASSERT_LE (snap.gatedVoices, snap.soundingVoices) << "read " << reads;
        ASSERT_LE (snap.soundingVoices, CoreEngine::numVoices);
        ASSERT_GE (snap.noteEvents, lastNotes);
        lastNotes = snap.noteEvents;

        for (int l = 0; l < CoreEngine::numLanes; ++l)
        {
            ASSERT_GE (snap.laneLength[l], 1);
            ASSERT_LE (snap.laneLength[l], 32);
            ASSERT_GE (snap.laneStep[l], 0);
            ASSERT_LT (snap.laneStep[l], 32);
        }

        for (const auto s : snap.scope)
            ASSERT_TRUE (std::isfinite (s) && std::abs (s) <= 1.0f);
    }

    audio.join();
    EXPECT_GT (reads, 0);

    EngineSnapshot last;
    rig.engine->fillSnapshot (last);
    EXPECT_EQ (last.noteEvents, rig.engine->noteEventCount.load());
    EXPECT_EQ (last.noteEvents, 3 * 500);
}

} // namespace vyra::test
