// LAS VETAS: step timing against the song position, swing, the directions, CHANCE and the
// random directions through counterHash, step acts, MUTATE, scales, and lane modulation.
#include "EngineTestSupport.h"
#include "engine/CounterHash.h"
#include "engine/ModulatableParams.h"
#include "params/ParamTable.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vyra::test
{

namespace
{
/** Drives the lanes straight from a host song position (the first block hands the engine its frame). */
struct LaneRig : EngineRig
{
    // KEY RESET is off so that the lanes take their position from the song alone. The single run()
    // must come before any at(), because at() passes no frame of its own.
    LaneRig()
    {
        frame[pidx::keyReset] = 0.0f;
        run();
    }

    // Advances the lanes by one 16-sample chunk at the given position. `beats` counts quarter
    // notes, so 0.25 is one 1/16 step. Nothing is reset between calls: each one also decays the
    // flash and moves the smoothing on by a chunk, so the number of calls matters as much as the
    // positions.
    void at (double beats, double bpm = 120.0)
    {
        PlayInfo play;
        play.hostKnown = true;
        play.playing = true;
        play.bpm = bpm;
        play.ppq = beats;
        engine->advanceLanes (0, 16, play, bpm);
    }

    LaneState& lane (int l) { return engine->lanes[l]; }

    // Lane and step count from 0 here but from 1 in pidx, hence the + 1. The reference points into
    // the frame, so a write counts from the next at().
    float& step (int lane, int s) { return frame[(size_t) pidx::stepValue (lane + 1, s + 1)]; }
    float& act (int lane, int s) { return frame[(size_t) pidx::stepAct (lane + 1, s + 1)]; }
};

// Asks laneStepIndex directly for `count` consecutive counters from `from`, with no engine and no
// state carried from one step to the next.
std::vector<int> sequence (int direction, int length, int lane, std::int64_t from, int count)
{
    std::vector<int> steps;

    for (auto c = from; c < from + count; ++c)
        steps.push_back (laneStepIndex (direction, c, length, lane));

    return steps;
}
} // namespace

TEST (LaneTiming, FollowsTheSongPosition)
{
    LaneRig rig;
    rig.at (2.0); // one second at 120 BPM, 1/16 steps: step counter 8
    EXPECT_EQ (rig.lane (0).lastStep, 8);
    EXPECT_EQ (rig.lane (0).stepIndex, 8);

    // A detour through another position shows that the step comes from the position alone, not
    // from the steps played before it.
    rig.at (0.1);
    rig.at (2.0); // whatever happened before
    EXPECT_EQ (rig.lane (0).stepIndex, 8);

    rig.at (-1.0); // before the song: every direction plays as counter 0
    EXPECT_LT (rig.lane (0).lastStep, 0);
    EXPECT_EQ (rig.lane (0).stepIndex, 0);
}

TEST (LaneTiming, SwingLengthensEvenSteps)
{
    LaneRig rig;
    // Half swing moves half a step from odd to even: 0.25 x 1.5 = 0.375 and 0.25 x 0.5 = 0.125.
    rig[pidx::swing] = 0.5f; // at 1/16: even steps 0.375 beats, odd 0.125, pairs on the 1/8 grid

    struct Case
    {
        double beats;
        std::int64_t counter;
    };

    // The cases straddle each boundary: 0.37 and 0.38 lie around 0.375, and 0.874 and 0.876 around
    // 0.5 + 0.375 = 0.875. Beat 0.5 itself already belongs to step 2.
    for (const auto& c : { Case { 0.0, 0 }, Case { 0.37, 0 }, Case { 0.38, 1 }, Case { 0.49, 1 }, Case { 0.5, 2 },
                           Case { 0.874, 2 }, Case { 0.876, 3 } })
    {
        rig.at (c.beats);
        EXPECT_EQ (rig.lane (0).lastStep, c.counter) << "at beat " << c.beats;
    }
}

TEST (LaneTiming, PositionsNoStepCounterHoldsCountAsTheSongStart)
{
    // A host hands over any double; past about 4.6e18 beats the steps would overflow 64 bits.
    LaneRig rig;

    // 3.0e18 beats would be 1.2e19 steps of 1/16, above the 64-bit limit of about 9.2e18, though
    // the double itself is quite ordinary.
    for (const double beats : { std::nan (""), HUGE_VAL, -HUGE_VAL, 3.0e18, -3.0e18, 1.0e300 })
    {
        // Beat 5 first puts the counter at 20, so a 0 afterwards must come from the bad position
        // and not from a fresh lane.
        rig.at (5.0);
        rig.at (beats);
        EXPECT_EQ (rig.lane (0).lastStep, 0) << "at beat " << beats;
        EXPECT_EQ (rig.lane (0).stepIndex, 0) << "at beat " << beats;
    }

    // The own clock: a tempo that sends it past any step count starts it over.
    EngineRig own;
    own.noteOn (60);
    PlayInfo play;
    play.bpm = HUGE_VAL;
    own.run (64, play);
    EXPECT_EQ (own.engine->freeBeats, 0.0);
    // A plain block at the default tempo must count up from 0 again. Had the infinity stayed in
    // freeBeats, no later addition could have brought it back to a finite number.
    own.run();
    EXPECT_NEAR (own.engine->freeBeats, 4.0 * 16.0 * 2.0 / 48000.0, 1.0e-12);
}

TEST (LaneTiming, OwnClockRunsOnlyWhileSomethingSounds)
{
    EngineRig rig;
    rig[pidx::keyReset] = 0.0f;
    // A silent block first: with no voice sounding the own clock must not move at all.
    rig.run();
    EXPECT_FALSE (rig.engine->lanesRunning);
    EXPECT_EQ (rig.engine->freeBeats, 0.0);

    rig.noteOn (60, 100, 64);
    EXPECT_TRUE (rig.engine->lanesRunning);
    // Four chunks of 16 samples at 120 BPM and 48 kHz.
    EXPECT_NEAR (rig.engine->freeBeats, 4.0 * 16.0 * 2.0 / 48000.0, 1.0e-12);
}

TEST (LaneDirections, PlayTheirSequences)
{
    EXPECT_EQ (sequence (directionForward, 4, 0, 0, 6), (std::vector<int> { 0, 1, 2, 3, 0, 1 }));
    EXPECT_EQ (sequence (directionBackward, 4, 0, 0, 5), (std::vector<int> { 3, 2, 1, 0, 3 }));
    // The pendulum plays its end steps once per swing, so a length of 4 repeats every 2 x 3 = 6
    // counters.
    EXPECT_EQ (sequence (directionPendulum, 4, 0, 0, 8), (std::vector<int> { 0, 1, 2, 3, 2, 1, 0, 1 }));
    EXPECT_EQ (sequence (-3, 4, 0, 0, 3), (std::vector<int> { 0, 1, 2 })); // negative reads as FORWARD

    // Two edge cases for direction values 0 to 6: a length of 1 can only give step 0, and a
    // negative counter must pick the same step as counter 0.
    for (int direction = 0; direction <= 6; ++direction)
    {
        EXPECT_EQ (sequence (direction, 1, 2, 0, 5), (std::vector<int> (5, 0))) << direction;
        EXPECT_EQ (laneStepIndex (direction, -7, 8, 1), laneStepIndex (direction, 0, 8, 1)) << direction;
    }
}

TEST (LaneDirections, RandomAndDrunkRepeatForTheSameSongPosition)
{
    for (int lane = 0; lane < 4; ++lane)
    {
        for (std::int64_t c = 0; c < 200; ++c)
        {
            // The hash scales to a step and truncates: 0.5 gives 6 of 12, 0.99 gives 11. The min
            // keeps a product that reaches 12 inside the lane. The lane number goes into the
            // hash's second argument, which sets the lanes apart.
            const auto random = laneStepIndex (directionRandom, c, 12, lane);
            EXPECT_EQ (random, std::min (static_cast<int> (12 * counterHash (c, lane + 102)), 11));
            EXPECT_EQ (laneStepIndex (directionDrunk, c, 12, lane), laneStepIndex (directionDrunk, c, 12, lane));
        }
    }

    // The drunk walk moves by one while the counter is 64 or less, by at most two after.
    for (std::int64_t c = 1; c < 300; ++c)
    {
        // The plain difference also rules out wrapping: a walk going from step 15 straight to 0
        // would show up as a jump of 15.
        const auto step = std::abs (laneStepIndex (directionDrunk, c, 16, 0) - laneStepIndex (directionDrunk, c - 1, 16, 0));
        EXPECT_LE (step, c <= 64 ? 1 : 2) << c;
    }

    // The lanes walk differently.
    EXPECT_NE (sequence (directionRandom, 16, 0, 0, 32), sequence (directionRandom, 16, 1, 0, 32));
}

TEST (LaneActs, MaybeFiresByChanceAndRestKeepsTheValue)
{
    for (const float chance : { 0.0f, 0.37f, 1.0f })
    {
        LaneRig rig;
        rig[pidx::lane1Chance] = chance;
        rig[pidx::lane1Length] = 32.0f;

        for (int s = 0; s < 32; ++s)
        {
            rig.act (0, s) = static_cast<float> (actMaybe);
            // Every step gets its own value, 0.50 up to 0.81, so the output tells which step fired
            // last.
            rig.step (0, s) = 0.5f + 0.01f * static_cast<float> (s);
        }

        float expectedValue = 0.0f, expectedFlash = 0.0f;
        int fired = 0;

        for (int counter = 0; counter < 32; ++counter)
        {
            rig.at (0.25 * counter);
            // This is the engine's rule worked out independently. The comparison is strict, so
            // CHANCE 0 cannot fire even on a hash of exactly 0.
            const bool fires = chance > counterHash (counter, 32);
            fired += fires ? 1 : 0;

            if (fires)
                expectedValue = 0.5f + 0.01f * static_cast<float> (counter);

            // The decay applies in the chunk that fires as well: a hit reads 0.82, and 0.82 x 0.82
            // = 0.6724 one step later. This holds only because the loop calls at() once per step.
            expectedFlash = (fires ? 1.0f : expectedFlash) * 0.82f;
            EXPECT_FLOAT_EQ (rig.lane (0).output, expectedValue) << "chance " << chance << " step " << counter;
            EXPECT_NEAR (rig.lane (0).flash, expectedFlash, 1.0e-6f) << "chance " << chance << " step " << counter;
        }

        if (chance == 0.0f)
        {
            EXPECT_EQ (fired, 0);
        }
        else if (chance == 1.0f)
        {
            EXPECT_EQ (fired, 32);
        }
        else
        {
            EXPECT_GT (fired, 0);
            EXPECT_LT (fired, 32);
        }
    }
}

TEST (LaneActs, TieRepeatsAndSlide)
{
    LaneRig rig;
    rig.step (0, 0) = 0.2f;
    rig.step (0, 1) = 0.7f;
    rig.act (0, 1) = static_cast<float> (actTie);
    rig.step (0, 2) = 0.4f;
    rig.act (0, 2) = static_cast<float> (actRepeat3);
    rig.step (0, 3) = 0.1f;
    rig.act (0, 3) = static_cast<float> (actSlide);
    rig.step (0, 4) = 0.9f;
    rig.act (0, 5) = static_cast<float> (actRest);

    // From here the order of the at() calls matters, since TIE, REST and the flash all depend on
    // what the call before left.
    rig.at (0.0);
    EXPECT_FLOAT_EQ (rig.lane (0).output, 0.2f);
    EXPECT_FLOAT_EQ (rig.lane (0).flash, 0.82f);

    rig.at (0.25); // TIE: new value, no flash
    EXPECT_FLOAT_EQ (rig.lane (0).output, 0.7f);
    EXPECT_FLOAT_EQ (rig.lane (0).flash, 0.82f * 0.82f);

    rig.at (0.5); // x3 fires at its start, one and two thirds in
    EXPECT_EQ (rig.lane (0).repeats, 3);
    EXPECT_EQ (rig.lane (0).repeatsFired, 0);
    // A third of the step is 0.0833 beats. The extra 0.001 lands clearly past the repeat, so
    // rounding cannot decide the result.
    rig.at (0.5 + 0.25 / 3.0 + 0.001);
    EXPECT_EQ (rig.lane (0).repeatsFired, 1);
    EXPECT_FLOAT_EQ (rig.lane (0).flash, 0.82f);
    rig.at (0.5 + 0.5 / 3.0 + 0.001);
    EXPECT_EQ (rig.lane (0).repeatsFired, 2);

    rig.at (0.75); // SLIDE from its value toward the next step's across the step
    EXPECT_TRUE (rig.lane (0).sliding);
    EXPECT_FLOAT_EQ (rig.lane (0).output, 0.1f);
    // Beat 0.875 is halfway through the step, so the output is halfway from 0.1 to 0.9, which is
    // 0.5.
    rig.at (0.875);
    EXPECT_NEAR (rig.lane (0).output, 0.1f + 0.8f * 0.5f, 1.0e-5f);

    // Step 4 has to play first, so that the REST on step 5 has its 0.9 to hold.
    rig.at (1.0);
    rig.at (1.25); // REST keeps the previous value
    EXPECT_FLOAT_EQ (rig.lane (0).output, 0.9f);
}

TEST (LaneActs, RepeatsRetriggerHeldVoices)
{
    EngineRig rig;
    rig[pidx::trig] = 2.0f; // EVERY LANE
    rig[pidx::keyReset] = 0.0f;
    rig[pidx::stepAct (1, 1)] = static_cast<float> (actRepeat4);
    rig.noteOn (60);

    for (int i = 0; i < 10; ++i)
        rig.run();

    auto& v = rig.engine->voices[0];
    int restarts = 0;
    PlayInfo play;
    play.hostKnown = play.playing = true;
    play.bpm = 120.0;

    for (int quarter = 0; quarter < 4; ++quarter)
    {
        // The envelope is put back to a held 0.5 before each repeat, so a restart shows as ATTACK
        // from level 0 and an earlier one cannot be counted twice.
        v.env[0] = { envSustain, 0.5f };
        // The four repeats of one 1/16 step start 0.0625 beats apart; each position lies 0.001
        // beyond one of them.
        play.ppq = 0.25 * quarter / 4.0 + 0.001;
        rig.engine->advanceLanes (0, 16, play, 120.0);
        restarts += v.env[0].stage == envAttack && v.env[0].level == 0.0f ? 1 : 0;
    }

    EXPECT_EQ (restarts, 4);
}

TEST (LaneMutate, DriftsEachCycleAndClearsWhenTheSongJumpsBack)
{
    LaneRig rig;
    rig[pidx::lane1Mutate] = 1.0f;
    rig[pidx::lane1Length] = 4.0f;

    rig.at (0.0);
    EXPECT_EQ (rig.lane (0).mutation[0], 0.0f); // no pass on the first step

    rig.at (1.0); // counter 4: a new cycle
    float energy = 0.0f;

    for (const auto m : rig.lane (0).mutation)
    {
        EXPECT_LE (std::abs (m), 0.16f);
        energy += std::abs (m);
    }

    EXPECT_GT (energy, 0.0f);
    EXPECT_FLOAT_EQ (rig.lane (0).output, std::clamp (rig.step (0, 0) + rig.lane (0).mutation[0], 0.0f, 1.0f));

    rig[pidx::lane1Mutate] = 0.0f;
    const auto before = rig.lane (0).mutation[1];
    // Beat 2 is counter 8, the start of the next four-step cycle, so exactly one fade is applied.
    // With MUTATE at 0 no new drift is added on top.
    rig.at (2.0); // MUTATE 0 lets the offsets fade by 0.88 a cycle
    EXPECT_FLOAT_EQ (rig.lane (0).mutation[1], 0.88f * before);

    // Counter 2 comes after counter 8, and that step backwards is what clears the offsets.
    rig.at (0.5); // the song loops back
    EXPECT_EQ (rig.lane (0).mutation[1], 0.0f);
    EXPECT_EQ (rig.lane (0).stepIndex, 2);
}

TEST (LaneSmoothing, CutoffGlidesAndPitchJumps)
{
    LaneRig rig;
    rig[pidx::lane1Dest] = 18.0f; // CUTOFF
    rig.step (0, 0) = 1.0f;
    rig.at (0.0);
    EXPECT_FLOAT_EQ (rig.lane (0).smoothed, 0.45f);
    // Still inside step 0, so the target stays 1.0 and each chunk covers 45 % of what is left:
    // 0.45, then 0.6975.
    rig.at (0.01);
    EXPECT_FLOAT_EQ (rig.lane (0).smoothed, 0.45f + 0.55f * 0.45f);

    rig[pidx::lane1Dest] = 1.0f; // PITCH
    rig.at (0.02);
    EXPECT_FLOAT_EQ (rig.lane (0).smoothed, 1.0f);
}

TEST (Scales, QuantiseToTheNearestDegreeEarlierOnATie)
{
    struct Case
    {
        float semitones;
        int scale;
        float expected;
    };

    // In scale 7, 6.0 lies midway between 0 and 12 and takes 0, while 6.5 is nearer to 12. Scales
    // 8 and 9 return the value unrounded, and negative input must work too.
    for (const auto& c : { Case { 0.5f, 0, 0.0f }, Case { 6.0f, 1, 5.0f }, Case { 6.0f, 7, 0.0f }, Case { 6.5f, 7, 12.0f },
                           Case { -1.0f, 1, 0.0f }, Case { 13.0f, 1, 12.0f }, Case { 18.0f, 6, 19.0f }, Case { 6.0f, 8, 6.0f },
                           Case { 6.3f, 9, 6.3f }, Case { 4.0f, 5, 3.0f }, Case { -13.2f, 0, -13.0f } })
        EXPECT_FLOAT_EQ (quantiseToScale (c.semitones, c.scale), c.expected) << c.semitones << " in scale " << c.scale;
}

TEST (LaneModulation, PitchLaneIsQuantisedAndWheelIsNot)
{
    EngineRig rig;
    rig[pidx::lane1Dest] = 1.0f; // PITCH
    rig[pidx::lane1Amount] = 0.5f;
    rig[pidx::wheelDest] = 0.0f;

    // With all steps equal, the result does not depend on which step is playing.
    for (int s = 1; s <= 32; ++s)
        rig[pidx::stepValue (1, s)] = 0.5f;

    rig.noteOn (60);
    // A reference, not a copy: the checks below read it again after each run() and expect the new
    // block's values.
    const auto& m = rig.engine->chunkModulation();
    EXPECT_FLOAT_EQ (m.offsets.pitchOffsets[0], 5.0f); // +6 to MINOR: 5 and 7 tie, the earlier wins

    rig[pidx::scale] = 8.0f; // FREE
    rig.run();
    EXPECT_FLOAT_EQ (m.offsets.pitchOffsets[3], 6.0f);

    rig[pidx::lane1Dest] = 0.0f;
    rig[pidx::wheelDest] = 1.0f;
    rig[pidx::wheelAmount] = 0.5f;
    // Back to a rounding scale, so the wheel's 12 x 32 / 127 = 3.02 further down shows that it
    // bypasses the scale.
    rig[pidx::scale] = 1.0f;
    juce::MidiBuffer wheel;
    wheel.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 0);
    rig.run (wheel);
    EXPECT_FLOAT_EQ (m.offsets.pitchOffsets[0], 12.0f);

    wheel.clear();
    wheel.addEvent (juce::MidiMessage::controllerEvent (1, 1, 32), 0);
    rig.run (wheel);
    EXPECT_FLOAT_EQ (m.offsets.pitchOffsets[1], 12.0f * 32.0f / 127.0f);
}

TEST (LaneModulation, EveryMovableRowStartsFromThisSubBlocksValue)
{
    // The frame's conversions are kept while a value stays: each movable row moved alone, after
    // steady sub-blocks, must be what the next sub-block's modulation starts from.
    EngineRig rig;
    // Lanes and wheel are out of the way, so the modulation should equal the converted frame value
    // with nothing added.
    rig.set ({ { pidx::seqOn, 0.0f }, { pidx::wheelDest, 0.0f } });
    rig.run();
    rig.run();

    for (const auto i : modulatableIndices())
    {
        const auto& row = paramTable()[(size_t) i];
        // Picks whichever end the row is not already on, so the value really changes. Rows are not
        // put back afterwards; later ones run with the earlier ones still moved.
        const auto moved = rig[i] == row.minimum ? row.maximum : row.minimum;
        rig[i] = moved;
        rig.run();
        ASSERT_EQ (std::bit_cast<std::uint32_t> (rig.engine->chunkModulation().normalised[i]),
                   std::bit_cast<std::uint32_t> (toNormalised (i, moved)))
            << row.id;
    }
}

TEST (LaneModulation, LaneOnItsOwnAmountDoesNothingAndScalesALaterLane)
{
    // Returns how far RESONANCE has moved from its unmodulated 0.2, in normalised units, with a
    // new engine for each lane 1 destination.
    auto offsetsWith = [] (float lane1Dest) {
        EngineRig rig;
        rig[pidx::lane1Dest] = lane1Dest;
        rig[pidx::lane1Amount] = 0.5f;
        rig[pidx::lane2Dest] = 19.0f; // RESONANCE
        rig[pidx::lane2Amount] = 0.25f;

        for (int s = 1; s <= 32; ++s)
        {
            rig[pidx::stepValue (1, s)] = 1.0f;
            rig[pidx::stepValue (2, s)] = 1.0f;
        }

        rig.noteOn (60);

        // The extra blocks give a smoothed lane time to reach its target, which the tight
        // tolerances below rely on.
        for (int i = 0; i < 8; ++i)
            rig.run();

        return rig.engine->chunkModulation().normalised[pidx::resonance] - toNormalised (pidx::resonance, 0.2f);
    };

    const auto alone = offsetsWith (0.0f);
    EXPECT_NEAR (alone, 0.25f, 1.0e-4f);
    EXPECT_NEAR (offsetsWith (37.0f), alone, 1.0e-6f); // lane 1 on LANE 1 AMOUNT: nothing
    EXPECT_NEAR (offsetsWith (38.0f), 0.75f, 1.0e-4f); // lane 1 on LANE 2 AMOUNT: 0.25 + 1 x 0.5
}

} // namespace vyra::test
