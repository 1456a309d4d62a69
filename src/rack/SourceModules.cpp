// The SOURCES family: OSC (ANALOG, TABLE, SAMPLE, FM), NOISE and SINE. Audio thread.

#include "rack/SourceModules.h"

#include "dsp/PolyBlep.h"
#include "dsp/SimdLanes.h"
#include "dsp/Truncation.h"
#include "dsp/WavetableBank.h"
#include "rack/ModuleKernels.h"
#include "rack/RackVoiceRenderer.h"

#include <algorithm>
#include <cmath>

namespace vyra::tessarin
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

inline double wrapPhase (double p) noexcept
{
    return p >= 1.0 || p < 0.0 ? p - std::floor (p) : p;
}

inline float wrapPhase (float p) noexcept
{
    return p >= 1.0f || p < 0.0f ? p - std::floor (p) : p;
}

// The band-limited waves are the shared ones (dsp/PolyBlep.h); these name the forms ANALOG uses.
inline double saw (double t, double dt) noexcept { return dsp::sawWave (t, dt); }
inline double square (double t, double dt) noexcept { return dsp::pulseWave (t, dt, 0.5); }
inline double triangle (double t) noexcept { return dsp::triangleWave (t); }

/** A DC-free pulse of width pw at phase t. */
inline double pulse (double t, double dt, double pw) noexcept { return dsp::pulseWave (t, dt, pw); }

constexpr float fmRatios[8] = { 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 7.0f, 9.0f };
constexpr float superDetune[7] = { -1.0f, -0.62f, -0.3f, 0.0f, 0.3f, 0.62f, 1.0f };

/** ANALOG wave `Wave` at phase t (see rackAnalogWave); a template so each wave's loop is its own. */
template <int Wave>
inline float analogWave (double t, double dt, float shape, ModuleState& state) noexcept
{
    if constexpr (Wave == AnalogWave::pulse)
    {
        return (float) pulse (t, dt, std::clamp ((double) shape, 0.04, 0.96));
    }
    else if constexpr (Wave == AnalogWave::triangle)
    {
        const double b = 0.02 + 0.96 * shape;
        return (float) (t < b ? 2.0 * t / b - 1.0 : 1.0 - 2.0 * (t - b) / (1.0 - b));
    }
    else if constexpr (Wave == AnalogWave::sine)
    {
        const double s = std::sin (twoPi * t);
        const double d = 2.0 * (shape - 0.5);
        return (float) (d > 0.0 ? std::sin ((4.0 * d + 1.0) * s * twoPi * 0.25) : s); // folded into itself
    }
    else if constexpr (Wave == AnalogWave::morph)
    {
        // SHAPE sweeps saw, triangle, square and a saw-plus-square blend.
        const double q = 3.0 * shape;

        if (q < 1.0)
        {
            const double a = saw (t, dt);
            return (float) (a + q * (triangle (t) - a));
        }

        if (q < 2.0)
        {
            const double a = triangle (t);
            return (float) (a + (q - 1.0) * (square (t, dt) - a));
        }

        const double sq = square (t, dt);
        return (float) (sq + std::min (q - 2.0, 1.0) * (0.62 * (saw (t, dt) + sq) - sq));
    }
    else if constexpr (Wave == AnalogWave::sawDouble)
    {
        // A saw an octave down, mixed in by the first half of SHAPE.
        state.memory[5] = wrapPhase (state.memory[5] + (float) (0.5 * dt));
        const double u = state.memory[5];
        return (float) (0.62 * (saw (t, dt) + std::min (2.0 * shape, 1.0) * saw (u, 0.5 * dt)));
    }
    else if constexpr (Wave == AnalogWave::squareDouble)
    {
        // A square and a pulse an octave down whose width is SHAPE.
        state.memory[5] = wrapPhase (state.memory[5] + (float) (0.5 * dt));
        const double u = state.memory[5];
        const double sub = pulse (u, 0.5 * dt, std::clamp ((double) shape, 0.05, 0.95));
        return (float) (0.62 * (square (t, dt) + sub));
    }
    else if constexpr (Wave == AnalogWave::super)
    {
        // Seven saws on their own phases; t is not used.
        if (state.extra[7] != 1.0f + shape)
        {
            state.extra[7] = 1.0f + shape;

            for (int j = 0; j < 7; ++j)
                state.extra[(size_t) j] = (float) std::exp2 (superDetune[j] * 0.45 * shape / 12.0);
        }

        double sum = 0.0;

        for (int j = 0; j < 7; ++j)
        {
            const double e = state.extra[(size_t) j] * dt;
            state.memory[(size_t) j] = wrapPhase (state.memory[(size_t) j] + (float) e);
            const double p = state.memory[(size_t) j];
            sum += saw (p, e);
        }

        return (float) (0.36 * sum);
    }
    else
    {
        // SAW: towards a saw an octave up above the middle of SHAPE, towards a triangle below.
        (void) state;
        const double s = saw (t, dt);

        if (shape > 0.5f)
        {
            const double r = 2.0 * (shape - 0.5);
            const double u = wrapPhase (t + 0.5);
            return (float) (s * (1.0 - 0.5 * r) + 0.5 * r * saw (u, dt));
        }

        if (shape < 0.5f)
        {
            const double k = 2.0 * (0.5 - shape);
            return (float) (s + 0.7 * k * (triangle (t) - s));
        }

        return (float) s;
    }
}

#if VYRA_HAVE_SSE2
/** Two doubles: ANALOG's waves of two samples at once. Each lane takes the one-sample code's
    operations in the same order (this file is built for the x86-64 baseline, which has no fused
    multiply-add to contract them into), and its branches become selects of both sides, so a
    lane's sample is analogWave's bit for bit. */
using Lanes = simd::D2;

/** What a call's waves share: the increment and SHAPE's values, each as analogWave works it out. */
struct WaveLanes
{
    explicit WaveLanes (double dtIn, float shapeIn) noexcept
        : shape (shapeIn), dt (Lanes::set (dtIn)), upperEdge (Lanes::set (1.0 - dtIn)) {}

    float shape;
    Lanes dt, upperEdge; // the correction works within dt of either side of the wrap
};

/** dsp::polyBlep of two phases (the division form): 0 outside one increment of the wrap, and the
    division only where a lane lies within it. */
inline Lanes polyBlepLanes (Lanes t, const WaveLanes& k) noexcept
{
    const auto low = t < k.dt;
    const auto high = t > k.upperEdge;

    if (! any (low | high))
        return Lanes::set (0.0);

    const auto one = Lanes::set (1.0), two = Lanes::set (2.0);
    const auto z = select (low, t, t - one) / k.dt;
    const auto b = select (low, two * z - z * z - one, z * z + two * z + one);
    return b & (low | high);
}

inline Lanes sawLanes (Lanes t, const WaveLanes& k) noexcept
{
    return (Lanes::set (2.0) * t - Lanes::set (1.0)) - polyBlepLanes (t, k);
}

inline Lanes triangleLanes (Lanes t) noexcept
{
    return Lanes::set (4.0) * abs (t - Lanes::set (0.5)) - Lanes::set (1.0);
}

/** dsp::pulseWave of width w. */
inline Lanes pulseLanes (Lanes t, const WaveLanes& k, double w) noexcept
{
    const auto width = Lanes::set (w);
    auto t2 = t - width;
    t2 = select (t2 < Lanes::set (0.0), t2 + Lanes::set (1.0), t2);
    const auto level = select (t < width, Lanes::set (1.0), Lanes::set (-1.0));
    return polyBlepLanes (t, k) + level - polyBlepLanes (t2, k) - Lanes::set (2.0 * w - 1.0);
}

/** The waves that keep no phase of their own (SAW, PULSE, TRIANGLE, MORPH) take the lanes. */
template <int Wave>
constexpr bool hasWaveLanes = Wave == AnalogWave::saw || Wave == AnalogWave::pulse || Wave == AnalogWave::triangle
                              || Wave == AnalogWave::morph;

/** analogWave<Wave> at two phases that wrapPhase gave (so each lies in 0..1, or is not a number). */
template <int Wave>
inline Lanes waveLanes (Lanes t, const WaveLanes& k) noexcept
{
    const auto one = Lanes::set (1.0);

    if constexpr (Wave == AnalogWave::pulse)
    {
        return pulseLanes (t, k, std::clamp ((double) k.shape, 0.04, 0.96));
    }
    else if constexpr (Wave == AnalogWave::triangle)
    {
        const double b = 0.02 + 0.96 * k.shape;
        const auto rising = t < Lanes::set (b);
        const auto two = Lanes::set (2.0);
        const auto q = select (rising, two * t, two * (t - Lanes::set (b))) / select (rising, Lanes::set (b), Lanes::set (1.0 - b));
        return select (rising, q - one, one - q);
    }
    else if constexpr (Wave == AnalogWave::morph)
    {
        const double q = 3.0 * k.shape;

        if (q < 1.0)
        {
            const auto a = sawLanes (t, k);
            return a + Lanes::set (q) * (triangleLanes (t) - a);
        }

        if (q < 2.0)
        {
            const auto a = triangleLanes (t);
            return a + Lanes::set (q - 1.0) * (pulseLanes (t, k, 0.5) - a);
        }

        const auto sq = pulseLanes (t, k, 0.5);
        return sq + Lanes::set (std::min (q - 2.0, 1.0)) * (Lanes::set (0.62) * (sawLanes (t, k) + sq) - sq);
    }
    else
    {
        static_assert (Wave == AnalogWave::saw);
        const auto s = sawLanes (t, k);

        if (k.shape > 0.5f)
        {
            // wrapPhase (t + 0.5): p - floor (p) is p - 1 for p in 1..1.5, and a p that is not a
            // number stays as it is either way.
            const double r = 2.0 * (k.shape - 0.5);
            const auto p = t + Lanes::set (0.5);
            const auto u = select (p >= one, p - one, p);
            return s * Lanes::set (1.0 - 0.5 * r) + Lanes::set (0.5 * r) * sawLanes (u, k);
        }

        if (k.shape < 0.5f)
        {
            const double c = 0.7 * (2.0 * (0.5 - k.shape));
            return s + Lanes::set (c) * (triangleLanes (t) - s);
        }

        return s;
    }
}

/** The phase's next two values (the one-sample loop's steps), or its next value twice where only
    one sample is left. */
inline Lanes nextPhases (double& ph, double inc, bool both) noexcept
{
    const double first = ph = wrapPhase (ph + inc);

    if (both)
        ph = wrapPhase (ph + inc);

    return Lanes::of (first, ph);
}

/** analogWave<Wave> at two phases, as floats in the low half. */
template <int Wave>
inline simd::F4 waveFloats (Lanes t, const WaveLanes& k) noexcept
{
    return toFloat (waveLanes<Wave> (t, k));
}
#endif

struct OscKnob
{
    static constexpr int mode = 0, wave = 1, pitch = 2, fine = 3, shape = 4, detune = 5, mod = 6, level = 7;
};

struct OscPort
{
    static constexpr int pitch = 0, mod = 1, sync = 2, shape = 3;
};

/** Two-frame read of the wavetable bank at position r (0..1). */
inline float tableRead (const WavetableBank& bank, int table, int frame, float frac, int level, double r) noexcept
{
    // Clamped before the cast: a position that is not a number reads the cycle's start.
    const double x = r * WavetableBank::cycleLength;
    const int i = x > 0.0 ? (int) std::min (x, (double) (WavetableBank::cycleLength - 1)) : 0;
    const float f = (float) (x - i);
    const float* a = bank.level (table, frame, level);
    const float* b = bank.level (table, frame + 1, level);
    const float va = a[i] + f * (a[i + 1] - a[i]);
    const float vb = b[i] + f * (b[i + 1] - b[i]);
    return va + frac * (vb - va);
}

/** What every OSC mode needs per call: inputs, knobs and the cached frequency. */
struct OscRun
{
    const float* pitchIn;
    const float* modIn;
    const float* shapeIn;
    const float* syncIn; // null when SYNC is not patched
    float* out;
    float pitchKnob, fineCents, shapeKnob, modKnob, detuneKnob, level; // fineCents: FINE / 100
    bool modPatched, syncPatched;
    int wave;
};

/** The oscillator's frequency, cached in output slots 2 (Hz) and 3 (the semitones it was made
        for) and held in locals for the call; the exponential is paid only when the pitch moves. */
struct OscPitch
{
    OscPitch (const ModuleState& s, double sampleRate) noexcept
        : semitones (s.outputs[3]), frequency (s.outputs[2]), rate (sampleRate), inc (frequency / sampleRate) {}

    void update (const OscRun& r, int i) noexcept
    {
        const float st = 60.0f + 12.0f * r.pitchIn[i] + r.pitchKnob + r.fineCents;

        if (! (st == semitones) || ! (frequency > 0.0f))
        {
            const float f = 440.0f * std::exp2 ((st - 69.0f) / 12.0f);
            semitones = st;
            frequency = f >= 0.01f ? std::min (f, (float) (0.45 * rate)) : 0.01f;
            inc = frequency / rate;
        }
    }

    void store (ModuleState& s) const noexcept
    {
        s.outputs[3] = semitones;
        s.outputs[2] = frequency;
    }

    float semitones, frequency;
    double rate, inc;
};

/** A rising SYNC edge at sample i. */
inline bool syncEdge (ModuleState& s, const OscRun& r, int i) noexcept
{
    if (r.syncIn == nullptr)
        return false;

    const bool high = r.syncIn[i] > 0.5f;
    const bool edge = high && ! s.edgeFlags[0];
    s.edgeFlags[0] = high;
    return edge;
}

/** Every one of the count values equals the first (so a NaN never holds still). */
inline bool holdsStill (const float* x, int count) noexcept
{
#if VYRA_HAVE_SSE2
    if (count == 16)
    {
        // A whole step, four at a time. Lane 0 compares the first with itself, which only a NaN
        // fails, and a NaN first fails the second's comparison anyway.
        using simd::F4;
        const auto first = F4::set (x[0]);
        const auto a = (F4::load (x) == first) & (F4::load (x + 4) == first);
        const auto b = (F4::load (x + 8) == first) & (F4::load (x + 12) == first);
        return all (a & b);
    }
#endif

    bool same = true;

    for (int i = 1; i < count; ++i)
        same &= x[i] == x[0];

    return same;
}

/** SHAPE with its input, in 0..1; one that is not a number reads 0 (TABLE scans by it and
        SAMPLE starts from it, both as indices). */
inline float shapeAt (const OscRun& r, int i) noexcept
{
    const float x = r.shapeKnob + 0.5f * r.shapeIn[i];
    return x > 0.0f ? std::min (x, 1.0f) : 0.0f;
}

/** What ANALOG works out from its knobs once a call: hard sync and the DETUNE copy's ratio. */
struct AnalogSetUp
{
    double syncRatio, detuneRatio;
    bool hardSync, detuned;
};

AnalogSetUp analogSetUp (const OscRun& r, int wave) noexcept
{
    AnalogSetUp a;
    a.hardSync = r.modKnob > 0.001f;
    a.syncRatio = a.hardSync ? std::exp2 (3.0 * r.modKnob) : 1.0;
    a.detuned = wave != AnalogWave::super && r.detuneKnob > 0.001f;
    a.detuneRatio = a.detuned ? std::exp2 (0.3 * r.detuneKnob / 12.0) : 1.0;
    return a;
}

/** ANALOG wave `Wave` over the call's samples (one sample when OneSample, for a loop's calls). */
template <int Wave, bool OneSample = false>
void runAnalog (ModuleContext& c, ModuleState& s, const OscRun& r, const AnalogSetUp& a) noexcept
{
    // The DETUNE copy: SAW x2 and SQUARE x2 detune their plain wave.
    constexpr int wave2 = Wave == AnalogWave::sawDouble ? AnalogWave::saw
                                                        : (Wave == AnalogWave::squareDouble ? AnalogWave::pulse : Wave);
    const int count = OneSample ? 1 : c.count;
    const bool hardSync = a.hardSync, detuned = a.detuned;
    const double syncRatio = a.syncRatio, detuneRatio = a.detuneRatio;
    OscPitch pitch (s, c.rate);
    double ph0 = s.phase[0], ph1 = s.phase[1], ph2 = s.phase[2];

    if (r.syncIn == nullptr && ! hardSync && ! r.modPatched && holdsStill (r.pitchIn, count)
        && holdsStill (r.shapeIn, count))
    {
        // The usual case: pitch and shape hold for the call and nothing moves the phase but
        // the note, so all that is left per sample is the wave itself (the same samples the
        // loop below gives).
        pitch.update (r, 0);
        const double inc = pitch.inc;
        const double dt = std::min (inc, 0.45);
        const float shape = shapeAt (r, 0);
        const double inc2 = inc * detuneRatio;
        const double dt2 = std::min (inc2, 0.45);

#if VYRA_HAVE_SSE2
        if constexpr (! OneSample && hasWaveLanes<Wave>)
        {
            // The phases must run one after another, but their waves are independent of each
            // other: they go two at a time, the same samples as the loop below.
            const WaveLanes k (dt, shape), k2 (dt2, shape);
            const auto level = simd::F4::set (r.level);
            const auto detune = simd::F4::set (r.detuneKnob);
            const auto norm = simd::F4::set (1.0f + 0.6f * r.detuneKnob);

            for (int i = 0; i < count; i += 2)
            {
                const bool both = i + 1 < count;
                auto y = waveFloats<Wave> (nextPhases (ph0, inc, both), k);

                if (detuned)
                {
                    const auto y2 = waveFloats<wave2> (nextPhases (ph1, inc2, both), k2);
                    y = (y + detune * y2) / norm;
                }

                y = y * level;

                if (both)
                    y.storeTwo (r.out + i);
                else
                    y.storeOne (r.out + i);
            }

            pitch.store (s);
            s.phase[0] = ph0;
            s.phase[1] = ph1;
            return;
        }
#endif

        for (int i = 0; i < count; ++i)
        {
            ph0 = wrapPhase (ph0 + inc);
            float y = analogWave<Wave> (ph0, dt, shape, s);

            if (detuned)
            {
                ph1 = wrapPhase (ph1 + inc2);
                const float y2 = analogWave<wave2> (ph1, dt2, shape, s);
                y = (y + r.detuneKnob * y2) / (1.0f + 0.6f * r.detuneKnob);
            }

            r.out[i] = y * r.level;
        }

        pitch.store (s);
        s.phase[0] = ph0;
        s.phase[1] = ph1;
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        const bool edge = syncEdge (s, r, i);
        pitch.update (r, i);
        double inc = pitch.inc;
        const float shape = shapeAt (r, i);

        if (edge)
            ph0 = ph1 = 0.0;

        // Hard sync: a master at the note restarts the wave, which runs up to three octaves higher.
        if (hardSync)
        {
            ph2 += inc;

            if (ph2 >= 1.0)
            {
                ph2 -= 1.0;
                ph0 = syncRatio * ph2;
            }

            inc *= syncRatio;
        }

        ph0 = wrapPhase (ph0 + inc);
        const double readPhase = r.modPatched ? wrapPhase (ph0 + 0.5 * r.modIn[i]) : ph0;
        float y = analogWave<Wave> (readPhase, std::min (inc, 0.45), shape, s);

        if (detuned)
        {
            const double inc2 = inc * detuneRatio;
            ph1 = wrapPhase (ph1 + inc2);
            const float y2 = analogWave<wave2> (ph1, std::min (inc2, 0.45), shape, s);
            y = (y + r.detuneKnob * y2) / (1.0f + 0.6f * r.detuneKnob);
        }

        r.out[i] = y * r.level;
    }

    pitch.store (s);
    s.phase[0] = ph0;
    s.phase[1] = ph1;
    s.phase[2] = ph2;
}

void runTable (ModuleContext& c, ModuleState& s, const OscRun& r) noexcept
{
    const auto& bank = vyra::wavetableBank();
    auto& ph = s.phase;
    const bool detuned = r.detuneKnob > 0.001f;
    const double detuneRatio = detuned ? std::exp2 (0.3 * r.detuneKnob / 12.0) : 1.0;

    OscPitch pitch (s, c.rate);

    for (int i = 0; i < c.count; ++i)
    {
        const bool edge = syncEdge (s, r, i);
        pitch.update (r, i);
        const double frequency = pitch.frequency;
        const double inc = pitch.inc;
        const float shape = shapeAt (r, i);

        if (edge)
            ph[0] = ph[1] = 0.0;

        // The band-limited level: as many harmonics as fit below 0.45 of the rate.
        const double harmonics = 0.45 * c.rate / std::max (frequency, 1.0);
        const int level = harmonics >= 1024.0 ? 0
                                              : std::clamp ((int) std::ceil (std::log2 (1024.0 / std::max (harmonics, 1.0))), 0, WavetableBank::numLevels - 1);

        ph[0] = wrapPhase (ph[0] + inc);
        double position = ph[0];

        if (r.modKnob != 0.0f) // WARP
            position += 0.25 * r.modKnob * std::sin (twoPi * ph[0]);

        if (r.modPatched)
            position += 0.5 * r.modIn[i];

        position -= std::floor (position);

        const float q = std::clamp (7.0f * shape, 0.0f, 7.0f); // SCAN
        const int frame = std::min ((int) q, 6);
        const float frac = q - (float) frame;
        float y = tableRead (bank, r.wave, frame, frac, level, position);

        if (detuned)
        {
            ph[1] = wrapPhase (ph[1] + inc * detuneRatio);
            const float y2 = tableRead (bank, r.wave, frame, frac, level, ph[1]);
            y = (y + r.detuneKnob * y2) / (1.0f + 0.6f * r.detuneKnob);
        }

        r.out[i] = y * r.level;
    }

    pitch.store (s);
}

void runSample (ModuleContext& c, ModuleState& s, const OscRun& r) noexcept
{
    const auto* sample = c.program.sample.get();

    if (sample == nullptr || sample->samples.size() < 16)
    {
        for (int i = 0; i < c.count; ++i)
            r.out[i] = 0.0f;

        return;
    }

    const auto& data = sample->samples;
    const double n = (double) data.size();
    const int last = (int) data.size() - 2;
    const int loopMode = r.wave % 4; // LOOP, ONE SHOT, REVERSE, PENDULUM
    const double rootFrequency = 440.0 * std::exp2 ((sample->rootNote - 69.0) / 12.0);
    const double rateRatio = sample->sampleRate / c.rate;
    auto& position = s.phase[0];
    OscPitch pitch (s, c.rate);

    for (int i = 0; i < c.count; ++i)
    {
        const bool edge = syncEdge (s, r, i);
        pitch.update (r, i);
        const float shape = shapeAt (r, i); // START

        const double start = (n - 1.0) * shape * 0.98;
        const double end = std::min (start + std::max ((1.0 - 0.98 * r.modKnob) * (n - 1.0 - start), 64.0), n - 1.0); // LENGTH
        const double length = std::max (end - start, 1.0);

        // A LENGTH that is not a number makes the end and so the position not numbers: such
        // a position starts over once the knob is a number again.
        if (! s.edgeFlags[1] || edge || std::isnan (position))
        {
            s.edgeFlags[1] = true;
            position = loopMode == 2 ? end - 1.0 : start;
            s.memory[8] = 1.0f;
            s.stage = 0;
        }

        const double speed = rateRatio * pitch.frequency / rootFrequency;

        switch (loopMode)
        {
            case 0:
                position += speed;
                if (position >= end)
                    position = start + std::fmod (position - start, length);
                break;

            case 1:
                position += speed;
                if (position >= n - 2.0)
                {
                    position = n - 2.0;
                    s.stage = 1;
                }
                break;

            case 2:
                position -= speed;
                if (position < start)
                    position = end - std::fmod (start - position, length);
                break;

            default:
                position += speed * s.memory[8];
                if (position >= end)
                {
                    position = 2.0 * end - position;
                    s.memory[8] = -1.0f;
                }
                if (position < start)
                {
                    position = 2.0 * start - position;
                    s.memory[8] = 1.0f;
                }

                // A step longer than twice the loop (a short loop at a high pitch) turns past
                // the far end as well, and the position would run away from the loop for good:
                // fold it back onto the swing instead.
                if (position > end)
                {
                    const double span = end - start;
                    const double u = std::fmod (position - start, 2.0 * span);
                    position = u <= span ? start + u : end - (u - span);
                    s.memory[8] = u <= span ? 1.0f : -1.0f;
                }
                break;
        }

        float y = 0.0f;

        if (s.stage != 1)
        {
            // Read within the data whatever the position: a fast pendulum may overshoot for a sample.
            // Written so that a position that is not a number reads the first sample.
            const double p = position > 0.0 ? std::min (position, n - 1.0) : 0.0;
            const int k = std::min ((int) p, last);
            const float f = (float) (p - k);
            y = data[(size_t) k] + f * (data[(size_t) k + 1] - data[(size_t) k]);
        }

        r.out[i] = y * r.level;
    }

    pitch.store (s);
}

void runFm (ModuleContext& c, ModuleState& s, const OscRun& r) noexcept
{
    auto& ph = s.phase;
    const double ratio = (1.0 + 0.004 * r.detuneKnob) * fmRatios[r.wave];
    const double depth = 6.0 * r.modKnob;
    OscPitch pitch (s, c.rate);

    for (int i = 0; i < c.count; ++i)
    {
        const bool edge = syncEdge (s, r, i);
        pitch.update (r, i);
        const double inc = pitch.inc;
        const float shape = shapeAt (r, i); // FEEDBACK

        if (edge)
            ph[0] = ph[1] = 0.0;

        ph[0] = wrapPhase (ph[0] + inc);
        ph[1] = wrapPhase (ph[1] + ratio * inc);

        const float feedback = 1.5f * std::max (2.0f * (shape - 0.5f), 0.0f);
        const float m = (float) std::sin (twoPi * ph[1] + feedback * s.memory[8]);
        s.memory[8] = m;

        double phaseMod = depth * m;

        if (r.modPatched)
            phaseMod += 2.0 * r.modIn[i];

        r.out[i] = (float) std::sin (twoPi * ph[0] + phaseMod) * r.level;
    }

    pitch.store (s);
}
} // namespace

float rackAnalogWave (int wave, double t, double dt, float shape, ModuleState& state) noexcept
{
    switch (wave)
    {
        case AnalogWave::pulse: return analogWave<AnalogWave::pulse> (t, dt, shape, state);
        case AnalogWave::triangle: return analogWave<AnalogWave::triangle> (t, dt, shape, state);
        case AnalogWave::sine: return analogWave<AnalogWave::sine> (t, dt, shape, state);
        case AnalogWave::morph: return analogWave<AnalogWave::morph> (t, dt, shape, state);
        case AnalogWave::sawDouble: return analogWave<AnalogWave::sawDouble> (t, dt, shape, state);
        case AnalogWave::squareDouble: return analogWave<AnalogWave::squareDouble> (t, dt, shape, state);
        case AnalogWave::super: return analogWave<AnalogWave::super> (t, dt, shape, state);
        default: return analogWave<AnalogWave::saw> (t, dt, shape, state);
    }
}

namespace
{
/** OSC's knobs for the call (its ports not yet read). */
OscRun oscSetUp (const ModuleContext& c) noexcept
{
    OscRun r;
    r.syncPatched = c.patched (OscPort::sync);
    r.pitchKnob = c.knob (OscKnob::pitch);
    r.fineCents = c.knob (OscKnob::fine) / 100.0f;
    r.shapeKnob = c.knob (OscKnob::shape);
    r.modKnob = c.knob (OscKnob::mod);
    r.detuneKnob = c.knob (OscKnob::detune);
    r.level = c.knob (OscKnob::level);
    r.modPatched = c.patched (OscPort::mod);
    r.wave = std::clamp (dsp::truncated (c.knob (OscKnob::wave)), 0, 7);
    return r;
}

inline void readOscPorts (ModuleContext& c, OscRun& r) noexcept
{
    r.pitchIn = c.input (OscPort::pitch);
    r.modIn = c.input (OscPort::mod);
    r.shapeIn = c.input (OscPort::shape);
    r.syncIn = r.syncPatched ? c.input (OscPort::sync) : nullptr;
    r.out = c.out (0);
}

/** The MODE knob: ANALOG 0 .. FM 3, or -1 (silent) outside them. */
inline int oscMode (const ModuleContext& c) noexcept
{
    const int mode = dsp::truncated (c.knob (OscKnob::mode));
    return mode >= 0 && mode <= 3 ? mode : -1;
}

template <int Wave>
void analogModule (ModuleContext& c, ModuleState& s, const OscRun& r) noexcept
{
    runAnalog<Wave> (c, s, r, analogSetUp (r, Wave));
}

void silentOsc (ModuleContext& c, ModuleState&, const OscRun& r) noexcept
{
    for (int i = 0; i < c.count; ++i)
        r.out[i] = 0.0f;
}

using OscRunner = void (*) (ModuleContext&, ModuleState&, const OscRun&) noexcept;

/** What runs a call of the mode (oscMode) and the wave (clamped to the eight). */
OscRunner oscRunnerFor (int mode, int wave) noexcept
{
    static constexpr OscRunner analog[8] = {
        analogModule<AnalogWave::saw>,
        analogModule<AnalogWave::pulse>,
        analogModule<AnalogWave::triangle>,
        analogModule<AnalogWave::sine>,
        analogModule<AnalogWave::morph>,
        analogModule<AnalogWave::sawDouble>,
        analogModule<AnalogWave::squareDouble>,
        analogModule<AnalogWave::super>,
    };
    static_assert (AnalogWave::saw == 0 && AnalogWave::pulse == 1 && AnalogWave::triangle == 2 && AnalogWave::sine == 3
                   && AnalogWave::morph == 4 && AnalogWave::sawDouble == 5 && AnalogWave::squareDouble == 6
                   && AnalogWave::super == 7);

    switch (mode)
    {
        case 0: return analog[wave];
        case 1: return runTable;
        case 2: return runSample;
        case 3: return runFm;
        default: return silentOsc;
    }
}

/** A loop's OSC: the call's set-up, and ANALOG's when the mode is ANALOG. */
struct OscLoop
{
    OscRun run;
    AnalogSetUp analog;
    OscRunner runner;
};

template <int Wave>
void analogTick (ModuleContext& c, ModuleState& s, const LoopRun& l) noexcept
{
    auto o = l.kept<OscLoop>();
    readOscPorts (c, o.run);
    runAnalog<Wave, true> (c, s, o.run, o.analog);
}

void oscTick (ModuleContext& c, ModuleState& s, const LoopRun& l) noexcept
{
    auto o = l.kept<OscLoop>();
    readOscPorts (c, o.run);
    o.runner (c, s, o.run);
}
} // namespace

void oscModule (ModuleContext& c, ModuleState& s) noexcept
{
    auto r = oscSetUp (c);
    readOscPorts (c, r);
    oscRunnerFor (oscMode (c), r.wave) (c, s, r);
}

void oscLoopStart (ModuleContext& c, ModuleState&, LoopRun& l) noexcept
{
    static constexpr LoopRun::Tick analog[8] = {
        analogTick<0>,
        analogTick<1>,
        analogTick<2>,
        analogTick<3>,
        analogTick<4>,
        analogTick<5>,
        analogTick<6>,
        analogTick<7>,
    };
    OscLoop o;
    o.run = oscSetUp (c);
    const int mode = oscMode (c);
    o.runner = oscRunnerFor (mode, o.run.wave);
    o.analog = mode == 0 ? analogSetUp (o.run, o.run.wave) : AnalogSetUp {};
    l.keep (o);
    l.tick = mode == 0 ? analog[o.run.wave] : oscTick;
}

void noiseModule (ModuleContext& c, ModuleState& s) noexcept
{
    float* out = c.out (0);
    const float level = c.knob (1);

    if (! (level > 0.0f))
    {
        // Silent without drawing from the generator.
        fillRun (out, c.count, 0.0f);

        return;
    }

    const float colour = c.knob (0);
    const float coefficient = 1.0f - 0.985f * colour;
    const float gain = level * (1.0f + 3.0f * colour);
    float memory = s.memory[0];

    for (int i = 0; i < c.count; ++i)
    {
        const float white = 2.0f * voiceRandom (c.voice) - 1.0f;
        memory += coefficient * (white - memory);
        out[i] = gain * memory;
    }

    s.memory[0] = memory;
}

void sineModule (ModuleContext& c, ModuleState& s) noexcept
{
    const float* pitchIn = c.input (0);
    const float* phaseIn = c.input (1);
    float* out = c.out (0);
    const bool followsKey = c.knob (2) >= 0.5f;
    const float base = c.knob (0) + c.knob (1) / 100.0f;
    const float pm = c.knob (3);
    const float level = c.knob (4);

    for (int i = 0; i < c.count; ++i)
    {
        const float keyPitch = followsKey ? 12.0f * c.keyPitch[i] : 0.0f;
        const float semitones = 60.0f + 12.0f * pitchIn[i] + keyPitch + base;
        float f = 440.0f * std::exp2 ((semitones - 69.0f) / 12.0f);
        f = f >= 0.001f ? std::min (f, (float) (0.45 * c.rate)) : 0.001f;

        s.phase[0] = wrapPhase (s.phase[0] + f / c.rate);
        out[i] = level * (float) std::sin (twoPi * (s.phase[0] + (double) (pm * phaseIn[i])));
    }
}

} // namespace vyra::tessarin
