// The winds' arpeggiator through the real engine: the note order of every mode at a known tempo,
// step lengths and gates, keys joining while it runs, the 32-key list, the sustain pedal, and
// its timing on its own clock and against a playing host whose song position moves and jumps.

#include "ModulePatchRig.h"

#include "rack/Arpeggiator.h"

#include <gtest/gtest.h>

#include <vector>

namespace vyra::tessarin
{
namespace
{
using testing::ModulePatchRig;
namespace wind = pidx::wind;

/** One note the arpeggiator started or released, at the song position of its 16-sample step. */
struct ArpEvent
{
    double beat;
    int note;
    float velocity = 0.0f;
};

/** Wind NORTE with an empty patch and ARP on, stepped as the processor does: 64-sample
    sub-blocks of four 16-sample steps; with a host, the song position is taken from it at the
    start of every sub-block. */
class ArpRig
{
public:
    ArpRig (int mode, int rate, int octaves, float gate)
    {
        rig.setRow (0, wind::arpOn, 1.0f);
        rig.setRow (0, wind::arpMode, (float) mode);
        rig.setRow (0, wind::arpRate, (float) rate);
        rig.setRow (0, wind::arpOct, (float) octaves);
        rig.setRow (0, wind::arpGate, gate);
        rig.compile();
    }

    WindsEngine& engine() noexcept { return rig.winds(); }
    WindState& norte() noexcept { return rig.winds().winds[0]; }

    void press (int note, float velocity = 0.8f) { rig.play (note, velocity); }
    void letGo (int note) { rig.release (note); }

    void pedal (bool down)
    {
        const uint8_t message[3] = { 0xB0, 64, (uint8_t) (down ? 127 : 0) };
        engine().handleMidi (message, 3);
    }

    /** A row of wind NORTE; the arpeggiator reads its rows as they stand. */
    void setRow (int r, float value) { rig.setRow (0, r, value); }

    /** Follows a playing host from this song position on (its tempo stays the engine's). */
    void hostPlaysFrom (double beat)
    {
        hostBeat = beat;
        hostPlaying = true;
        engine().songBeat = beat;
    }

    /** The host's song position jumps; the engine sees it at the start of the next sub-block. */
    void hostJumpsTo (double beat) { hostBeat = beat; }

    /** Runs the steps left in the current sub-block. */
    void finishSubBlock()
    {
        while (stepInBlock != 0)
            runSteps (1);
    }

    /** Renders `steps` 16-sample steps and records what the arpeggiator starts and releases. */
    void runSteps (int steps)
    {
        auto& e = engine();

        for (int s = 0; s < steps; ++s)
        {
            if (stepInBlock == 0 && hostPlaying)
                e.songBeat = hostBeat;

            e.beginStep();
            const auto startsBefore = e.voiceCounter;
            const int soundingBefore = norte().arpSounding;
            e.renderStep (WindsEngine::maxStepLength);

            const bool started = e.voiceCounter != startsBefore;
            if (soundingBefore >= 0 && (started || norte().arpSounding != soundingBefore))
                released.push_back ({ e.stepBeat, soundingBefore });
            if (started)
                played.push_back ({ e.stepBeat, norte().arpSounding, newestVoiceVelocity() });

            stepInBlock = (stepInBlock + 1) % 4;
            if (stepInBlock == 0)
                hostBeat += 64.0 * e.beatsPerSample;
        }
    }

    /** Runs until `count` notes have been played (at most `limit` steps). */
    void runNotes (size_t count, int limit = 100000)
    {
        for (int s = 0; s < limit && played.size() < count; ++s)
            runSteps (1);
    }

    std::vector<int> playedNotes() const
    {
        std::vector<int> notes;
        for (const auto& e : played)
            notes.push_back (e.note);
        return notes;
    }

    std::vector<ArpEvent> played, released;

private:
    float newestVoiceVelocity()
    {
        for (const auto& voice : engine().voices)
            if (voice.active && voice.age == engine().voiceCounter)
                return voice.velocity;

        return -1.0f;
    }

    ModulePatchRig rig;
    double hostBeat = 0.0;
    bool hostPlaying = false;
    int stepInBlock = 0;
};

// At 120 bpm and 48 kHz a beat is 24000 samples: 1500 steps of 16.
constexpr double stepBeats = 16.0 * 2.0 / 48000.0;

TEST (WindArpeggiator, NoteOrderOfEveryMode)
{
    struct Row
    {
        const char* name;
        int mode, octaves;
        std::vector<int> keys; // in the order pressed
        std::vector<int> expected;
    };

    const Row rows[] = {
        { "UP", ArpMode::up, 1, { 64, 60, 67 }, { 60, 64, 67, 60, 64, 67, 60 } },
        { "DOWN", ArpMode::down, 1, { 64, 60, 67 }, { 67, 64, 60, 67, 64, 60, 67 } },
        { "AS PLAYED", ArpMode::asPlayed, 1, { 64, 60, 67 }, { 64, 60, 67, 64, 60, 67, 64 } },
        { "UP DOWN", ArpMode::upDown, 1, { 64, 60, 67 }, { 60, 64, 67, 64, 60, 64, 67, 64, 60 } },
        { "UP DOWN, one key", ArpMode::upDown, 1, { 62 }, { 62, 62, 62, 62 } },
        { "UP DOWN, one key over two octaves", ArpMode::upDown, 2, { 62 }, { 62, 74, 62, 74, 62 } },
        { "UP over two octaves", ArpMode::up, 2, { 64, 60 }, { 60, 64, 72, 76, 60, 64 } },
        { "DOWN over three octaves", ArpMode::down, 3, { 60, 64 }, { 88, 84, 76, 72, 64, 60, 88 } },
        { "UP above 127 plays 127", ArpMode::up, 2, { 120 }, { 120, 127, 120, 127 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ArpRig arp (row.mode, 3, row.octaves, 0.5f); // 1/16: a step every 0.25 beat

        for (const int key : row.keys)
            arp.press (key);

        arp.runNotes (row.expected.size());
        EXPECT_EQ (arp.playedNotes(), row.expected);

        // On the song's grid from the first key: one step every quarter beat, the first at once.
        for (size_t i = 0; i < arp.played.size(); ++i)
            EXPECT_NEAR (arp.played[i].beat, 0.25 * (double) i, 1.0e-9) << i;
    }
}

TEST (WindArpeggiator, RandomOrderDrawsFromTheWindsOwnGenerator)
{
    const std::vector<int> keys { 60, 62, 64, 65, 67 };
    const int octaves = 2;
    const int total = (int) keys.size() * octaves;

    // The generator of wind NORTE: seeded 2577 + 13 x wind at construction, advanced once per step.
    uint64_t state = 2577;
    std::vector<int> expected;
    for (int step = 0; step < 40; ++step)
    {
        state = (state * 25214903917ull + 11ull) & 0xFFFFFFFFFFFFull;
        const auto i = (int) (((uint64_t) (uint32_t) (state >> 16) * (uint64_t) total) >> 32);
        expected.push_back (keys[(size_t) (i % 5)] + 12 * (i / 5));
    }

    ArpRig arp (ArpMode::random, 5, octaves, 0.5f);
    for (const int key : keys)
        arp.press (key);
    arp.runNotes (expected.size());
    EXPECT_EQ (arp.playedNotes(), expected);
}

TEST (WindArpeggiator, StepLengthsAndGates)
{
    // RATE index: step in beats. GATE: the part of the step a note sounds (at least 0.05).
    struct Row
    {
        int rate;
        double step;
        float gate;
        double sounding;
    };
    const Row rows[] = {
        { 0, 1.0, 0.5f, 0.5 },
        { 1, 0.5, 0.5f, 0.25 },
        { 2, 1.0 / 3.0, 1.0f, 1.0 / 3.0 }, // 1/8T: GATE 1 releases as the next note starts
        { 3, 0.25, 0.5f, 0.125 },
        { 4, 1.0 / 6.0, 0.5f, 1.0 / 12.0 },
        { 5, 0.125, 0.01f, 0.125 * 0.05 }, // GATE 0.01 sounds for 0.05 of a step
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.rate);
        ArpRig arp (ArpMode::up, row.rate, 1, row.gate);
        arp.press (60);
        arp.press (67);
        arp.runNotes (6);
        ASSERT_EQ (arp.played.size(), 6u);

        for (size_t i = 0; i < arp.played.size(); ++i)
        {
            // Each note starts on the first 16-sample step at or after its scheduled beat.
            const double scheduled = row.step * (double) i;
            EXPECT_GE (arp.played[i].beat, scheduled - 1.0e-9);
            EXPECT_LT (arp.played[i].beat, scheduled + stepBeats);
        }

        ASSERT_GE (arp.released.size(), 5u);
        for (size_t i = 0; i < 5; ++i)
        {
            const double off = row.step * (double) i + row.sounding;
            EXPECT_GE (arp.released[i].beat, off - 1.0e-9);
            EXPECT_LT (arp.released[i].beat, off + stepBeats);
            EXPECT_EQ (arp.released[i].note, arp.played[i].note);
        }
    }
}

TEST (WindArpeggiator, AKeyJoinsAtTheNextStepWithoutRestartingTheGrid)
{
    ArpRig arp (ArpMode::up, 3, 1, 0.5f);
    arp.press (60);
    arp.runNotes (3);   // steps at 0, 0.25 and 0.5
    arp.runSteps (100); // to about 0.57
    arp.press (64);
    arp.runNotes (6);

    EXPECT_EQ (arp.playedNotes(), (std::vector<int> { 60, 60, 60, 64, 60, 64 }));
    for (size_t i = 0; i < arp.played.size(); ++i)
        EXPECT_NEAR (arp.played[i].beat, 0.25 * (double) i, 1.0e-9);
}

TEST (WindArpeggiator, EachNotePlaysWithItsKeysVelocity)
{
    ArpRig arp (ArpMode::up, 3, 2, 0.5f);
    arp.press (64, 0.3f);
    arp.press (60, 0.9f);
    arp.runNotes (4);

    const float expected[] = { 0.9f, 0.3f, 0.9f, 0.3f }; // 60, 64, 72, 76
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR (arp.played[i].velocity, expected[i], 0.5f / 127.0f) << i;
}

TEST (WindArpeggiator, PlaysAtMost32Keys)
{
    ArpRig arp (ArpMode::asPlayed, 5, 1, 0.5f);
    for (int key = 20; key < 60; ++key)
        arp.press (key);

    EXPECT_EQ (arp.norte().arpCount, 32);
    arp.runNotes (40);

    std::vector<int> expected;
    for (int i = 0; i < 40; ++i)
        expected.push_back (20 + i % 32);
    EXPECT_EQ (arp.playedNotes(), expected);
}

TEST (WindArpeggiator, LettingGoStopsItUnlessThePedalHoldsTheKeys)
{
    {
        SCOPED_TRACE ("without the pedal");
        ArpRig arp (ArpMode::up, 3, 1, 1.0f);
        arp.press (60);
        arp.press (64);
        arp.runNotes (3);
        arp.letGo (64);
        arp.letGo (60);
        arp.runSteps (2000);
        EXPECT_EQ (arp.played.size(), 3u);
        EXPECT_FALSE (arp.norte().arpRunning);
        EXPECT_EQ (arp.norte().arpSounding, -1);
        EXPECT_EQ (arp.engine().activeVoices (0), 0);
    }

    {
        SCOPED_TRACE ("with the pedal");
        ArpRig arp (ArpMode::up, 3, 1, 0.5f);
        arp.press (60);
        arp.press (64);
        arp.runNotes (2);
        arp.pedal (true);
        arp.letGo (60);
        arp.letGo (64);
        arp.runNotes (6);
        EXPECT_EQ (arp.playedNotes(), (std::vector<int> { 60, 64, 60, 64, 60, 64 }));

        arp.pedal (false); // the let-go keys leave the list
        arp.runSteps (2000);
        EXPECT_EQ (arp.played.size(), 6u);
        EXPECT_EQ (arp.norte().arpCount, 0);
        EXPECT_FALSE (arp.norte().arpRunning);
        EXPECT_EQ (arp.engine().activeVoices (0), 0);
    }
}

TEST (WindArpeggiator, TurningArpOffEmptiesTheListAndReleasesTheNote)
{
    ArpRig arp (ArpMode::up, 3, 1, 1.0f);
    arp.press (60);
    arp.runNotes (1);
    arp.setRow (wind::arpOn, 0.0f);
    arp.runSteps (1);
    EXPECT_EQ (arp.norte().arpCount, 0);
    EXPECT_EQ (arp.norte().arpSounding, -1);
    ASSERT_EQ (arp.released.size(), 1u);
    EXPECT_EQ (arp.released[0].note, 60);
}

TEST (WindArpeggiator, FollowsAPlayingHost)
{
    // The grid starts at the first key, wherever the song is.
    ArpRig arp (ArpMode::up, 3, 1, 0.5f);
    arp.hostPlaysFrom (37.3);
    arp.runSteps (1);
    arp.press (60);
    arp.runNotes (4);
    const double start = arp.played[0].beat;
    EXPECT_NEAR (start, 37.3 + stepBeats, 1.0e-9);
    for (size_t i = 1; i < arp.played.size(); ++i)
        EXPECT_NEAR (arp.played[i].beat - start, 0.25 * (double) i, stepBeats);
}

TEST (WindArpeggiator, SongJumps)
{
    struct Row
    {
        const char* name;
        double jump;          // beats, from a song position just after a step
        size_t notesWithin20; // notes in the 20 steps after the jump
        bool firstAtOnce;     // a note on the first step after the jump
    };

    const Row rows[] = {
        { "far back: the grid restarts at once", -20.0, 1, true },
        { "far ahead: the grid restarts at once", 30.0, 1, true },
        { "a little back: it waits for the song", -2.0, 0, false },
        { "a little ahead: one step per 16 samples until it catches up", 1.0, 4, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ArpRig arp (ArpMode::up, 3, 1, 0.5f);
        arp.hostPlaysFrom (10.0);
        arp.press (60);
        arp.runNotes (4); // notes at 10, 10.25, 10.5, 10.75
        arp.finishSubBlock();

        const size_t before = arp.played.size();
        const double jumpedTo = arp.engine().songBeat + row.jump;
        arp.hostJumpsTo (jumpedTo);
        arp.runSteps (20);

        const size_t after = arp.played.size() - before;
        EXPECT_EQ (after, row.notesWithin20);
        if (row.firstAtOnce)
        {
            ASSERT_GT (after, 0u);
            EXPECT_NEAR (arp.played[before].beat, jumpedTo, 1.0e-9);
        }

        // Afterwards it keeps the grid: one step every quarter beat.
        arp.runNotes (arp.played.size() + 3);
        const auto n = arp.played.size();
        EXPECT_NEAR (arp.played[n - 1].beat - arp.played[n - 2].beat, 0.25, stepBeats);
    }
}

} // namespace
} // namespace vyra::tessarin
