// The filter family in tiny patches: FILTER's and VOWEL's responses against the analog
// prototypes their state-variable filters transform exactly, VOWEL's formants, COMB's period and
// DELAY's time in samples, and the delay lines' limits.

#include "ModulePatchRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace vyra::tessarin
{
namespace
{
using testing::ModulePatchRig;
using T = ModuleType;
using Complex = std::complex<double>;

constexpr double pi = 3.141592653589793238463;

// clang-format off
namespace flt { enum { type, cutoff, res, drive, env, key, vel }; }
namespace comb { enum { tune, feedback, damp, mix }; }
namespace vowel { enum { vowel, res, mix }; }
namespace dly { enum { time, feedback, tone, mix }; }
// clang-format on

/** The trapezoidal state-variable filter tuned to fc, seen at f: its analog prototype at the
    prewarped frequency. Returns the denominator's parts so each output can be formed. */
struct SvfResponse
{
    // s is the point on the imaginary axis where the prototype is evaluated, and the denominator
    // is s² + ks + 1. Both are fixed by the constructor, so one object describes one test
    // frequency for one filter setting.
    Complex s, denominator;

    SvfResponse (double f, double fc, double k, double rate)
    {
        // The tangent prewarps both frequencies, so their ratio lands on the right point of the
        // analog curve. At f = fc, s is exactly j and the denominator reduces to jk.
        const double g = std::tan (pi * fc / rate);
        s = Complex (0.0, std::tan (pi * f / rate) / g);
        denominator = s * s + k * s + 1.0;
    }

    // The gain is 1 far below fc and 1/k at fc; with k = 2 that is 0.5, or about -6 dB.
    Complex low() const { return 1.0 / denominator; }
    // Scaling by k makes the peak gain 1 at fc whatever the resonance. k is not stored, so the
    // caller has to pass the same value it gave the constructor.
    Complex band (double k) const { return k * s / denominator; }
};

/** A sine of `hertz` (SINE with KEY off) into input 0 of `target`. */
int32_t sineInto (ModulePatchRig& rig, double hertz, int32_t target)
{
    // The knob counts semitones from middle C, where A at 440 Hz is 9; 880 Hz gives 21 and 220 Hz
    // gives -3.
    const auto pitch = (float) (9.0 + 12.0 * std::log2 (hertz / 440.0));
    const auto sine = rig.add (T::sine, { { 0, pitch }, { 1, 0.0f }, { 2, 0.0f }, { 4, 1.0f } });
    rig.connect (sine, 0, target, 0);
    return sine;
}

/** Gain in dB from `source` to `target` in steady state, over one second (whole cycles of any
    whole-number frequency). */
double measuredGainDb (ModulePatchRig& rig, int32_t source, int32_t target)
{
    // These samples are discarded so that the filter's onset transient has died away before
    // anything is summed.
    rig.run (9600);
    double in = 0.0, out = 0.0;

    for (int i = 0; i < 48000; ++i)
    {
        rig.tick();
        in += (double) rig.out (source) * rig.out (source);
        // Summing squares over whole cycles makes the result independent of the phase shift
        // between source and target. Since these are powers, the ratio below takes 10 log10, which
        // agrees with the 20 log10 that db() applies to an amplitude.
        out += (double) rig.out (target) * rig.out (target);
    }

    return 10.0 * std::log10 (out / in);
}

double db (Complex h) { return 20.0 * std::log10 (std::abs (h)); }

/** Plays a key (whose gate the patch feeds into `target` as a step) and returns target's output
    for the first `samples` samples. */
std::vector<float> stepResponse (ModulePatchRig& rig, int32_t target, int samples)
{
    // The key goes down before the first tick, so out[n] is the output n samples after the step
    // begins, and a delay of N whole samples first shows at out[N]. The rig must already be
    // compiled.
    rig.play();
    std::vector<float> out;

    for (int i = 0; i < samples; ++i)
    {
        rig.tick();
        out.push_back (rig.out (target));
    }

    return out;
}

// One named check. The name goes into the failure trace; run receives an empty, uncompiled rig and
// has to add modules, compile, play and make its own expectations. Cases that loop over several
// settings build a rig for each row instead and leave the argument unnamed.
struct ModuleCase
{
    const char* name;
    std::function<void (ModulePatchRig&)> run;
};

const float clippedOne = 28.0f / 36.0f; // what a line keeps of a full-scale step

// clang-format off
const std::vector<ModuleCase> filterCases {
    { "FILTER responses at a few frequencies", [] (ModulePatchRig&)
      {
          struct Row { int type; float res; double f; };
          // Frequencies have to be whole numbers of hertz, because measuredGainDb relies on whole
          // cycles in its one second. TYPE 2, the ladder, has no place here: its response is not
          // built from SvfResponse, and it would fall into the default branch below.
          const Row rows[] = { { 0, 0.0f, 250.0 }, { 0, 0.0f, 1000.0 }, { 0, 0.5f, 1000.0 }, { 0, 0.0f, 4000.0 },
                               { 1, 0.3f, 2000.0 }, { 3, 0.5f, 700.0 }, { 4, 0.2f, 300.0 }, { 5, 0.0f, 800.0 } };

          for (const auto& row : rows)
          {
              SCOPED_TRACE (::testing::Message() << "type " << row.type << " res " << row.res << " at " << row.f);
              ModulePatchRig rig;
              // The expected curve is linear with its cutoff fixed at 1000 Hz, so DRIVE and the
              // ENV and KEY amounts are set to 0.
              const auto filter = rig.add (T::filter, { { flt::type, (float) row.type }, { flt::cutoff, 1000.0f }, { flt::res, row.res },
                                                        { flt::drive, 0.0f }, { flt::env, 0.0f }, { flt::key, 0.0f } });
              const auto sine = sineInto (rig, row.f, filter);
              rig.compile();
              rig.play();

              // RES 0 gives k = 2 and RES 0.5 gives k = 1.015, so more resonance means less
              // damping.
              const double k = 2.0 - 1.97 * row.res;
              const SvfResponse r (row.f, 1000.0, k, 48000.0);
              Complex expected;

              switch (row.type)
              {
                  case 0: expected = r.low(); break;
                  // Two sections in series: the first has a fixed damping of 1.41 and only the
                  // second follows RES. Gains multiply, so their decibels add.
                  case 1: expected = SvfResponse (row.f, 1000.0, 1.41, 48000.0).low() * r.low(); break;
                  case 3: expected = r.band (k); break;
                  // Taking the band and low parts from 1 leaves s² over the denominator, which is
                  // the high-pass.
                  case 4: expected = 1.0 - r.band (k) - r.low(); break;
                  // Taking only the band part from 1 leaves (s² + 1) over the denominator, a notch
                  // with zero gain at fc.
                  default: expected = 1.0 - r.band (k); break;
              }

              EXPECT_NEAR (measuredGainDb (rig, sine, filter), db (expected), 0.2);
          }
      } },

    { "FILTER takes its new TYPE's coefficient when TYPE crosses to or from LADDER", [] (ModulePatchRig&)
      {
          // The front panel's TYPE moves while cutoff and resonance hold still.
          struct Row { int from, to; };
          const Row rows[] = { { 0, 2 }, { 2, 0 }, { 2, 4 }, { 1, 2 } };

          for (const auto& row : rows)
          {
              SCOPED_TRACE (::testing::Message() << "TYPE " << row.from << " to " << row.to);
              ModulePatchRig rig;
              const auto filter = rig.add (T::filter, {}, ModuleRole::filter);
              // The values stand in the order of the flt enum, and the loop below counts on the
              // panel's parameter indices following fltType in that same order.
              const float rowValues[] = { (float) row.from, 1000.0f, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f };
              for (int p = 0; p < 7; ++p)
                  rig.setRow (0, pidx::wind::fltType + p, rowValues[p]);
              rig.compile();
              rig.play();
              // Running here lets the coefficient for the old TYPE be computed first, so the later
              // change has an existing value to replace.
              rig.run (64);

              rig.setRow (0, pidx::wind::fltType, (float) row.to);
              rig.refresh();
              rig.run (64);

              // At 1000 Hz the ladder's coefficient is about 0.1227 and the state-variable one
              // about 0.0655. The gap is far wider than the tolerance, so a coefficient left over
              // from the old TYPE fails.
              const double g = row.to == 2 ? 1.0 - std::exp (-2.0 * pi * 1000.0 / 48000.0) : std::tan (pi * 1000.0 / 48000.0);
              EXPECT_NEAR (rig.state (filter).coefficients[0], g, 1.0e-5);
          }
      } },

    { "VOWEL at 0.125 has formants 630, 1465 and 2460 Hz", [] (ModulePatchRig& rig)
      {
          const auto v = rig.add (T::vowel, { { vowel::vowel, 0.125f }, { vowel::res, 0.5f } });
          rig.compile();
          rig.play();
          rig.tick();

          const double expected[] = { 630.0, 1465.0, 2460.0 };
          // Each coefficient is tan(pi f / rate), so the arctangent turns it back into hertz and
          // the tolerance can be read as a twentieth of a hertz.
          for (int m = 0; m < 3; ++m)
              EXPECT_NEAR (std::atan ((double) rig.state (v).coefficients[(size_t) m]) * 48000.0 / pi, expected[m], 0.05);
          // The fourth coefficient is the damping shared by the three bands: 0.27 at RES 0.5.
          EXPECT_FLOAT_EQ (rig.state (v).coefficients[3], 0.5f - 0.46f * 0.5f);
      } },

    { "VOWEL's response is its three formant band-passes", [] (ModulePatchRig&)
      {
          const double frequencies[] = { 300.0, 730.0, 1090.0, 1700.0, 2440.0 };

          for (const double f : frequencies)
          {
              SCOPED_TRACE (f);
              ModulePatchRig rig;
              const auto v = rig.add (T::vowel, { { vowel::vowel, 0.0f }, { vowel::res, 0.8f }, { vowel::mix, 0.75f } });
              const auto sine = sineInto (rig, f, v);
              rig.compile();
              rig.play();

              const double k = 0.5 - 0.46 * 0.8;
              const double formants[] = { 730.0, 1090.0, 2440.0 };
              const double weights[] = { 1.0, 0.7, 0.45 };
              Complex sum;
              // The bands are added as complex numbers because their phases differ and they partly
              // cancel or reinforce between formants; adding magnitudes would give another curve.
              for (int m = 0; m < 3; ++m)
                  sum += weights[m] * SvfResponse (f, formants[m], k, 48000.0).band (k);

              // MIX 0.75 leaves a quarter of the dry signal, and the wet sum is doubled. The dry
              // part joins before the magnitude is taken, for the same reason of phase.
              EXPECT_NEAR (measuredGainDb (rig, sine, v), db (0.25 + 0.75 * 2.0 * sum), 0.2);
          }
      } },

    { "COMB at middle C and 48 kHz has a period of 183.47 samples", [] (ModulePatchRig& rig)
      {
          const auto keys = rig.add (T::keyboard);
          const auto c = rig.add (T::comb, { { comb::feedback, 0.0f }, { comb::damp, 0.0f }, { comb::mix, 1.0f } });
          rig.connect (keys, 2, c, 0);
          rig.compile();
          const auto out = stepResponse (rig, c, 200);

          // A period of 183.468 samples reads between two stored samples, so the step arrives in
          // two parts: about 0.532 of it at sample 183 and the whole at 184.
          const float fraction = (float) (184.0 - 48000.0 / 261.6255653);
          EXPECT_EQ (out[182], 0.0f);
          EXPECT_NEAR (out[183], 1.4f * fraction * clippedOne, 1.0e-4f);
          EXPECT_NEAR (out[184], 1.4f * clippedOne, 1.0e-5f);
      } },

    { "COMB below about 11.7 Hz keeps a period of 4092 samples", [] (ModulePatchRig& rig)
      {
          const auto keys = rig.add (T::keyboard);
          const auto down = rig.constant (-1.0f);
          const auto c = rig.add (T::comb, { { comb::tune, -24.0f }, { comb::feedback, 0.0f }, { comb::damp, 0.0f }, { comb::mix, 1.0f } });
          rig.connect (keys, 2, c, 0);
          rig.connect (down, 0, c, 1, 4.0f);   // four octaves down: about 8 Hz
          rig.compile();
          const auto out = stepResponse (rig, c, 4100);
          // The longest period is a whole number of samples, so the step arrives complete at 4092
          // with no partial sample before it. 48000 / 4092 gives the 11.7 Hz in the case's name.
          EXPECT_EQ (out[4091], 0.0f);
          EXPECT_NEAR (out[4092], 1.4f * clippedOne, 1.0e-5f);
      } },

    { "COMB's loop stays bounded at full negative feedback", [] (ModulePatchRig& rig)
      {
          const auto keys = rig.add (T::keyboard);
          const auto c = rig.add (T::comb, { { comb::feedback, -0.98f }, { comb::damp, 0.0f }, { comb::mix, 1.0f } });
          rig.connect (keys, 2, c, 0, 4.0f);
          rig.compile();
          // One second is about 261 trips round the loop, time enough for a growing loop to show.
          const auto out = stepResponse (rig, c, 48000);
          float peak = 0.0f;
          for (const float x : out) peak = std::max (peak, std::abs (x));
          // The lower bound keeps a silent or barely driven comb from passing the test.
          EXPECT_GT (peak, 1.0f);
          EXPECT_LE (peak, 1.4f);   // the line holds -1..1 and the output is 1.4 times the loop
      } },

    { "DELAY's time in samples, moved by its TIME input", [] (ModulePatchRig&)
      {
          struct Row { double rate; float time; float timeInput; int lastSilent; };
          // lastSilent is the whole part of the delay less one. A delay of 38.4 samples is read
          // between samples 38 and 39, so part of the step is already heard at 38 and 37 is the
          // last zero.
          const Row rows[] = { { 48000.0, 8.0f, 0.0f, 383 },     // 384 samples
                               { 48000.0, 8.0f, -1.0f, 37 },     // 0.1 x 384 = 38.4
                               { 48000.0, 8.0f, 1.0f, 728 },     // 1.9 x 384 = 729.6
                               { 96000.0, 80.0f, 0.0f, 4091 } }; // 7680 held to 4092

          for (const auto& row : rows)
          {
              SCOPED_TRACE (::testing::Message() << row.rate << " Hz, " << row.time << " ms, TIME input " << row.timeInput);
              ModulePatchRig rig (row.rate);
              const auto keys = rig.add (T::keyboard);
              const auto d = rig.add (T::delay, { { dly::time, row.time }, { dly::feedback, 0.0f }, { dly::tone, 20000.0f }, { dly::mix, 1.0f } });
              rig.connect (keys, 2, d, 0);
              if (row.timeInput != 0.0f)
                  rig.connect (rig.constant (row.timeInput), 0, d, 1);
              rig.compile();
              const auto out = stepResponse (rig, d, row.lastSilent + 3);
              EXPECT_EQ (out[(size_t) row.lastSilent], 0.0f);
              // Only the sign is checked, since TONE and the fractional read both scale the first
              // sample heard.
              EXPECT_GT (out[(size_t) row.lastSilent + 1], 0.0f);
          }
      } },

    { "DELAY's TONE is a one-pole low-pass in the loop", [] (ModulePatchRig& rig)
      {
          const auto keys = rig.add (T::keyboard);
          const auto d = rig.add (T::delay, { { dly::time, 1.0f }, { dly::feedback, 0.0f }, { dly::tone, 1000.0f }, { dly::mix, 1.0f } });
          rig.connect (keys, 2, d, 0);
          rig.compile();
          const auto out = stepResponse (rig, d, 100);
          // About 0.1227 at 1000 Hz. The delay is 48 samples, so the low-pass begins to rise at
          // out[48] with 0.0954 and reaches 0.1792 one sample later.
          const float tone = 1.0f - std::exp (-6.2831853f * 1000.0f / 48000.0f);
          EXPECT_EQ (out[47], 0.0f);
          EXPECT_NEAR (out[48], tone * clippedOne, 1.0e-5f);
          EXPECT_NEAR (out[49], (tone + (1.0f - tone) * tone) * clippedOne, 1.0e-5f);
      } },

    { "the first two COMB or DELAY steps have lines; a third passes its input through", [] (ModulePatchRig& rig)
      {
          const auto keys = rig.add (T::keyboard);
          const auto first = rig.add (T::comb, { { comb::mix, 1.0f } });
          const auto second = rig.add (T::delay, { { dly::mix, 1.0f } });
          const auto third = rig.add (T::delay, { { dly::mix, 1.0f } });
          for (const auto m : { first, second, third })
              rig.connect (keys, 2, m, 0, 0.5f);
          rig.compile();
          rig.play();
          rig.tick();
          // With MIX at 1 only the line is heard, and after one tick it has nothing to give yet.
          // The third module, having no line, returns its input at once and unclipped, hence the
          // exact 0.5.
          EXPECT_EQ (rig.out (first), 0.0f);
          EXPECT_EQ (rig.out (second), 0.0f);
          EXPECT_EQ (rig.out (third), 0.5f);
      } },
};
// clang-format on

TEST (FilterModules, PlayToTheirFigures)
{
    for (const auto& c : filterCases)
    {
        SCOPED_TRACE (c.name);
        // A new rig for each case keeps modules, voices and delay lines from carrying over into
        // the next.
        ModulePatchRig rig;
        c.run (rig);
    }
}

} // namespace
} // namespace vyra::tessarin
