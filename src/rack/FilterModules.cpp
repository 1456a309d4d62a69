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
        `norm` is 1 / (1 + g (g + k)) for the damping k, kept with the coefficients. */
    inline float svfStep (float x, float g, float norm, float& a, float& b, float& low) noexcept
    {
        const float band = (g * (x - b) + a) * norm;
        low = b + g * band;
        a = 2.0f * band - a;
        b = 2.0f * low - b;
        return band;
    }

    struct FilterKnob
    {
        static constexpr int type = 0, cutoff = 1, res = 2, drive = 3, env = 4, key = 5, vel = 6;
    };
} // namespace

void filterModule (ModuleContext& c, ModuleState& s) noexcept
{
    // Coefficients: [0] g, [1] k, [2] the second stage's norm, [3] the first stage's (LP 24: damping 1.41).
    const int type = wholeRow (c.knob (FilterKnob::type));
    auto& coef = s.coefficients;

    if (s.countdown <= 0)
    {
        s.countdown = 3;

        // The cutoff in octaves; its modulation inputs are read only here, every fourth sample.
        const float velocityScale = 1.0f - (1.0f - c.voice.velocity) * c.knob (FilterKnob::vel);
        float octaves = c.knob (FilterKnob::key) * c.keyPitch
                      + c.knob (FilterKnob::env) * c.input (2) * 8.0f * velocityScale
                      + std::log2 (std::max (c.knob (FilterKnob::cutoff), 20.0f))
                      + c.input (1);
        octaves = std::clamp (octaves, 4.0f, 15.0f);
        const double fc = std::clamp ((double) std::exp2 (octaves), 20.0, 0.45 * c.rate);
        double g;

        if (type == 2)
            g = 1.0 - std::exp (-2.0 * pi * std::min (fc, 0.3 * c.rate) / c.rate);
        else
            g = std::tan (pi * std::min (fc, 0.42 * c.rate) / c.rate);

        const float k = 2.0f - 1.97f * c.knob (FilterKnob::res);
        coef[0] = (float) g;
        coef[1] = k;
        coef[2] = 1.0f / (1.0f + coef[0] * (coef[0] + k));
        coef[3] = 1.0f / (1.0f + coef[0] * (coef[0] + 1.41f));
    }
    else
    {
        --s.countdown;
    }

    const float drive = c.knob (FilterKnob::drive);
    float x = c.input (0);

    if (drive > 0.0f)
    {
        const float boost = 1.0f + 6.0f * drive * drive;
        x = softClip3 (x * boost) / (0.6f + 0.4f * std::sqrt (boost));
    }

    const float g = coef[0], k = coef[1];
    auto& m = s.memory;
    float y, low;

    switch (type)
    {
        case 0: // LP 12
            svfStep (x, g, coef[2], m[0], m[1], low);
            y = low;
            break;

        case 1: // LP 24: only the second stage resonates
        {
            float low1;
            svfStep (x, g, coef[3], m[0], m[1], low1);
            svfStep (low1, g, coef[2], m[2], m[3], low);
            y = low;
            break;
        }

        case 2: // LADDER: four driven one-pole stages with feedback from the last
        {
            const float res = c.knob (FilterKnob::res);
            const float u = x - 4.16f * res * (m[3] - 0.32f * x);
            m[0] += g * (softClip3 (u) - m[4]);
            m[4] = softClip3 (m[0]);
            m[1] += g * (m[4] - m[5]);
            m[5] = softClip3 (m[1]);
            m[2] += g * (m[5] - m[6]);
            m[6] = softClip3 (m[2]);
            m[3] += g * (m[6] - m[7]);
            m[7] = softClip3 (m[3]);
            y = (1.0f + 0.9f * res) * m[3];
            break;
        }

        case 3: // BP, unity gain at the centre
            y = k * svfStep (x, g, coef[2], m[0], m[1], low);
            break;

        case 4: // HP
        {
            const float band = svfStep (x, g, coef[2], m[0], m[1], low);
            y = x - k * band - low;
            break;
        }

        default: // NOTCH
            y = x - k * svfStep (x, g, coef[2], m[0], m[1], low);
            break;
    }

    if (! std::isfinite (y))
    {
        // A blown-up state starts again from rest; the coefficients return within four samples.
        s.memory = {};
        s.coefficients = {};
        s.extra = {};
        y = 0.0f;
    }

    s.outputs[0] = y;
}

} // namespace vyra::tessarin
