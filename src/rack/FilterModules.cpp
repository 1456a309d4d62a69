// The FILTERS family's kernels. Audio thread.

#include "rack/ModuleKernels.h"
#include "rack/RackVoiceRenderer.h"

#include <algorithm>
#include <cmath>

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

/** The coefficients of the sample's cutoff: [0] g, [1] k, [2] the norm of the resonant stage,
        [3] that of LP 24's first stage (damping 1.41). extra[0] keeps the cutoff (in octaves) they
        were made for and extra[1] says it is valid, so a steady cutoff costs no tangent. */
inline void filterCoefficients (std::array<float, 4>& coef, std::array<float, 8>& extra, const FilterRun& r,
                                const ModuleContext& c, int i, bool ladder) noexcept
{
    // The cutoff in octaves: key, envelope and the CUTOFF input (one octave per unit).
    const float octaves = std::clamp (r.keyTrack * c.keyPitch[i] + r.envAmount * r.envIn[i] + r.baseOctave + r.cutoffIn[i], 4.0f, 15.0f);
    const float k = 2.0f - 1.97f * r.res;

    if (! (extra[1] == 1.0f && extra[0] == octaves && coef[1] == k))
    {
        const double fc = std::clamp ((double) std::exp2 (octaves), 20.0, 0.45 * c.rate);
        const double g = ladder ? 1.0 - std::exp (-2.0 * pi * std::min (fc, 0.3 * c.rate) / c.rate)
                                : std::tan ((float) (pi * std::min (fc, 0.42 * c.rate) / c.rate));
        coef[0] = (float) g;
        coef[1] = k;
        coef[2] = 1.0f / (1.0f + coef[0] * (coef[0] + k));
        coef[3] = 1.0f / (1.0f + coef[0] * (coef[0] + 1.41f));
        extra[0] = octaves;
        extra[1] = 1.0f;
    }
}

/** One filter type over the call's samples; the state lives in locals for the loop. */
template <int Type>
void runFilter (ModuleContext& c, ModuleState& s, const FilterRun& r) noexcept
{
    auto coef = s.coefficients;
    auto extra = s.extra;
    float m0 = s.memory[0], m1 = s.memory[1], m2 = s.memory[2], m3 = s.memory[3];
    float m4 = s.memory[4], m5 = s.memory[5], m6 = s.memory[6], m7 = s.memory[7];
    int countdown = s.countdown;
    bool blewUp = false;

    for (int i = 0; i < c.count; ++i)
    {
        // New coefficients (and modulation) every fourth sample.
        if (countdown <= 0)
        {
            countdown = 3;
            filterCoefficients (coef, extra, r, c, i, Type == 2);
        }
        else
        {
            --countdown;
        }

        float x = r.in[i];

        if (r.drive > 0.0f)
            x = softClip3 (x * r.boost) * r.driveNorm;

        const float g = coef[0], k = coef[1];
        float y, low;

        if constexpr (Type == 0) // LP 12
        {
            svfStep (x, g, coef[2], m0, m1, low);
            y = low;
        }
        else if constexpr (Type == 1) // LP 24: only the second stage resonates
        {
            float low1;
            svfStep (x, g, coef[3], m0, m1, low1);
            svfStep (low1, g, coef[2], m2, m3, low);
            y = low;
        }
        else if constexpr (Type == 2) // LADDER: four driven one-pole stages, fed back from the last
        {
            const float u = x - 4.16f * r.res * (m3 - 0.32f * x);
            m0 += g * (softClip3 (u) - m4);
            m4 = softClip3 (m0);
            m1 += g * (m4 - m5);
            m5 = softClip3 (m1);
            m2 += g * (m5 - m6);
            m6 = softClip3 (m2);
            m3 += g * (m6 - m7);
            m7 = softClip3 (m3);
            y = (1.0f + 0.9f * r.res) * m3;
        }
        else if constexpr (Type == 3) // BP, unity gain at the centre
        {
            y = k * svfStep (x, g, coef[2], m0, m1, low);
        }
        else if constexpr (Type == 4) // HP
        {
            const float band = svfStep (x, g, coef[2], m0, m1, low);
            y = x - k * band - low;
        }
        else // NOTCH
        {
            y = x - k * svfStep (x, g, coef[2], m0, m1, low);
        }

        if (! std::isfinite (y))
        {
            // A blown-up state starts again from rest; the coefficients return within four samples.
            m0 = m1 = m2 = m3 = m4 = m5 = m6 = m7 = 0.0f;
            coef = {};
            extra = {};
            blewUp = true;
            y = 0.0f;
        }

        r.out[i] = y;
    }

    if (blewUp)
        s.memory = {};

    s.memory[0] = m0;
    s.memory[1] = m1;
    s.memory[2] = m2;
    s.memory[3] = m3;
    s.memory[4] = m4;
    s.memory[5] = m5;
    s.memory[6] = m6;
    s.memory[7] = m7;
    s.coefficients = coef;
    s.extra = extra;
    s.countdown = countdown;
}
} // namespace

void filterModule (ModuleContext& c, ModuleState& s) noexcept
{
    FilterRun r;
    r.in = c.input (0);
    r.cutoffIn = c.input (1);
    r.envIn = c.input (2);
    r.out = c.out (0);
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

    switch (wholeRow (c.knob (FilterKnob::type)))
    {
        case 0: runFilter<0> (c, s, r); break;
        case 1: runFilter<1> (c, s, r); break;
        case 2: runFilter<2> (c, s, r); break;
        case 3: runFilter<3> (c, s, r); break;
        case 4: runFilter<4> (c, s, r); break;
        default: runFilter<5> (c, s, r); break;
    }
}

} // namespace vyra::tessarin
