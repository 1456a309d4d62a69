// The modulation family in tiny patches: AD, LFO, RANDOM, S&H, SLEW, STEPS and FOLLOW against
// the figures they are built to (times in samples at 48 kHz, periods, edges, song steps).

#include "ModulePatchRig.h"

#include "rack/RackVoiceRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace vyra::tessarin
{
namespace
{
using testing::ModulePatchRig;
using T = ModuleType;

// One named check. `run` returns void because the ASSERT macros need that; a failed ASSERT leaves
// only that lambda, so the cases after it still run.
struct ModuleCase
{
    const char* name;
    std::function<void (ModulePatchRig&)> run;
};

// Knob slots.
// clang-format off
namespace ad { enum { attack, decay, loop, vel }; }
namespace lfo { enum { wave, rate, sync, amount, keyReset, phase }; }
namespace rnd { enum { mode, rate, amount }; }
namespace steps { enum { length = 8, rate = 9, slide = 10 }; }
namespace clk { enum { rate, width, swing }; }
// clang-format on

// clang-format off
const std::vector<ModuleCase> modulationCases {
    { "AD reaches 1 in ATTACK ms, decays, then pulses END for 2 ms", [] (ModulePatchRig& rig)
      {
          const auto env = rig.add (T::ad, { { ad::attack, 10.0f }, { ad::decay, 100.0f } });
          rig.compile();
          rig.play();

          // The counter doubles as a timeout: an envelope that never reaches 1 ends the loop at
          // 2000, and the check below fails instead of hanging.
          int samples = 0;
          while (rig.out (env) < 1.0f && samples < 2000) { rig.tick(); ++samples; }
          // 10 ms at 48 samples a millisecond is 480, with one sample of slack for where the
          // attack lands on 1.
          EXPECT_NEAR (samples, 480, 1);
          EXPECT_EQ (rig.out (env, 1), 0.0f);

          // `samples` carries on from the attack, so the 20000 bound covers attack and decay
          // together. The loop leaves with the first high END sample already played, which is
          // where the pulse count has to begin.
          while (rig.out (env, 1) == 0.0f && samples < 20000) { rig.tick(); ++samples; }
          EXPECT_LT (rig.out (env), 0.001f);
          int endLength = 0;   // the pulse's samples: this one and every further one that is still high
          while (rig.out (env, 1) == 1.0f && endLength < 1000) { rig.tick(); ++endLength; }
          // 2 ms x 48 = 96. Each pass counts the high sample it entered on and then ticks, so the
          // low sample that ends the pulse isn't counted.
          EXPECT_EQ (endLength, 96);
          EXPECT_EQ (rig.out (env), 0.0f);
          EXPECT_EQ (rig.state (env).stage, 0);
      } },

    { "AD with LOOP cycles while the key is held and finishes its cycle after the release", [] (ModulePatchRig& rig)
      {
          const auto env = rig.add (T::ad, { { ad::attack, 1.0f }, { ad::decay, 10.0f }, { ad::loop, 1.0f } });
          rig.compile();
          rig.play();

          int ends = 0;
          float previousEnd = 0.0f;
          for (int i = 0; i < 6000; ++i)
          {
              rig.tick();
              // Only a rise from 0 to 1 counts. END stays high for many samples, so counting its
              // level would count a single pulse over and over.
              ends += (rig.out (env, 1) == 1.0f && previousEnd == 0.0f) ? 1 : 0;
              previousEnd = rig.out (env, 1);
          }
          // Five ENDs in 6000 samples (125 ms) allow about 25 ms a cycle, a loose bound for 1 ms
          // up and 10 ms down that still rules out a single pass.
          EXPECT_GE (ends, 5);

          rig.release();
          // `previousEnd` is kept across the release, so a pulse that is already high at that
          // moment isn't taken for a new one.
          int endsAfter = 0;
          for (int i = 0; i < 6000 && rig.voice().active; ++i)
          {
              rig.tick();
              endsAfter += (rig.out (env, 1) == 1.0f && previousEnd == 0.0f) ? 1 : 0;
              previousEnd = rig.out (env, 1);
          }
          // Exactly one END: zero would mean the release cut the running cycle short, two that
          // LOOP began another after the key was up.
          EXPECT_EQ (endsAfter, 1);
          EXPECT_EQ (rig.state (env).stage, 0);
          EXPECT_FALSE (rig.voice().active);   // its envelope finished: the voice ends
      } },

    { "AD with VEL 1 peaks at the velocity", [] (ModulePatchRig& rig)
      {
          const auto env = rig.add (T::ad, { { ad::attack, 1.0f }, { ad::decay, 50.0f }, { ad::vel, 1.0f } });
          rig.compile();
          rig.play (60, 64.0f / 127.0f);
          float peak = 0.0f;
          // The attack takes 48 samples, so 400 include the peak. Keeping the maximum avoids
          // depending on the exact sample it falls on.
          for (int i = 0; i < 400; ++i) { rig.tick(); peak = std::max (peak, rig.out (env)); }
          EXPECT_NEAR (peak, 64.0f / 127.0f, 1.0e-5f);
      } },

    { "AD restarts its attack on each TRIG edge", [] (ModulePatchRig& rig)
      {
          // A 1/16 clock at 120 bpm rises every 6000 samples.
          const auto clock = rig.add (T::clock, { { clk::rate, 4.0f } });
          // Attack and decay add up to 21 ms, about 1000 samples, which leaves the envelope time
          // to come to rest before the clock's next rise at 6000.
          const auto env = rig.add (T::ad, { { ad::attack, 1.0f }, { ad::decay, 20.0f } });
          rig.connect (clock, 0, env, 0);
          rig.compile();
          rig.play();
          rig.run (5900);
          EXPECT_EQ (rig.state (env).stage, 0);
          // 5900 + 110 = 6010, ten samples past the edge and still inside the 48-sample attack, so
          // a restarted envelope can't have finished again.
          rig.run (110);
          EXPECT_NE (rig.state (env).stage, 0);
      } },

    { "LFO SQUARE is +AMOUNT in the first half of its cycle", [] (ModulePatchRig& rig)
      {
          // 2 Hz is 24000 samples a cycle, so the sign changes near 12000. The loop skips about
          // ten samples around the change and at the end, where phase rounding may move the edge.
          const auto wave = rig.add (T::lfo, { { lfo::wave, 4.0f }, { lfo::rate, 2.0f }, { lfo::amount, 0.5f } });
          rig.compile();
          rig.play();
          for (int i = 0; i < 24000; ++i)
          {
              rig.tick();
              if (i < 11990)
              {
                  ASSERT_EQ (rig.out (wave), 0.5f) << i;
              }
              else if (i > 12010 && i < 23990)
              {
                  ASSERT_EQ (rig.out (wave), -0.5f) << i;
              }
              // UNI maps -AMOUNT..AMOUNT onto 0..AMOUNT: with 0.5, a high half gives 0.25 + 0.25 =
              // 0.5 and a low half -0.25 + 0.25 = 0.
              ASSERT_EQ (rig.out (wave, 1), rig.out (wave) > 0.0f ? 0.5f : 0.0f);
          }
      } },

    { "LFO SINE's UNI runs 0..AMOUNT", [] (ModulePatchRig& rig)
      {
          const auto wave = rig.add (T::lfo, { { lfo::wave, 0.0f }, { lfo::rate, 10.0f }, { lfo::amount, 1.0f } });
          rig.compile();
          rig.play();
          // Both start at the opposite end of the range, so each must be moved by the wave itself.
          // 4800 samples at 10 Hz are one full cycle, enough to meet both extremes.
          float low = 1.0f, high = 0.0f;
          for (int i = 0; i < 4800; ++i)
          {
              rig.tick();
              low = std::min (low, rig.out (wave, 1));
              high = std::max (high, rig.out (wave, 1));
              ASSERT_NEAR (rig.out (wave, 1), 0.5f * rig.out (wave) + 0.5f, 1.0e-6f);
          }
          EXPECT_NEAR (low, 0.0f, 1.0e-4f);
          EXPECT_NEAR (high, 1.0f, 1.0e-4f);
      } },

    { "LFO at AMOUNT 0 outputs 0 and keeps its phase", [] (ModulePatchRig& rig)
      {
          // Bound to the front panel's LFO rows so AMOUNT can move while the voice plays.
          const auto wave = rig.add (T::lfo, { { lfo::wave, 3.0f }, { lfo::rate, 2.0f }, { lfo::keyReset, 1.0f } }, ModuleRole::lfo);
          rig.setRow (0, pidx::wind::lfoWave, 3.0f);
          rig.setRow (0, pidx::wind::lfoRate, 2.0f);
          rig.setRow (0, pidx::wind::lfoSync, 0.0f);
          rig.setRow (0, pidx::wind::lfoAmount, 0.0f);
          rig.compile();
          rig.play();
          rig.run (3000);
          EXPECT_EQ (rig.out (wave), 0.0f);
          // At 2 Hz, 3000 samples would have moved the phase by 0.125, so an exact 0 shows that it
          // stood still, not just that the output was scaled to nothing.
          EXPECT_EQ (rig.state (wave).phase[0], 0.0);

          rig.setRow (0, pidx::wind::lfoAmount, 1.0f);
          // The new row value has to be taken up by the playing voice before the next tick, so the
          // order is setRow, refresh, tick.
          rig.refresh();
          rig.tick();
          EXPECT_NEAR (rig.out (wave), -1.0f + 2.0f * 2.0f / 48000.0f, 1.0e-5f);   // RAMP from its start
      } },

    { "LFO FREE without KEY RESET plays one wave for every voice", [] (ModulePatchRig& rig)
      {
          const auto wave = rig.add (T::lfo, { { lfo::wave, 6.0f }, { lfo::rate, 7.0f }, { lfo::amount, 1.0f } });
          rig.compile();
          rig.play (60);
          // The second voice starts 1234 samples after the first. With a phase of its own it would
          // trail by 7 x 1234 / 48000, about 0.18 of a cycle, and the exact comparison would fail.
          rig.run (1234);
          rig.play (64);
          for (int i = 0; i < 5000; ++i)
          {
              rig.tick();
              // The last argument of `out` picks the voice: 0 is the first note, 1 the second.
              ASSERT_EQ (rig.out (wave, 0, 0), rig.out (wave, 0, 1));
          }
      } },

    { "LFO with KEY RESET starts every voice at PHASE, in FREE and in SYNC", [] (ModulePatchRig& rig)
      {
          const auto free = rig.add (T::lfo, { { lfo::wave, 2.0f }, { lfo::rate, 2.0f }, { lfo::amount, 1.0f },
                                               { lfo::keyReset, 1.0f }, { lfo::phase, 0.25f } });
          const auto synced = rig.add (T::lfo, { { lfo::wave, 2.0f }, { lfo::sync, 5.0f }, { lfo::amount, 1.0f },
                                                 { lfo::keyReset, 1.0f }, { lfo::phase, 0.25f } });
          rig.compile();
          // Time passes before the note: 12345 samples are about 0.51 of a 2 Hz cycle and of a
          // beat. A wave that followed the free clock or the song would then start well away from
          // PHASE.
          rig.run (12345);
          rig.play();
          rig.tick();
          // The free LFO has already advanced by one sample when it is read, hence the 2 / 48000.
          // The synced one below is read at PHASE itself, and its tighter tolerance would reject
          // even one sample's advance.
          EXPECT_NEAR (rig.out (free), 1.0f - 2.0f * (0.25f + 2.0f / 48000.0f), 1.0e-5f);
          EXPECT_NEAR (rig.out (synced), 0.5f, 1.0e-6f);   // SAW falls from 1 - 2 x PHASE
      } },

    { "LFO S&H in time with the song changes every beat and repeats with the song", [] (ModulePatchRig& rig)
      {
          const auto wave = rig.add (T::lfo, { { lfo::wave, 5.0f }, { lfo::sync, 5.0f }, { lfo::amount, 1.0f } });
          rig.compile();
          rig.play();

          // Reads each beat near its start and near its end, clear of the boundaries where the
          // value changes. The lambda returns a value, so its check has to be EXPECT, as ASSERT
          // needs a void function.
          const auto playFourBeats = [&]
          {
              std::vector<float> values;
              for (int beat = 0; beat < 4; ++beat)
              {
                  rig.runToBeat (beat + 0.1);
                  const float early = rig.out (wave);
                  rig.runToBeat (beat + 0.9);
                  EXPECT_EQ (rig.out (wave), early);
                  values.push_back (early);
              }
              return values;
          };

          const auto first = playFourBeats();
          for (size_t i = 1; i < first.size(); ++i)
              EXPECT_NE (first[i], first[i - 1]);

          // Only the song goes back; the voice plays on. Equal values therefore show that they
          // depend on the song's position and not on how long the note has sounded.
          rig.winds().songBeat = 0.0;
          EXPECT_EQ (playFourBeats(), first);
      } },

    { "LFO's RATE input is in octaves", [] (ModulePatchRig& rig)
      {
          const auto one = rig.constant (1.0f);
          const auto wave = rig.add (T::lfo, { { lfo::wave, 3.0f }, { lfo::rate, 2.0f }, { lfo::amount, 1.0f } });
          rig.connect (one, 0, wave, 0);
          rig.compile();
          rig.play();
          rig.run (6000);   // an eighth of a second at 4 Hz: half a cycle
          // One octave up doubles 2 Hz to 4 Hz, and half a RAMP cycle is -1 + 2 x 0.5 = 0. An
          // input added in Hz would give 3 Hz and -0.25, an ignored one -0.5.
          EXPECT_NEAR (rig.out (wave), 0.0f, 1.0e-3f);
      } },

    { "RANDOM NOTE gives one value per note", [] (ModulePatchRig& rig)
      {
          const auto chance = rig.add (T::random, { { rnd::mode, 0.0f }, { rnd::amount, 0.5f } });
          rig.compile();
          rig.play (60);
          rig.tick();
          const float first = rig.out (chance);
          // The voice's random number in 0..1 is spread over -1..1 and then scaled by AMOUNT: 0.75
          // would give 0.5 x 0.5 = 0.25.
          EXPECT_FLOAT_EQ (first, (2.0f * rig.voice (0).randomPhase - 1.0f) * 0.5f);
          rig.run (5000);
          EXPECT_EQ (rig.out (chance), first);
          rig.play (62);
          rig.tick();
          EXPECT_NE (rig.out (chance, 0, 1), first);
      } },

    { "RANDOM STEP at 1 Hz changes once per second of the free clock", [] (ModulePatchRig& rig)
      {
          const auto chance = rig.add (T::random, { { rnd::mode, 2.0f }, { rnd::rate, 1.0f } });
          rig.compile();
          rig.play();
          rig.run (16);
          const float first = rig.out (chance);
          // The hash takes the number of the clock's cycle and this key, built from the module's
          // place in the program and the voice's age. The test can thus work out the exact value:
          // cycle 0 here, cycle 1 after a second.
          const auto key = (int32_t) (rig.position (chance) + 7 * (int32_t) rig.voice().age);
          EXPECT_FLOAT_EQ (first, 2.0f * counterHash (0, key) - 1.0f);
          // 16 + 47900 = 47916 is just short of the 48000-sample second, and the 200 below carry
          // it to 48116, just past the change.
          rig.run (47900);
          EXPECT_EQ (rig.out (chance), first);
          rig.run (200);
          EXPECT_FLOAT_EQ (rig.out (chance), 2.0f * counterHash (1, key) - 1.0f);
      } },

    { "RANDOM DRIFT glides without jumps", [] (ModulePatchRig& rig)
      {
          const auto chance = rig.add (T::random, { { rnd::mode, 1.0f }, { rnd::rate, 10.0f } });
          rig.compile();
          rig.play();
          // One tick comes first, so that the first real value is the reference and the step up
          // from an unplayed output isn't taken for a jump.
          rig.tick();
          float previous = rig.out (chance), low = previous, high = previous;
          for (int i = 0; i < 48000; ++i)
          {
              rig.tick();
              // The steepest smoothstep slope is 1.5 per cycle: at 10 Hz, 2 x 1.5 x 10 / 48000 a sample.
              ASSERT_LT (std::abs (rig.out (chance) - previous), 7.0e-4f);
              previous = rig.out (chance);
              low = std::min (low, previous);
              high = std::max (high, previous);
          }
          // Guards the slope check: an output stuck at one value would pass it. One second at 10
          // Hz gives ten glides, enough to cover a fair part of the range.
          EXPECT_GT (high - low, 0.5f);
      } },

    { "S&H takes IN each time TRIG rises, and holds 0 with nothing in TRIG", [] (ModulePatchRig& rig)
      {
          const auto source = rig.add (T::lfo, { { lfo::wave, 3.0f }, { lfo::rate, 3.0f }, { lfo::amount, 1.0f } });
          const auto clock = rig.add (T::clock, { { clk::rate, 4.0f } });
          const auto hold = rig.add (T::sampleHold);
          // Has a signal in IN but nothing in TRIG, so it must stay at 0 while its source moves.
          const auto idle = rig.add (T::sampleHold);
          rig.connect (source, 0, hold, 0);
          rig.connect (clock, 0, hold, 1);
          rig.connect (source, 0, idle, 0);
          rig.compile();
          rig.play();

          float previousGate = 0.0f, held = 0.0f;
          int edges = 0;
          for (int i = 0; i < 30000; ++i)
          {
              rig.tick();
              // The expected value is taken from the source on the very sample the clock rises.
              // The comparison is exact, so S&H must take it on that sample too; one sample late
              // would give the ramp's next value.
              if (rig.out (clock) == 1.0f && previousGate == 0.0f) { held = rig.out (source); ++edges; }
              previousGate = rig.out (clock);
              ASSERT_EQ (rig.out (hold), held) << i;
              ASSERT_EQ (rig.out (idle), 0.0f);
          }
          // Rises at 0, 6000, 12000, 18000 and 24000 make five; the next would fall at 30000, just
          // after the loop. The first counts because `previousGate` starts at 0.
          EXPECT_EQ (edges, 5);
      } },

    { "SLEW rises with one RISE time constant and falls at once with FALL 0", [] (ModulePatchRig& rig)
      {
          // A 1 BAR clock: high for the first two beats (48000 samples at 120 bpm), then low.
          const auto clock = rig.add (T::clock, { { clk::rate, 0.0f }, { clk::width, 0.5f } });
          const auto slew = rig.add (T::slew, { { 0, 10.0f }, { 1, 0.0f } });
          rig.connect (clock, 0, slew, 0);
          rig.compile();
          rig.play();
          rig.run (480);
          // 480 samples are the 10 ms of RISE, one time constant, so the output has covered 1 -
          // 1/e, about 0.632 of the way to 1.
          EXPECT_NEAR (rig.out (slew), 1.0f - std::exp (-1.0f), 1.0e-3f);
          // Brings the total to 48008, eight samples after the clock fell. With FALL 0 the output
          // must be exactly 0 by then, not merely close.
          rig.run (48000 - 480 + 8);
          EXPECT_EQ (rig.out (slew), 0.0f);
      } },

    { "STEPS in time with the song at 1/4 plays one step per beat, gated for half of it", [] (ModulePatchRig& rig)
      {
          // The fifth step is set to 0.9 although LENGTH is 4, so a sequence that ran on past its
          // length would show it at beat 4 instead of wrapping to 0.1.
          const auto seq = rig.add (T::steps, { { 0, 0.1f }, { 1, 0.2f }, { 2, 0.3f }, { 3, 0.4f }, { 4, 0.9f },
                                                { steps::length, 4.0f }, { steps::rate, 2.0f } });
          rig.compile();
          rig.play();
          for (int beat = 0; beat < 6; ++beat)
          {
              // A quarter into the beat the gate is high, and at three quarters it is low. Both
              // points lie well away from the step change and the gate's fall.
              rig.runToBeat (beat + 0.25);
              EXPECT_FLOAT_EQ (rig.out (seq), 0.1f * (float) (beat % 4 + 1)) << beat;
              EXPECT_EQ (rig.out (seq, 1), 1.0f);
              rig.runToBeat (beat + 0.75);
              EXPECT_EQ (rig.out (seq, 1), 0.0f);
          }
      } },

    { "STEPS with SLIDE 1 glides with a 200 ms time constant", [] (ModulePatchRig& rig)
      {
          const auto seq = rig.add (T::steps, { { 0, 1.0f }, { steps::length, 1.0f }, { steps::rate, 0.0f }, { steps::slide, 1.0f } });
          rig.compile();
          rig.play();
          rig.run (9600);
          // A single step keeps the target at 1, so the glide runs undisturbed from 0: 9600
          // samples are 200 ms, one time constant, about 0.632.
          EXPECT_NEAR (rig.out (seq), 1.0f - std::exp (-1.0f), 1.0e-3f);
      } },

    { "STEPS with a CLOCK steps on each edge, wraps at LENGTH and goes back on RESET", [] (ModulePatchRig& rig)
      {
          const auto fast = rig.add (T::clock, { { clk::rate, 4.0f } });   // rises every 0.25 beat
          const auto slow = rig.add (T::clock, { { clk::rate, 2.0f } });   // rises every beat
          const auto seq = rig.add (T::steps, { { 0, 0.1f }, { 1, 0.2f }, { 2, 0.3f }, { steps::length, 3.0f } });
          rig.connect (fast, 0, seq, 0);
          rig.connect (slow, 0, seq, 1);
          rig.compile();
          rig.runToBeat (0.15);   // the fast clock is low here
          rig.play();
          rig.tick();
          EXPECT_FLOAT_EQ (rig.out (seq), 0.1f);   // step 1 until the first edge
          EXPECT_EQ (rig.out (seq, 1), 0.0f);

          // The third edge wraps at LENGTH 3, back to 0.1. At beat 1 both clocks rise together and
          // RESET wins: the sequence stays on step 1 where the edge alone would have taken it to
          // 0.2, and the next edge moves it on.
          const float expected[] = { 0.2f, 0.3f, 0.1f, 0.1f, 0.2f };   // beats 0.3, 0.55, 0.8, 1.05 (reset), 1.3
          for (int i = 0; i < 5; ++i)
          {
              // Each stop is 0.05 beat after an edge, while the fast clock is still high, so the
              // gate is expected to be 1.
              rig.runToBeat (0.3 + 0.25 * i);
              EXPECT_FLOAT_EQ (rig.out (seq), expected[i]) << i;
              EXPECT_EQ (rig.out (seq, 1), 1.0f);
          }
      } },

    { "FOLLOW rises with ATTACK to IN x GAIN and falls with RELEASE", [] (ModulePatchRig& rig)
      {
          const auto clock = rig.add (T::clock, { { clk::rate, 0.0f }, { clk::width, 0.5f } });
          const auto follower = rig.add (T::follow, { { 0, 5.0f }, { 1, 120.0f }, { 2, 0.5f } });
          rig.connect (clock, 0, follower, 0, -1.0f);   // the level of a negative signal
          rig.compile();
          rig.play();
          rig.run (240);
          // The link turns the clock's 1 into -1, and the follower takes its size: 240 samples are
          // the 5 ms ATTACK, so 0.5 x 0.632, about 0.316.
          EXPECT_NEAR (rig.out (follower), 0.5f * (1.0f - std::exp (-1.0f)), 1.0e-3f);
          // Runs up to the clock's fall at 48000, about 200 attack times in, so the level has
          // settled at GAIN. RELEASE then starts from 0.5, and 5760 samples (120 ms) leave 0.5 /
          // e, about 0.184.
          rig.run (48000 - 240);
          EXPECT_NEAR (rig.out (follower), 0.5f, 1.0e-4f);
          rig.run (5760);
          EXPECT_NEAR (rig.out (follower), 0.5f * std::exp (-1.0f), 1.0e-3f);
      } },
};
// clang-format on

TEST (ModulationModules, PlayToTheirFigures)
{
    for (const auto& c : modulationCases)
    {
        SCOPED_TRACE (c.name);
        // A new rig for every case, so that no voice, song position or clock phase carries over
        // and the sample counts above start from zero.
        ModulePatchRig rig;
        c.run (rig);
    }
}

// Two ENVs with the same knobs play in one voice, one on the key and one on the KEYBOARD's GATE,
// and their outputs are compared sample by sample through two presses and releases.
TEST (ModulationModules, EnvOnTheKeyPlaysAsEnvOnAGateThatFollowsTheKey)
{
    // ENV with nothing in GATE follows the key; fed the KEYBOARD's GATE it must give the same
    // samples through every stage: attack, decay, a sustain that settles (or that a slow decay
    // near a high sustain never quite reaches), release, and a new attack from a release.
    struct Case
    {
        const char* name;
        float attack, decay, sustain, release, vel;
        // Counted in steps of 16 samples: 400 held steps are 6400 samples, about 133 ms.
        int heldSteps, releasedSteps;
    };

    // The lengths decide which stages are met. In the last case 20 steps are 320 samples, under 7
    // ms of a 200 ms attack, so the release starts mid-attack; in the second, 9000 steps are 3 s
    // against a 5 s decay.
    const Case cases[] = {
        { "fast stages, settles on its sustain", 1.0f, 5.0f, 0.5f, 5.0f, 0.4f, 400, 200 },
        { "slow decay near a high sustain", 30.0f, 5000.0f, 0.95f, 50.0f, 0.0f, 9000, 400 },
        { "no sustain", 2.0f, 20.0f, 0.0f, 10.0f, 1.0f, 600, 200 },
        { "released while attacking", 200.0f, 100.0f, 0.7f, 30.0f, 0.5f, 20, 20 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ModulePatchRig rig;
        const auto keys = rig.add (T::keyboard);
        const std::vector<std::pair<int, float>> knobs { { 0, c.attack }, { 1, c.decay }, { 2, c.sustain }, { 3, c.release }, { 4, c.vel } };
        const auto onTheKey = rig.add (T::env, knobs);
        const auto onAGate = rig.add (T::env, knobs);
        const auto out = rig.add (T::out);
        rig.connect (keys, 2, onAGate, 0); // GATE -> GATE
        rig.connect (onTheKey, 0, out, 0);
        rig.connect (onAGate, 0, out, 1);
        rig.compile();

        // Taken after compile, because a row's place follows from the module's position in the
        // compiled program.
        const float* rows = rig.winds().stepOutputs.data();
        const float* keyRow = rows + OutputRows::indexOf (rig.position (onTheKey), 0);
        const float* gateRow = rows + OutputRows::indexOf (rig.position (onAGate), 0);
        int differing = 0, stepsRun = 0;
        float peak = 0.0f;

        const auto play = [&] (int steps) {
            for (int i = 0; i < steps; ++i, ++stepsRun)
            {
                // A run of 16 fills each row once. The next run overwrites it, so all 16 samples
                // have to be compared before going on.
                rig.run (16);

                for (int j = 0; j < 16; ++j)
                {
                    // Compares bits, not values: 0.0 and -0.0 count as different, which == would
                    // let through.
                    differing += std::memcmp (keyRow + j, gateRow + j, sizeof (float)) != 0 ? 1 : 0;
                    peak = std::max (peak, keyRow[j]);
                }
            }
        };

        rig.play (60, 0.7f);
        play (c.heldSteps);
        rig.release (60);
        play (c.releasedSteps);
        rig.play (60, 0.9f); // again, from wherever the release is
        play (c.heldSteps / 2);
        rig.release (60);
        play (c.releasedSteps);

        EXPECT_EQ (differing, 0);
        // Two silent envelopes would match as well, so the key's ENV must have risen above 0 at
        // some point.
        EXPECT_GT (peak, 0.0f);
        EXPECT_EQ (rig.out (onTheKey), rig.out (onAGate));
    }
}

} // namespace
} // namespace vyra::tessarin
