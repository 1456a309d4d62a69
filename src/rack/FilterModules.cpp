// The FILTERS family: FILTER, COMB, VOWEL and DELAY. Audio thread.
//
// COMB and DELAY keep their signal in one of the voice's two 4096-sample delay lines, the one the
// compiler gave the step (its delaySlot); a step without a line passes its input through. What
// goes into a line is soft clipped to -1..1, so feedback of either sign keeps the loop bounded.

#include "rack/ModuleKernels.h"

#include "dsp/Shapers.h"
#include "dsp/Truncation.h"
#include "rack/RackVoiceRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace vyra::tessarin
{
namespace
{
constexpr double pi = 3.14159265358979323846;

/** One step of the state-variable filter: returns the band output and writes the low-pass.
        `norm` is 1 / (1 + g (g + k)) for the damping k, kept with the coefficients.
        The terms are grouped so each memory reaches its next value through as few dependent
        operations as possible (the recursion, not the arithmetic, limits a voice's speed):
        band = norm (g (x - b) + a) and b' = 2 low - b = b + 2 g band. */
inline float svfStep (float x, float g, float norm, float& a, float& b, float& low) noexcept
{
    const float gn = g * norm;
    const float band = gn * x + (norm * a - gn * b);
    low = b + g * band;
    a = (band + band) - a;
    b = b + (g + g) * band;
    return band;
}

struct FilterKnob
{
    static constexpr int type = 0, cutoff = 1, res = 2, drive = 3, env = 4, key = 5, vel = 6;
};
} // namespace

namespace
{
/** What one FILTER call reads: its inputs, knobs and the parts of the cutoff that hold for the call. */
struct FilterRun
{
    const float* in;
    const float* cutoffIn;
    const float* envIn;
    float* out;
    float res, drive, keyTrack, envAmount, baseOctave, boost, driveNorm;
};

/** What extra[1] holds while the coefficients are valid: which form of g they were made in (the
        LADDER's one-pole coefficient or the others' prewarped tangent), so a TYPE that crosses
        between the two makes them again. 0: not valid. */
constexpr float filterCoefficientForm (bool ladder) noexcept { return ladder ? 2.0f : 1.0f; }

/** The coefficients of the sample's cutoff: [0] g, [1] k, [2] the norm of the resonant stage,
        [3] that of LP 24's first stage (damping 1.41). extra[0] keeps the cutoff (in octaves) they
        were made for and extra[1] their form, so a steady cutoff costs no tangent. */
inline void filterCoefficients (std::array<float, 4>& coef, std::array<float, 8>& extra, const FilterRun& r,
                                const ModuleContext& c, int i, bool ladder) noexcept
{
    // The cutoff in octaves: key, envelope and the CUTOFF input (one octave per unit).
    const float octaves = std::clamp (r.keyTrack * c.keyPitch[i] + r.envAmount * r.envIn[i] + r.baseOctave + r.cutoffIn[i], 4.0f, 15.0f);
    const float k = 2.0f - 1.97f * r.res;

    if (! (extra[1] == filterCoefficientForm (ladder) && extra[0] == octaves && coef[1] == k))
    {
        const double fc = std::clamp ((double) std::exp2 (octaves), 20.0, 0.45 * c.rate);
        const double g = ladder ? 1.0 - std::exp (-2.0 * pi * std::min (fc, 0.3 * c.rate) / c.rate)
                                : std::tan ((float) (pi * std::min (fc, 0.42 * c.rate) / c.rate));
        coef[0] = (float) g;
        coef[1] = k;
        coef[2] = 1.0f / (1.0f + coef[0] * (coef[0] + k));
        coef[3] = 1.0f / (1.0f + coef[0] * (coef[0] + 1.41f));
        extra[0] = octaves;
        extra[1] = filterCoefficientForm (ladder);
    }
}

/** The filter's eight memories, kept in locals while a call runs. */
struct FilterMemory
{
    float m0, m1, m2, m3, m4, m5, m6, m7;
};

/** Whether a sample saturates its input first: DRIVE asked at the sample, or known for the call. */
enum class Drive : uint8_t
{
    ask,
    on,
    off
};

/** One sample of filter type `Type` (NOTCH for 5) with the coefficients of the sample. */
template <int Type, Drive Driven>
inline float filterSample (float x, const std::array<float, 4>& coef, FilterMemory& m, const FilterRun& r) noexcept
{
    if (Driven == Drive::on || (Driven == Drive::ask && r.drive > 0.0f))
        x = dsp::saturate (x * r.boost) * r.driveNorm;

    const float g = coef[0], k = coef[1];
    float low;

    if constexpr (Type == 0) // LP 12
    {
        svfStep (x, g, coef[2], m.m0, m.m1, low);
        return low;
    }
    else if constexpr (Type == 1) // LP 24: only the second stage resonates
    {
        float low1;
        svfStep (x, g, coef[3], m.m0, m.m1, low1);
        svfStep (low1, g, coef[2], m.m2, m.m3, low);
        return low;
    }
    else if constexpr (Type == 2) // LADDER: four driven one-pole stages, fed back from the last
    {
        const float u = x - 4.16f * r.res * (m.m3 - 0.32f * x);
        m.m0 += g * (dsp::saturate (u) - m.m4);
        m.m4 = dsp::saturate (m.m0);
        m.m1 += g * (m.m4 - m.m5);
        m.m5 = dsp::saturate (m.m1);
        m.m2 += g * (m.m5 - m.m6);
        m.m6 = dsp::saturate (m.m2);
        m.m3 += g * (m.m6 - m.m7);
        m.m7 = dsp::saturate (m.m3);
        return (1.0f + 0.9f * r.res) * m.m3;
    }
    else if constexpr (Type == 3) // BP, unity gain at the centre
    {
        return k * svfStep (x, g, coef[2], m.m0, m.m1, low);
    }
    else if constexpr (Type == 4) // HP
    {
        const float band = svfStep (x, g, coef[2], m.m0, m.m1, low);
        return x - k * band - low;
    }
    else // NOTCH
    {
        return x - k * svfStep (x, g, coef[2], m.m0, m.m1, low);
    }
}

/** One filter type over the call's samples (one sample when OneSample, for a loop's calls).
        The coefficients of every sample are worked out before any sample runs: they follow
        from the inputs alone, so their tangents and divisions need not queue behind the
        filter's own recursion, which is what limits a voice's speed. */
template <int Type, bool OneSample = false>
void runFilter (ModuleContext& c, ModuleState& s, const FilterRun& r) noexcept
{
    auto coef = s.coefficients;
    auto extra = s.extra;
    FilterMemory m { s.memory[0], s.memory[1], s.memory[2], s.memory[3],
                     s.memory[4], s.memory[5], s.memory[6], s.memory[7] };
    int countdown = s.countdown;
    const int count = OneSample ? 1 : c.count;

    std::array<std::array<float, 4>, ModuleContext::maxSamples> sampleCoef;
    uint32_t updates = 0; // the samples that took new coefficients, a bit each

    for (int i = 0; i < count; ++i)
    {
        // New coefficients (and modulation) every fourth sample.
        if (countdown <= 0)
        {
            countdown = 3;
            filterCoefficients (coef, extra, r, c, i, Type == 2);
            updates |= 1u << i;
        }
        else
        {
            --countdown;
        }

        sampleCoef[(size_t) i] = coef;
    }

    int lastBlowUp = -1;

    // DRIVE holds for the call: a whole call asks once here, not at every sample of the
    // recursion (a loop's one-sample call asks at its sample, which its code is smaller for).
    const auto samples = [&] (auto driven) noexcept {
        for (int i = 0; i < count; ++i)
        {
            float y = filterSample<Type, decltype (driven)::value> (r.in[i], sampleCoef[(size_t) i], m, r);

            if (! std::isfinite (y))
            {
                // A blown-up state starts again from rest, with no coefficients until the next
                // update (the same ones it would have got: they follow from the inputs alone).
                m = {};

                for (int j = i + 1; j < count && (updates >> j & 1u) == 0; ++j)
                    sampleCoef[(size_t) j] = {};

                lastBlowUp = i;
                y = 0.0f;
            }

            r.out[i] = y;
        }
    };

    if constexpr (OneSample)
        samples (std::integral_constant<Drive, Drive::ask> {});
    else if (r.drive > 0.0f)
        samples (std::integral_constant<Drive, Drive::on> {});
    else
        samples (std::integral_constant<Drive, Drive::off> {});

    if (lastBlowUp >= 0)
    {
        s.memory = {};

        if ((updates >> (lastBlowUp + 1)) == 0)
        {
            coef = {};
            extra = {};
        }
        else
        {
            const float octaves = extra[0];
            extra = {};
            extra[0] = octaves;
            extra[1] = filterCoefficientForm (Type == 2);
        }
    }

    s.memory[0] = m.m0;
    s.memory[1] = m.m1;
    s.memory[2] = m.m2;
    s.memory[3] = m.m3;
    s.memory[4] = m.m4;
    s.memory[5] = m.m5;
    s.memory[6] = m.m6;
    s.memory[7] = m.m7;
    s.coefficients = coef;
    s.extra = extra;
    s.countdown = countdown;
}

/** FILTER's knobs and the parts of its cutoff that hold for the call (its ports not yet read). */
FilterRun filterSetUp (const ModuleContext& c, ModuleState& s) noexcept
{
    FilterRun r;
    r.res = c.knob (FilterKnob::res);
    r.drive = c.knob (FilterKnob::drive);
    r.keyTrack = c.knob (FilterKnob::key);
    r.envAmount = c.knob (FilterKnob::env) * 8.0f * (1.0f - (1.0f - c.voice.velocity) * c.knob (FilterKnob::vel));
    // The CUTOFF knob in octaves, kept in extra[2..3] for the knob value it was taken at (a
    // cleared state holds 0, which the held knob never is).
    const float cutoffHertz = std::max (c.knob (FilterKnob::cutoff), 20.0f);

    if (s.extra[2] != cutoffHertz)
    {
        s.extra[2] = cutoffHertz;
        s.extra[3] = std::log2 (cutoffHertz);
    }

    r.baseOctave = s.extra[3];
    r.boost = 1.0f + 6.0f * r.drive * r.drive;
    r.driveNorm = 1.0f / (0.6f + 0.4f * std::sqrt (r.boost));
    return r;
}

inline void readFilterPorts (ModuleContext& c, FilterRun& r) noexcept
{
    r.in = c.input (0);
    r.cutoffIn = c.input (1);
    r.envIn = c.input (2);
    r.out = c.out (0);
}

/** The TYPE knob as a filter type 0..5 (NOTCH for anything outside 0..4). */
inline int filterType (const ModuleContext& c) noexcept
{
    const int type = dsp::truncated (c.knob (FilterKnob::type));
    return type >= 0 && type <= 4 ? type : 5;
}

template <int Type>
void filterTick (ModuleContext& c, ModuleState& s, const LoopRun& l) noexcept
{
    auto r = l.kept<FilterRun>();
    readFilterPorts (c, r);
    runFilter<Type, true> (c, s, r);
}
} // namespace

void filterModule (ModuleContext& c, ModuleState& s) noexcept
{
    auto r = filterSetUp (c, s);
    readFilterPorts (c, r);

    switch (filterType (c))
    {
        case 0: runFilter<0> (c, s, r); break;
        case 1: runFilter<1> (c, s, r); break;
        case 2: runFilter<2> (c, s, r); break;
        case 3: runFilter<3> (c, s, r); break;
        case 4: runFilter<4> (c, s, r); break;
        default: runFilter<5> (c, s, r); break;
    }
}

void filterLoopStart (ModuleContext& c, ModuleState& s, LoopRun& l) noexcept
{
    static constexpr LoopRun::Tick ticks[6] = { filterTick<0>, filterTick<1>, filterTick<2>,
                                                filterTick<3>, filterTick<4>, filterTick<5> };
    l.keep (filterSetUp (c, s));
    l.tick = ticks[filterType (c)];
}

namespace
{
constexpr int lineLength = WindsEngine::delayLineLength;
constexpr int lineMask = lineLength - 1;
static_assert ((lineLength & lineMask) == 0, "the delay line positions wrap with a mask");

/** The step's delay line and its write position, or nulls for a step without one. */
struct DelayLine
{
    float* samples = nullptr;
    int32_t* write = nullptr;
};

/** The step's delay line (the compiler gives the first two COMB or DELAY steps one each);
        a step without one copies IN to OUT and gets none. */
inline DelayLine delayLineOrPassThrough (const ModuleContext& c, const float* in, float* out) noexcept
{
    const int slot = c.step->delaySlot;

    if (slot < 0 || slot > 1)
    {
        std::copy (in, in + c.count, out);
        return {};
    }

    return { c.voice.delayLines[(size_t) slot], &c.voice.delayWrite[(size_t) slot] };
}

/** The sample `delay` samples before the write position, read with linear interpolation. */
inline float readDelayLine (const DelayLine& line, float delay) noexcept
{
    double q = (double) (*line.write & lineMask) - (double) delay;

    if (q < 0.0)
        q += lineLength;

    const auto i = (int) q & lineMask;
    const auto f = (float) (q - (double) (int) q);
    const float a = line.samples[i];
    return a + f * (line.samples[(i + 1) & lineMask] - a);
}

/** Writes the module's new value, soft clipped, and moves the write position on. */
inline void writeDelayLine (const DelayLine& line, float value) noexcept
{
    const int w = *line.write & lineMask;
    line.samples[w] = dsp::saturate (value);
    *line.write = (w + 1) & lineMask;
}

inline float clampDelay (float samples, float lowest) noexcept
{
    const float highest = (float) (lineLength - 4);
    return samples > lowest ? (samples < highest ? samples : highest) : lowest;
}

/** The vowel formant table (Hz): rows A, E, I, O, U; columns formants 1, 2, 3. */
constexpr float vowelFormants[5][3] = {
    { 730.0f, 1090.0f, 2440.0f },
    { 530.0f, 1840.0f, 2480.0f },
    { 270.0f, 2290.0f, 3010.0f },
    { 570.0f, 840.0f, 2410.0f },
    { 300.0f, 870.0f, 2240.0f },
};

/** One step of the trapezoidal state-variable filter; returns the band-pass (unscaled). */
inline float stateVariableBand (float x, float g, float k, float& a, float& b) noexcept
{
    const float band = (g * (x - b) + a) / (1.0f + g * (g + k));
    const float low = b + g * band;
    a = 2.0f * band - a;
    b = 2.0f * low - b;
    return band;
}
} // namespace

//==============================================================================
// COMB: knobs TUNE 0, FEEDBACK 1, DAMP 2, MIX 3; inputs IN 0, PITCH 1; output OUT 0.
// memory[0] the damped loop signal; memory[1] the period in samples of the note in memory[2]
// (a cache, so the exponential runs only when the note moves).
void combModule (ModuleContext& c, ModuleState& s) noexcept
{
    const float* in = c.input (0);
    float* out = c.out (0);
    const auto line = delayLineOrPassThrough (c, in, out);

    if (line.samples == nullptr)
        return;

    const float* pitch = c.input (1);
    const float tune = c.knob (0), feedback = c.knob (1), mix = c.knob (3);
    const float damping = 1.0f - 0.9f * c.knob (2);
    float loop = s.memory[0];

    for (int i = 0; i < c.count; ++i)
    {
        // The played note (with glide, bend, octave and unison offset), moved by PITCH and TUNE.
        const float note = 60.0f + 12.0f * (pitch[i] + c.keyPitch[i]) + tune;

        if (! (s.memory[1] > 0.0f) || note != s.memory[2])
        {
            const double hertz = 440.0 * std::exp2 (((double) note - 69.0) / 12.0);
            s.memory[1] = clampDelay ((float) (c.rate / (hertz > 1.0 ? hertz : 1.0)), 2.0f);
            s.memory[2] = note;
        }

        const float x = in[i];
        loop += damping * (readDelayLine (line, s.memory[1]) - loop);
        writeDelayLine (line, loop * feedback + x);
        out[i] = (1.0f - mix) * x + mix * 1.4f * loop;
    }

    s.memory[0] = loop;
}

//==============================================================================
// VOWEL: knobs VOWEL 0, RES 1, MIX 2; inputs IN 0, VOWEL 1; output OUT 0.
// memory[0..5] the three formants' filter memories; coefficients[0..2] their g, [3] k; extra[0]
// the vowel position the g were taken at, extra[1] set once they exist (a voice never changes
// its rate: a new rate starts every voice afresh).
void vowelModule (ModuleContext& c, ModuleState& s) noexcept
{
    const float* in = c.input (0);
    const float* vowelIn = c.input (1);
    const float vowel = c.knob (0), res = c.knob (1), mix = c.knob (2);
    float* out = c.out (0);
    auto& g = s.coefficients;
    auto& m = s.memory;

    for (int i = 0; i < c.count; ++i)
    {
        // The coefficients, and the VOWEL input with them, on every fourth sample.
        if (s.countdown <= 0)
        {
            s.countdown = 3;
            // Written so that a knob that is not a number reads 0: the position becomes an index.
            const float target = vowel + 0.5f * vowelIn[i];
            const float p = (target > 0.0f ? std::min (target, 1.0f) : 0.0f) * 4.0f;

            if (p != s.extra[0] || s.extra[1] == 0.0f)
            {
                const int j = std::min ((int) p, 3);
                const float f = p - (float) j;
                const double highest = 0.42 * c.rate;

                for (int formant = 0; formant < 3; ++formant)
                {
                    const double hertz = vowelFormants[j][formant] + f * (vowelFormants[j + 1][formant] - vowelFormants[j][formant]);
                    g[(size_t) formant] = (float) std::tan (pi * std::min (hertz, highest) / c.rate);
                }

                s.extra[0] = p;
                s.extra[1] = 1.0f;
            }

            g[3] = 0.5f - 0.46f * res;
        }
        else
        {
            --s.countdown;
        }

        const float x = in[i];
        const float k = g[3];
        const float b1 = k * stateVariableBand (x, g[0], k, m[0], m[1]);
        const float b2 = k * stateVariableBand (x, g[1], k, m[2], m[3]);
        const float b3 = k * stateVariableBand (x, g[2], k, m[4], m[5]);
        out[i] = (1.0f - mix) * x + mix * 2.0f * (b1 + 0.7f * b2 + 0.45f * b3);
    }
}

//==============================================================================
// DELAY: knobs TIME 0 (ms), FEEDBACK 1, TONE 2 (coefficient 0), MIX 3; inputs IN 0, TIME 1;
// output OUT 0. memory[0] the toned loop signal.
void delayModule (ModuleContext& c, ModuleState& s) noexcept
{
    const float* in = c.input (0);
    float* out = c.out (0);
    const auto line = delayLineOrPassThrough (c, in, out);

    if (line.samples == nullptr)
        return;

    // The TIME input stretches the time from a tenth to twice when anything reaches the port.
    const float* timeIn = c.linked (1) ? c.input (1) : nullptr;
    const double samplesPerTime = c.rate * (double) c.knob (0) * 0.001;
    const float feedback = c.knob (1), tone = s.coefficients[0], mix = c.knob (3);
    float loop = s.memory[0];

    for (int i = 0; i < c.count; ++i)
    {
        const float m = timeIn != nullptr ? std::clamp (1.0f + 0.9f * timeIn[i], 0.05f, 2.0f) : 1.0f;
        const float x = in[i];
        loop += (readDelayLine (line, clampDelay ((float) (samplesPerTime * m), 1.0f)) - loop) * tone;
        writeDelayLine (line, loop * feedback + x);
        out[i] = (1.0f - mix) * x + mix * loop;
    }

    s.memory[0] = loop;
}

} // namespace vyra::tessarin
