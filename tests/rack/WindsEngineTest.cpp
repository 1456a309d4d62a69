// The winds engine's voices: allocation and stealing, UNISON stacks, MONO and LEGATO, the pedal
// and HOLD, voice-mode changes, MIDI routing by ON and key range, the arpeggiator lists, and
// the knobs each sub-block plays.

#include "WindsTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace windstest
{
namespace
{

constexpr int norte = 0, sur = 1, oriente = 2;

std::vector<int> voicesOf (const WindsEngine& engine, int w, bool gated = false)
{
    std::vector<int> indices;

    for (int i = 0; i < WindsEngine::numVoices; ++i)
    {
        const auto& v = engine.voices[(size_t) i];

        if (v.active && v.wind == w && (! gated || v.gate))
            indices.push_back (i);
    }

    return indices;
}

void midi (WindsEngine& engine, int status, int a, int b)
{
    const uint8_t bytes[3] = { (uint8_t) status, (uint8_t) a, (uint8_t) b };
    engine.handleMidi (bytes, 3);
}

void keyOn (WindsEngine& e, int note, int velocity = 100) { midi (e, 0x90, note, velocity); }
void keyOff (WindsEngine& e, int note) { midi (e, 0x80, note, 0); }
void pedal (WindsEngine& e, bool down) { midi (e, 0xB0, 64, down ? 127 : 0); }

//==============================================================================
struct StealCase
{
    const char* label;
    std::function<void (Rig&)> setUp; // rows and notes before the note under test
    int wind;                         // the note under test: wind and note
    int note;
    std::vector<int> expectedVoices;  // where it lands
    std::function<void (Rig&)> check; // what must be left alone
};

TEST (WindsVoices, AllocationAndStealing)
{
    // clang-format off
    const std::vector<StealCase> cases {
        { "within its cap a wind takes the lowest idle voice",
          [] (Rig& r) { r.set (norte, wind::voices, 4); r.set (norte, wind::unison, 2); r.engine->noteOn (norte, 60, 0.8f); },
          norte, 62, { 2, 3 }, nullptr },
        { "at its cap it steals its oldest released voices first",
          [] (Rig& r)
          {
              r.set (norte, wind::voices, 4); r.set (norte, wind::unison, 2);
              r.set (sur, wind::on, 1);
              r.engine->noteOn (sur, 40, 0.8f);                  // voice 0
              for (int n : { 60, 62, 64, 65 })
                  r.engine->noteOn (norte, n, 0.8f);             // voices 1..8
              r.engine->releaseNote (norte, 62);                 // voices 3 and 4 released
          },
          norte, 67, { 3, 4 },
          [] (Rig& r) { EXPECT_EQ (r.engine->voices[0].wind, sur); EXPECT_EQ (r.engine->voices[0].note, 40); EXPECT_FALSE (r.engine->voices[9].active); } },
        { "at its cap with none released it steals its oldest voices",
          [] (Rig& r)
          {
              r.set (norte, wind::voices, 4); r.set (norte, wind::unison, 2);
              r.engine->noteOn (sur, 40, 0.8f);
              for (int n : { 60, 62, 64, 65 })
                  r.engine->noteOn (norte, n, 0.8f);
          },
          norte, 67, { 1, 2 },
          [] (Rig& r) { EXPECT_EQ (r.engine->voices[0].note, 40); EXPECT_EQ (voicesOf (*r.engine, norte).size(), 8u); } },
        { "a full pool of other winds gives up its oldest released voice",
          [] (Rig& r)
          {
              r.set (sur, wind::voices, 16); r.set (sur, wind::unison, 4);
              for (int n = 0; n < 16; ++n)
                  r.engine->noteOn (sur, 40 + n, 0.8f);          // 64 voices, four per note
              r.engine->releaseNote (sur, 43);                   // voices 12..15
              r.engine->releaseNote (sur, 42);                   // voices 8..11
          },
          norte, 60, { 8 },
          [] (Rig& r) { EXPECT_TRUE (r.engine->voices[8].fresh); EXPECT_EQ (voicesOf (*r.engine, sur).size(), 63u); } },
        { "a full pool gives up the oldest voice a MONO wind's last key let go",
          [] (Rig& r)
          {
              r.set (sur, wind::voices, 15); r.set (sur, wind::unison, 4);
              r.set (oriente, wind::voiceMode, VoiceMode::mono); r.set (oriente, wind::unison, 4);
              for (int n = 0; n < 15; ++n)
                  r.engine->noteOn (sur, 40 + n, 0.8f);          // voices 0..59
              r.engine->noteOn (oriente, 70, 0.8f);              // voices 60..63
              r.engine->releaseNote (oriente, 70);
          },
          norte, 60, { 60 }, nullptr },
        { "a full pool of gated voices gives up its oldest",
          [] (Rig& r)
          {
              r.set (sur, wind::voices, 16); r.set (sur, wind::unison, 4);
              for (int n = 0; n < 16; ++n)
                  r.engine->noteOn (sur, 40 + n, 0.8f);
          },
          norte, 60, { 0 }, nullptr },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Rig rig;
        rig.engine->prepareWinds();
        c.setUp (rig);

        const auto before = rig.engine->voiceCounter;
        rig.engine->noteOn (c.wind, c.note, 0.8f);

        std::vector<int> landed;

        for (int i = 0; i < WindsEngine::numVoices; ++i)
            if (rig.engine->voices[(size_t) i].active && rig.engine->voices[(size_t) i].age > before)
                landed.push_back (i);

        EXPECT_EQ (landed, c.expectedVoices);

        for (int i : landed)
        {
            EXPECT_EQ (rig.engine->voices[(size_t) i].wind, c.wind);
            EXPECT_EQ (rig.engine->voices[(size_t) i].note, c.note);
            EXPECT_TRUE (rig.engine->voices[(size_t) i].gate);
        }

        if (c.check)
            c.check (rig);
    }
}

TEST (WindsVoices, UnisonSpreadsAndRepeatedKeys)
{
    Rig rig;
    rig.set (norte, wind::voices, 2);
    rig.set (norte, wind::unison, 3);
    rig.set (norte, wind::uniDetune, 1);
    rig.engine->prepareWinds();
    auto& e = *rig.engine;

    e.noteOn (norte, 60, 0.8f);
    ASSERT_EQ (voicesOf (e, norte), (std::vector<int> { 0, 1, 2 }));
    const float pans[] = { -0.8f, 0.0f, 0.8f }, pitches[] = { -0.5f, 0.0f, 0.5f };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ (e.voices[(size_t) i].panOffset, pans[i]);
        EXPECT_FLOAT_EQ (e.voices[(size_t) i].pitchOffset, pitches[i]);
        EXPECT_EQ (e.voices[(size_t) i].unisonIndex, i);
        EXPECT_EQ (e.voices[(size_t) i].unisonCount, 3);
    }

    // The same key again releases the stack and starts another.
    e.noteOn (norte, 60, 0.8f);
    EXPECT_EQ (voicesOf (e, norte), (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ (voicesOf (e, norte, true), (std::vector<int> { 3, 4, 5 }));

    // With room for one stack only, the released voices are re-used in place: modules run on.
    Rig one;
    one.set (norte, wind::voices, 1);
    one.set (norte, wind::unison, 3);
    one.engine->prepareWinds();
    one.engine->noteOn (norte, 60, 0.8f);

    for (int i = 0; i < 3; ++i)
    {
        one.engine->voices[(size_t) i].fresh = false;
        one.engine->voices[(size_t) i].moduleStates[0].memory[3] = 7.0f;
        one.engine->voices[(size_t) i].moduleStates[0].edgeFlags = { true, true };
    }

    one.engine->noteOn (norte, 60, 0.8f);
    EXPECT_EQ (voicesOf (*one.engine, norte, true), (std::vector<int> { 0, 1, 2 }));

    for (int i = 0; i < 3; ++i)
    {
        const auto& v = one.engine->voices[(size_t) i];
        EXPECT_FALSE (v.fresh);
        EXPECT_EQ (v.moduleStates[0].memory[3], 7.0f);
        EXPECT_FALSE (v.moduleStates[0].edgeFlags[0] || v.moduleStates[0].edgeFlags[1]);
    }
}

TEST (WindsVoices, MonoRestartsGlidesAndReturns)
{
    Rig rig;
    rig.set (norte, wind::voiceMode, VoiceMode::mono);
    rig.set (norte, wind::glide, 100.0f);
    rig.engine->prepareWinds();
    auto& e = *rig.engine;
    auto& v = e.voices[0];

    e.noteOn (norte, 60, 0.8f);
    const auto firstAge = v.age;
    EXPECT_EQ (v.note, 60);
    v.glidePitch = 60.0f;

    // A second key restarts the same voice (a new gate) and glides from where it is.
    e.noteOn (norte, 64, 0.8f);
    EXPECT_EQ (voicesOf (e, norte), (std::vector<int> { 0 }));
    EXPECT_GT (v.age, firstAge);
    EXPECT_EQ (v.note, 64);
    EXPECT_EQ (v.glidePitch, 60.0f);
    const auto secondAge = v.age;

    // Letting it go returns to the first key without a new gate.
    e.noteOff (64);
    EXPECT_TRUE (v.gate);
    EXPECT_EQ (v.note, 60);
    EXPECT_EQ (v.age, secondAge);
    EXPECT_EQ (e.winds[0].lastNote, 60.0f);

    e.noteOff (60);
    EXPECT_FALSE (v.gate);
    EXPECT_EQ (e.winds[0].heldCount, 0);

    // Without glide a restart jumps to the note.
    rig.set (norte, wind::glide, 0.0f);
    e.noteOn (norte, 67, 0.8f);
    EXPECT_EQ (v.glidePitch, 67.0f);
}

TEST (WindsVoices, MonoUnisonStartsFreshStackThenRestartsIt)
{
    Rig rig;
    rig.set (norte, wind::voiceMode, VoiceMode::mono);
    rig.set (norte, wind::unison, 2);
    rig.set (norte, wind::uniDetune, 0.5f);
    rig.engine->prepareWinds();
    auto& e = *rig.engine;

    e.noteOn (norte, 60, 0.8f);
    ASSERT_EQ (voicesOf (e, norte), (std::vector<int> { 0, 1 }));
    EXPECT_FLOAT_EQ (e.voices[0].panOffset, -0.4f);
    EXPECT_FLOAT_EQ (e.voices[1].panOffset, 0.4f);

    e.noteOn (norte, 62, 0.8f);
    EXPECT_EQ (voicesOf (e, norte), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (e.voices[0].note, 62);
    EXPECT_EQ (e.voices[1].unisonIndex, 1);
}

TEST (WindsVoices, LegatoOnlyMovesTheNote)
{
    Rig rig;
    rig.set (norte, wind::voiceMode, VoiceMode::legato);
    rig.engine->prepareWinds();
    auto& e = *rig.engine;
    auto& v = e.voices[0];

    e.noteOn (norte, 60, 0.8f);
    const auto age = v.age;
    e.noteOn (norte, 64, 0.5f);
    EXPECT_EQ (v.note, 64);
    EXPECT_EQ (v.age, age); // no new gate
    EXPECT_EQ (v.velocity, 0.8f);
    EXPECT_TRUE (v.gate);

    // With every key up, the next key strikes again.
    e.noteOff (64);
    e.noteOff (60);
    EXPECT_FALSE (v.gate);
    e.noteOn (norte, 65, 0.5f);
    EXPECT_GT (v.age, age);
    EXPECT_TRUE (v.gate);
}

TEST (WindsVoices, ChangingUnisonOrVoiceKillsTheWindsVoices)
{
    Rig rig;
    auto& e = *rig.engine;
    rig.set (sur, wind::on, 1);

    // The first sub-block after construction kills nothing.
    e.noteOn (norte, 60, 0.8f);
    e.noteOn (sur, 48, 0.8f);
    e.prepareWinds();
    EXPECT_FALSE (e.voices[0].killed);

    for (auto [row, value] : { std::pair { wind::unison, 2.0f }, std::pair { wind::voiceMode, (float) VoiceMode::mono } })
    {
        e.noteOn (norte, 62, 0.8f);
        e.winds[0].heldCount = 3;
        rig.set (norte, row, value);
        e.prepareWinds();

        for (int i : voicesOf (e, norte))
        {
            EXPECT_TRUE (e.voices[(size_t) i].killed);
            EXPECT_FALSE (e.voices[(size_t) i].gate);
        }

        EXPECT_EQ (e.winds[0].heldCount, 0);
        EXPECT_FALSE (e.voices[1].killed); // SUR plays on
    }

    // Other knobs leave the voices alone.
    e.noteOn (norte, 64, 0.8f);
    const auto fresh = voicesOf (e, norte, true);
    rig.set (norte, wind::cutoff, 300.0f);
    rig.set (norte, wind::voices, 3);
    e.prepareWinds();
    EXPECT_EQ (voicesOf (e, norte, true), fresh);
}

TEST (WindsVoices, PedalAndHoldKeepNotes)
{
    Rig rig;
    auto& e = *rig.engine;
    e.prepareWinds();

    pedal (e, true);
    keyOn (e, 60);
    keyOff (e, 60);
    EXPECT_EQ (voicesOf (e, norte, true).size(), 1u);
    EXPECT_TRUE (e.sustained[60]);

    keyOn (e, 62);
    keyOff (e, 62);
    keyOn (e, 62); // down again before the pedal comes up
    pedal (e, false);
    EXPECT_FALSE (e.voices[0].gate);
    EXPECT_EQ (voicesOf (e, norte, true), (std::vector<int> { 2 })); // 62 is down: its new strike stays

    // HOLD keeps notes like the pedal; the pedal coming up does not release them.
    rig.rows[WindRows::hold] = 1.0f;
    e.releaseLetGoHold();
    keyOn (e, 64);
    keyOff (e, 64);
    pedal (e, true);
    pedal (e, false);
    EXPECT_EQ (e.voices[(size_t) voicesOf (e, norte, true).back()].note, 64);

    rig.rows[WindRows::hold] = 0.0f;
    e.releaseLetGoHold();
    for (int i : voicesOf (e, norte, true))
        EXPECT_EQ (e.voices[(size_t) i].note, 62);
}

TEST (WindsVoices, LettingGoOfKeptKeysReleasesTheNoteThatSoundsInMono)
{
    // 64 then 60 played and let go while kept: 60 sounds, and its release must not move the
    // voice back to 64 for its tail (the keys were let go in note order).
    struct Case
    {
        const char* label;
        bool byHold;
    };

    for (const auto& c : { Case { "pedal lifted", false }, Case { "HOLD turned off", true } })
    {
        SCOPED_TRACE (c.label);
        Rig rig;
        auto& e = *rig.engine;
        rig.set (norte, wind::voiceMode, VoiceMode::mono);
        rig.rows[WindRows::hold] = c.byHold ? 1.0f : 0.0f;
        e.prepareWinds();
        e.releaseLetGoHold();

        if (! c.byHold)
            pedal (e, true);

        keyOn (e, 64);
        keyOff (e, 64);
        keyOn (e, 60);
        keyOff (e, 60);
        const auto sounding = voicesOf (e, norte, true);
        ASSERT_EQ (sounding.size(), 1u);
        ASSERT_EQ (e.voices[(size_t) sounding[0]].note, 60);

        if (c.byHold)
        {
            rig.rows[WindRows::hold] = 0.0f;
            e.releaseLetGoHold();
        }
        else
        {
            pedal (e, false);
        }

        EXPECT_TRUE (voicesOf (e, norte, true).empty());
        EXPECT_EQ (e.voices[(size_t) sounding[0]].note, 60);
        EXPECT_EQ (e.winds[0].heldCount, 0);
    }
}

TEST (WindsVoices, MidiReachesWindsByOnAndKeyRange)
{
    Rig rig;
    auto& e = *rig.engine;
    rig.set (norte, wind::keyLow, 60);
    rig.set (norte, wind::keyHigh, 72);
    rig.set (sur, wind::on, 1);
    rig.set (sur, wind::keyLow, 0);
    rig.set (sur, wind::keyHigh, 59);
    e.prepareWinds();

    keyOn (e, 59);
    EXPECT_EQ (voicesOf (e, sur).size(), 1u);
    EXPECT_TRUE (voicesOf (e, norte).empty());

    keyOn (e, 60, 127);
    EXPECT_EQ (voicesOf (e, norte).size(), 1u);
    EXPECT_EQ (voicesOf (e, sur).size(), 1u);
    EXPECT_FLOAT_EQ (e.voices[1].velocity, 1.0f);
    EXPECT_EQ (e.noteEvents.load(), 2u);

    rig.set (sur, wind::on, 0);
    keyOn (e, 50);
    EXPECT_EQ (voicesOf (e, sur).size(), 1u);

    // Controllers.
    midi (e, 0xE0, 0, 0);
    EXPECT_EQ (e.bend, -1.0f);
    midi (e, 0xE0, 0x7F, 0x7F);
    EXPECT_NEAR (e.bend, 1.0f, 1.0e-3f);
    midi (e, 0xB0, 1, 127);
    EXPECT_EQ (e.wheel, 1.0f);
    midi (e, 0xD0, 64, 0);
    EXPECT_NEAR (e.pressure, 64.0f / 127.0f, 1.0e-6f);

    // All notes off releases, never cuts.
    midi (e, 0xB0, 123, 0);
    EXPECT_TRUE (voicesOf (e, norte, true).empty());
    EXPECT_EQ (voicesOf (e, norte).size(), 1u);
    EXPECT_FALSE (e.keyDown[60]);
}

TEST (WindsVoices, ArpeggiatorListsFillAndEmpty)
{
    Rig rig;
    auto& e = *rig.engine;
    rig.set (norte, wind::arpOn, 1);
    rig.set (sur, wind::on, 1);
    rig.set (sur, wind::arpOn, 1);
    e.prepareWinds();

    keyOn (e, 60, 64);
    keyOn (e, 64);
    keyOn (e, 60); // already in the lists
    EXPECT_EQ (e.winds[0].arpCount, 2);
    EXPECT_EQ (e.winds[1].arpCount, 2);
    EXPECT_TRUE (e.winds[0].arpRunning);
    EXPECT_TRUE (voicesOf (e, norte).empty()); // keys reach the arpeggiator, not the voices
    EXPECT_NEAR (e.winds[0].arpVelocities[0], 64.0f / 127.0f, 1.0e-6f);

    keyOff (e, 60);
    EXPECT_EQ (e.winds[0].arpCount, 1);
    EXPECT_EQ (e.winds[1].arpCount, 1);
    EXPECT_EQ (e.winds[0].arpNotes[0], 64);

    pedal (e, true);
    keyOff (e, 64);
    EXPECT_EQ (e.winds[0].arpCount, 1);

    for (int n = 0; n < 40; ++n)
        keyOn (e, 20 + n);

    EXPECT_EQ (e.winds[0].arpCount, 32);
}

//==============================================================================
TEST (WindsVoices, AFreshStartSilencesTheStepsAndDelayLinesTheFormerNoteWrote)
{
    // A DELAY and a COMB fed a constant write both of the voice's lines on every sample.
    Patch patch;
    const auto constant = addModule (patch, ModuleType::constant, { { 0, 0.5f } });
    const auto delay = addModule (patch, ModuleType::delay, { { 1, 0.5f } });
    const auto comb = addModule (patch, ModuleType::comb, { { 1, 0.5f } });
    const auto out = addModule (patch, ModuleType::out);
    connect (patch, constant, 0, delay, 0);
    connect (patch, constant, 0, comb, 0);
    connect (patch, delay, 0, out, 0);
    connect (patch, comb, 0, out, 1);

    // Notes shorter than the lines and notes long enough to write them round more than once.
    for (const int played : { 64, 1000, 4096, 9000 })
    {
        Rig rig;
        rig.publish (rackWith (patch));
        rig.startNote (norte, 60);
        rig.render (played);

        const auto sounding = voicesOf (*rig.engine, norte);
        ASSERT_EQ (sounding.size(), 1u) << played;
        auto& voice = rig.engine->voices[(size_t) sounding[0]];
        const auto zero = [&voice] (int line) {
            return std::all_of (voice.delayLines[(size_t) line], voice.delayLines[(size_t) line] + WindsEngine::delayLineLength,
                                [] (float x) { return x == 0.0f; });
        };
        ASSERT_FALSE (zero (0) || zero (1)) << played;

        voice.killed = true; // a stolen voice that was fading out starts from rest
        rig.engine->startVoice (voice, norte, 64, 0.8f, 0, 1);
        EXPECT_TRUE (zero (0) && zero (1)) << played;
        EXPECT_EQ (voice.delayWrite[0], 0);
        EXPECT_EQ (voice.delayWrite[1], 0);

        // And the steps' own memories (a DELAY's or COMB's loop signal among them) start from rest.
        const int steps = rig.engine->liveProgram()->layers[norte].stepCount;
        ASSERT_EQ (steps, 4);

        for (int k = 0; k < steps; ++k)
        {
            const auto& state = voice.moduleStates[(size_t) k];
            EXPECT_TRUE (std::all_of (state.memory.begin(), state.memory.end(), [] (float x) { return x == 0.0f; })) << k;
            EXPECT_TRUE (std::all_of (state.outputs.begin(), state.outputs.end(), [] (float x) { return x == 0.0f; })) << k;
        }
    }
}

TEST (WindsVoices, OnlyAProgramWithALineLeavesTheNextNoteLinesToClear)
{
    // Clearing both whole lines at every note would cost each start 32 KB of writes: a voice
    // whose program has no line leaves nothing to clear.
    Patch plain;
    const auto constant = addModule (plain, ModuleType::constant, { { 0, 0.5f } });
    connect (plain, constant, 0, addModule (plain, ModuleType::out), 0);

    Patch lined;
    const auto source = addModule (lined, ModuleType::constant, { { 0, 0.5f } });
    const auto delay = addModule (lined, ModuleType::delay, { { 1, 0.5f } });
    connect (lined, source, 0, delay, 0);
    connect (lined, delay, 0, addModule (lined, ModuleType::out), 0);

    Rig rig;
    rig.publish (rackWith (plain));
    rig.startNote (norte, 60);
    rig.render (1000);
    auto& voice = rig.engine->voices[(size_t) voicesOf (*rig.engine, norte).at (0)];
    EXPECT_EQ (voice.delayReach, 0);

    // A line written, then a program without one adopted under the sounding note: what the line
    // holds must still be cleared by the next fresh start.
    rig.publish (rackWith (lined));
    rig.render (1000);
    ASSERT_GE (voice.delayReach, 900);
    ASSERT_NE (voice.delayLines[0][100], 0.0f);
    rig.publish (rackWith (plain));
    rig.render (1000);
    ASSERT_TRUE (voice.active);

    voice.killed = true;
    rig.engine->startVoice (voice, norte, 64, 0.8f, 0, 1);
    EXPECT_TRUE (std::all_of (voice.delayLines[0], voice.delayLines[0] + WindsEngine::delayLineLength, [] (float x) { return x == 0.0f; }));
    EXPECT_EQ (voice.delayReach, 0);
}

} // namespace
//==============================================================================
TEST (WindsKnobs, EachSubBlockPlaysTheRowsAndProgramItHas)
{
    // Knobs are kept while rows and program stay; after steady sub-blocks, each bound row moved
    // alone, and then a new program with a stored knob changed, must reach the next sub-block.
    Rig rig;
    auto rack = resetWindPatches();
    rig.publish (rack);
    rig.render (256);

    const auto knobOf = [&rig] (int w, int step, int knob) {
        return rig.engine->winds[(size_t) w].live[(size_t) step][(size_t) knob];
    };

    int checked = 0;
    for (int w = 0; w < numWinds; ++w)
    {
        const auto& layer = rig.engine->liveProgram()->layers[(size_t) w];

        for (int r = 0; r < WindRows::perWind; ++r)
        {
            const auto binding = vyra::windKnobBinding (r);

            for (int s = 0; s < layer.stepCount; ++s)
            {
                if (! binding.isBound() || layer.steps[(size_t) s].role != binding.role)
                    continue;

                const float moved = rig.rows[(size_t) (WindRows::perWind * w + r)] + 0.25f;
                rig.set (w, r, moved);
                rig.render (64);
                ASSERT_EQ (knobOf (w, s, binding.param), moved) << "wind " << w << ", row " << r << ", step " << s;
                ++checked;
            }
        }
    }
    EXPECT_GT (checked, 8);

    // A stored knob no row stands for, changed in a new program.
    const auto& layer = rig.engine->liveProgram()->layers[0];
    const int step = 0, knob = numModuleParams - 1;
    auto& module = *std::find_if (rack.patches[0].modules.begin(), rack.patches[0].modules.end(),
                                  [&] (const RackModule& m) { return m.id == layer.steps[(size_t) step].moduleId; });
    module.values[(size_t) knob] += 0.5f;
    const float expected = module.values[(size_t) knob];
    rig.publish (rack);
    rig.render (64);
    EXPECT_EQ (knobOf (0, step, knob), expected);
}

TEST (WindsKnobs, SoundingVoicesPlayTheirWindsKnobsOfEachSubBlock)
{
    // A voice keeps its copy of its wind's knobs while they stay; a bound row moved on one
    // wind, and then a new program, must reach that wind's sounding voice in the next sub-block
    // and leave the other wind's voice as it was.
    Rig rig;
    rig.set (norte, wind::on, 1.0f);
    rig.set (sur, wind::on, 1.0f);
    auto rack = resetWindPatches();
    rig.publish (rack);
    rig.render (128, notes ({ { 0, 60, 100 } }));

    const auto& layer = rig.engine->liveProgram()->layers[0];
    int step = -1;
    for (int s = 0; s < layer.stepCount; ++s)
        if (layer.steps[(size_t) s].role == vyra::windKnobBinding (wind::cutoff).role)
            step = s;
    ASSERT_GE (step, 0);

    const int knob = vyra::windKnobBinding (wind::cutoff).param;
    const auto voiceOf = [&rig] (int w) -> const WindVoice& { return rig.engine->voices[(size_t) voicesOf (*rig.engine, w).front()]; };
    ASSERT_EQ (voicesOf (*rig.engine, norte).size(), 1u);
    ASSERT_EQ (voicesOf (*rig.engine, sur).size(), 1u);
    const float surKnob = voiceOf (sur).liveValues[(size_t) step][(size_t) knob];

    for (const float cutoff : { 900.0f, 900.0f, 3100.0f, 250.0f })
    {
        rig.set (norte, wind::cutoff, cutoff);
        rig.render (64);
        EXPECT_EQ (voiceOf (norte).liveValues[(size_t) step][(size_t) knob], cutoff);
        EXPECT_EQ (voiceOf (sur).liveValues[(size_t) step][(size_t) knob], surKnob);
    }

    // A stored knob no row stands for, changed in a new program (the rows unchanged).
    const int unbound = numModuleParams - 1;
    for (auto& module : rack.patches[0].modules)
        module.values[(size_t) unbound] += 0.5f;
    rig.publish (rack);
    rig.render (64);
    const auto& adopted = rig.engine->liveProgram()->layers[0];
    for (int s = 0; s < adopted.stepCount; ++s)
        EXPECT_EQ (voiceOf (norte).liveValues[(size_t) s][(size_t) unbound], adopted.steps[(size_t) s].values[(size_t) unbound])
            << "step " << s;
}

TEST (WindsKnobs, AnEnvelopeWhoseTimesAreAllZeroPlaysItsShortestTimes)
{
    // ENV's times are read no shorter than 0.05 ms. A stored patch may give an ENV module the
    // OSC role, so that the OSC MODE, WAVE and FINE rows at 0 stand in for its ATTACK, DECAY and
    // RELEASE: it must play as the same ENV with those times stored at 0.05 ms, not stay shut.
    const auto envelopeOf = [] (bool asOscRole) {
        Rig rig;
        rig.set (norte, wind::oscMode, 0.0f);
        rig.set (norte, wind::oscWave, 0.0f);
        rig.set (norte, wind::oscPitch, 0.5f);
        rig.set (norte, wind::oscFine, 0.0f);
        rig.set (norte, wind::oscShape, 0.25f);
        Patch patch;
        addModule (patch, ModuleType::env, { { 0, 0.05f }, { 1, 0.05f }, { 2, 0.5f }, { 3, 0.05f }, { 4, 0.25f } },
                   asOscRole ? ModuleRole::osc : ModuleRole::none);
        rig.publish (rackWith (patch));
        rig.startNote (norte, 60);

        std::vector<float> levels;
        for (int step = 0; step < 12; ++step)
        {
            if (step == 8)
                rig.engine->releaseNote (norte, 60);

            rig.render (16);
            levels.push_back (rig.engine->voices[0].moduleStates[0].outputs[0]);
        }
        return levels;
    };

    const auto stored = envelopeOf (false);
    ASSERT_GT (stored[4], 0.0f);
    EXPECT_EQ (envelopeOf (true), stored);
}

} // namespace windstest
