// The SOURCES family: OSC (ANALOG, TABLE, SAMPLE, FM), NOISE and SINE. Audio thread.

#include "rack/SourceModules.h"

#include "rack/ModuleKernels.h"
#include "rack/RackVoiceRenderer.h"

#include "engine/WavetableBank.h"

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

    inline double saw (double t, double dt) noexcept { return (2.0 * t - 1.0) - polyBlep (t, dt); }

    inline double square (double t, double dt) noexcept
    {
        double t2 = t - 0.5;

        if (t2 < 0.0)
            t2 += 1.0;

        return polyBlep (t, dt) + (t < 0.5 ? 1.0 : -1.0) - polyBlep (t2, dt);
    }

    inline double triangle (double t) noexcept { return 4.0 * std::abs (t - 0.5) - 1.0; }

    /** A DC-free pulse of width pw at phase t. */
    inline double pulse (double t, double dt, double pw) noexcept
    {
        double u = t - pw;

        if (u < 0.0)
            u += 1.0;

        return polyBlep (t, dt) + (t < pw ? 1.0 : -1.0) - polyBlep (u, dt) - (2.0 * pw - 1.0);
    }

    constexpr float fmRatios[8] = { 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 7.0f, 9.0f };
    constexpr float superDetune[7] = { -1.0f, -0.62f, -0.3f, 0.0f, 0.3f, 0.62f, 1.0f };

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
        const double x = r * WavetableBank::cycleLength;
        const int i = std::clamp ((int) x, 0, WavetableBank::cycleLength - 1);
        const float f = (float) (x - i);
        const float* a = bank.level (table, frame, level);
        const float* b = bank.level (table, frame + 1, level);
        const float va = a[i] + f * (a[i + 1] - a[i]);
        const float vb = b[i] + f * (b[i + 1] - b[i]);
        return va + frac * (vb - va);
    }

    float oscAnalog (ModuleContext& c, ModuleState& s, int wave, float shape, double inc, float modIn, bool edge) noexcept
    {
        auto& ph = s.phase;

        if (edge)
            ph[0] = ph[1] = 0.0;

        const float mod = c.knob (OscKnob::mod);

        if (mod > 0.001f)
        {
            const double ratio = std::exp2 (3.0 * mod);
            ph[2] += inc;

            if (ph[2] >= 1.0)
            {
                ph[2] -= 1.0;
                ph[0] = ratio * ph[2];
            }

            inc *= ratio;
        }

        ph[0] = wrapPhase (ph[0] + inc);
        const double readPhase = c.patched (OscPort::mod) ? wrapPhase (ph[0] + 0.5 * modIn) : ph[0];
        float y = rackAnalogWave (wave, readPhase, std::min (inc, 0.45), shape, s);

        const float detune = c.knob (OscKnob::detune);

        if (wave != AnalogWave::super && detune > 0.001f)
        {
            const double inc2 = inc * std::exp2 (0.3 * detune / 12.0);
            ph[1] = wrapPhase (ph[1] + inc2);
            const int wave2 = wave == AnalogWave::sawDouble ? AnalogWave::saw
                            : (wave == AnalogWave::squareDouble ? AnalogWave::pulse : wave);
            const float y2 = rackAnalogWave (wave2, ph[1], std::min (inc2, 0.45), shape, s);
            y = (y + detune * y2) / (1.0f + 0.6f * detune);
        }

        return y;
    }

    float oscTable (ModuleContext& c, ModuleState& s, int table, float shape, double inc, float modIn, bool edge) noexcept
    {
        const auto& bank = vyra::wavetableBank();
        auto& ph = s.phase;

        if (edge)
            ph[0] = ph[1] = 0.0;

        const double frequency = s.outputs[2];
        const double harmonics = 0.45 * c.rate / std::max (frequency, 1.0);
        const int level = harmonics >= 1024.0 ? 0
                        : std::clamp ((int) std::ceil (std::log2 (1024.0 / std::max (harmonics, 1.0))), 0, WavetableBank::numLevels - 1);

        ph[0] = wrapPhase (ph[0] + inc);
        double r = ph[0];
        const float warp = c.knob (OscKnob::mod);

        if (warp != 0.0f)
            r += 0.25 * warp * std::sin (twoPi * ph[0]);

        if (c.patched (OscPort::mod))
            r += 0.5 * modIn;

        r -= std::floor (r);

        const float q = std::clamp (7.0f * shape, 0.0f, 7.0f);
        const int frame = std::min ((int) q, 6);
        const float frac = q - (float) frame;
        float y = tableRead (bank, table, frame, frac, level, r);

        const float detune = c.knob (OscKnob::detune);

        if (detune > 0.001f)
        {
            const double inc2 = inc * std::exp2 (0.3 * detune / 12.0);
            ph[1] = wrapPhase (ph[1] + inc2);
            const float y2 = tableRead (bank, table, frame, frac, level, ph[1]);
            y = (y + detune * y2) / (1.0f + 0.6f * detune);
        }

        return y;
    }

    float oscSample (ModuleContext& c, ModuleState& s, int wave, float shape, bool edge) noexcept
    {
        const auto* sample = c.program.sample.get();

        if (sample == nullptr || sample->samples.size() < 16)
            return 0.0f;

        const auto& data = sample->samples;
        const double n = (double) data.size();
        const double start = (n - 1.0) * shape * 0.98;
        const double end = std::min (start + std::max ((1.0 - 0.98 * c.knob (OscKnob::mod)) * (n - 1.0 - start), 64.0), n - 1.0);
        const double length = std::max (end - start, 1.0);
        const int loopMode = wave % 4; // LOOP, ONE SHOT, REVERSE, PENDULUM
        auto& position = s.phase[0];

        if (! s.edgeFlags[1] || edge)
        {
            s.edgeFlags[1] = true;
            position = loopMode == 2 ? end - 1.0 : start;
            s.memory[8] = 1.0f;
            s.stage = 0;
        }

        const double rootFrequency = 440.0 * std::exp2 ((sample->rootNote - 69.0) / 12.0);
        const double speed = (sample->sampleRate / c.rate) * s.outputs[2] / rootFrequency;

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
                break;
        }

        if (s.stage == 1)
            return 0.0f;

        // Read within the data whatever the position: a fast pendulum may overshoot for a sample.
        const int last = (int) data.size() - 2;
        const double p = std::clamp (position, 0.0, n - 1.0);
        const int i = std::min ((int) p, last);
        const float f = (float) (p - i);
        return data[(size_t) i] + f * (data[(size_t) i + 1] - data[(size_t) i]);
    }

    float oscFm (ModuleContext& c, ModuleState& s, int wave, float shape, double inc, float modIn, bool edge) noexcept
    {
        auto& ph = s.phase;

        if (edge)
            ph[0] = ph[1] = 0.0;

        ph[0] = wrapPhase (ph[0] + inc);
        ph[1] = wrapPhase (ph[1] + (1.0 + 0.004 * c.knob (OscKnob::detune)) * inc * fmRatios[wave]);

        const float feedback = 1.5f * std::max (2.0f * (shape - 0.5f), 0.0f);
        const float m = (float) std::sin (twoPi * ph[1] + feedback * s.memory[8]);
        s.memory[8] = m;

        double phaseMod = 6.0 * c.knob (OscKnob::mod) * m;

        if (c.patched (OscPort::mod))
            phaseMod += 2.0 * modIn;

        return (float) std::sin (twoPi * ph[0] + phaseMod);
    }
} // namespace

float rackAnalogWave (int wave, double t, double dt, float shape, ModuleState& state) noexcept
{
    switch (wave)
    {
        case AnalogWave::pulse:
            return (float) pulse (t, dt, std::clamp ((double) shape, 0.04, 0.96));

        case AnalogWave::triangle:
        {
            const double b = 0.02 + 0.96 * shape;
            return (float) (t < b ? 2.0 * t / b - 1.0 : 1.0 - 2.0 * (t - b) / (1.0 - b));
        }

        case AnalogWave::sine:
        {
            const double s = std::sin (twoPi * t);
            const double d = 2.0 * (shape - 0.5);
            return (float) (d > 0.0 ? std::sin ((4.0 * d + 1.0) * s * twoPi * 0.25) : s);
        }

        case AnalogWave::morph:
        {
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

        case AnalogWave::sawDouble:
        {
            state.memory[5] = wrapPhase (state.memory[5] + (float) (0.5 * dt));
            const double u = state.memory[5];
            return (float) (0.62 * (saw (t, dt) + std::min (2.0 * shape, 1.0) * ((2.0 * u - 1.0) - polyBlep (u, 0.5 * dt))));
        }

        case AnalogWave::squareDouble:
        {
            state.memory[5] = wrapPhase (state.memory[5] + (float) (0.5 * dt));
            const double u = state.memory[5];
            const double sub = pulse (u, 0.5 * dt, std::clamp ((double) shape, 0.05, 0.95));
            return (float) (0.62 * (square (t, dt) + sub));
        }

        case AnalogWave::super:
        {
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
                sum += (2.0 * p - 1.0) - polyBlep (p, e);
            }

            return (float) (0.36 * sum);
        }

        default:
        {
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
}

void oscModule (ModuleContext& c, ModuleState& s) noexcept
{
    const float pitchIn = c.input (OscPort::pitch);
    const float modIn = c.input (OscPort::mod);
    const float shapeIn = c.input (OscPort::shape);
    bool edge = false;

    if (c.patched (OscPort::sync))
    {
        const bool high = c.input (OscPort::sync) > 0.5f;
        edge = high && ! s.edgeFlags[0];
        s.edgeFlags[0] = high;
    }

    // The frequency (an exponential) follows the pitch only when the pitch moves.
    const float semitones = 60.0f + 12.0f * pitchIn + c.knob (OscKnob::pitch) + c.knob (OscKnob::fine) / 100.0f;

    if (! (semitones == s.outputs[3]) || ! (s.outputs[2] > 0.0f))
    {
        const float f = 440.0f * std::exp2 ((semitones - 69.0f) / 12.0f);
        s.outputs[3] = semitones;
        s.outputs[2] = f >= 0.01f ? std::min (f, (float) (0.45 * c.rate)) : 0.01f;
    }

    const double inc = s.outputs[2] / c.rate;
    const int mode = wholeRow (c.knob (OscKnob::mode));
    const int wave = std::clamp (wholeRow (c.knob (OscKnob::wave)), 0, 7);
    const float shape = std::clamp (c.knob (OscKnob::shape) + 0.5f * shapeIn, 0.0f, 1.0f);
    float y = 0.0f;

    switch (mode)
    {
        case 0: y = oscAnalog (c, s, wave, shape, inc, modIn, edge); break;
        case 1: y = oscTable (c, s, wave, shape, inc, modIn, edge); break;
        case 2: y = oscSample (c, s, wave, shape, edge); break;
        case 3: y = oscFm (c, s, wave, shape, inc, modIn, edge); break;
        default: break;
    }

    s.outputs[0] = y * c.knob (OscKnob::level);
}

void noiseModule (ModuleContext& c, ModuleState& s) noexcept
{
    const float level = c.knob (1);

    if (! (level > 0.0f))
    {
        s.outputs[0] = 0.0f; // the generator is not drawn
        return;
    }

    const float colour = c.knob (0);
    const float white = 2.0f * voiceRandom (c.voice) - 1.0f;
    s.memory[0] += (1.0f - 0.985f * colour) * (white - s.memory[0]);
    s.outputs[0] = level * (1.0f + 3.0f * colour) * s.memory[0];
}

void sineModule (ModuleContext& c, ModuleState& s) noexcept
{
    const float keyPitch = c.knob (2) >= 0.5f ? 12.0f * c.keyPitch : 0.0f;
    const float semitones = 60.0f + 12.0f * c.input (0) + keyPitch + c.knob (0) + c.knob (1) / 100.0f;
    float f = 440.0f * std::exp2 ((semitones - 69.0f) / 12.0f);
    f = f >= 0.001f ? std::min (f, (float) (0.45 * c.rate)) : 0.001f;

    s.phase[0] = wrapPhase (s.phase[0] + f / c.rate);
    const double shift = c.knob (3) * c.input (1);
    s.outputs[0] = c.knob (4) * (float) std::sin (twoPi * (s.phase[0] + shift));
}

} // namespace vyra::tessarin
