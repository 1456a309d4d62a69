// The SHAPERS family: VCA, MIX, XFADE, RING, FOLD, DRIVE and BITS. Audio thread; only DRIVE (its
// tone filter) and BITS (its held value and counter) keep state.

#include "rack/ModuleKernels.h"

#include "dsp/Truncation.h"
#include "rack/RackVoiceRenderer.h"

#include <algorithm>
#include <cmath>

namespace vyra::tessarin
{
void vcaModule (ModuleContext& c, ModuleState&) noexcept
{
    // Nothing in CTRL: open. AM moves the gain either way around 1, never below 0.
    const float* in = c.input (0);
    const float* control = c.patched (1) ? c.input (1) : nullptr;
    const float* am = c.linked (2) ? c.input (2) : nullptr;
    const bool exponential = dsp::truncated (c.knob (1)) == 1;
    const float gain = c.knob (0);
    float* out = c.out (0);

    if (control != nullptr && am != nullptr && ! exponential)
    {
        // The usual patch (an envelope in CTRL, the front LFO's dashed cable in AM), without
        // choices left inside the loop so it runs four samples at a time.
        for (int i = 0; i < c.count; ++i)
        {
            const float a = 1.0f + am[i];
            out[i] = control[i] * in[i] * gain * (a > 0.0f ? a : 0.0f);
        }

        return;
    }

    for (int i = 0; i < c.count; ++i)
    {
        float k = control != nullptr ? control[i] : 1.0f;

        if (exponential)
            k *= std::abs (k);

        const float a = am != nullptr ? 1.0f + am[i] : 1.0f;
        out[i] = k * in[i] * gain * (a > 0.0f ? a : 0.0f);
    }
}

namespace
{
constexpr float halfPi = 1.5707963267948966f;
constexpr float tanhOfQuarter = 0.24491866f; // tanh 0.25: TUBE gives 0 for silence

/** The hyperbolic tangent through one exponential (several times cheaper than the library's
        tanhf, within a few units of the last place; exactly -1 and 1 far out). */
inline float tanhByExp (float x) noexcept
{
    return 1.0f - 2.0f / (std::exp (2.0f * x) + 1.0f);
}
} // namespace

// MIX: knobs "1".."4" 0..3; inputs "1".."4" 0..3; output OUT 0.
void mixModule (ModuleContext& c, ModuleState&) noexcept
{
    const float* in1 = c.input (0);
    const float* in2 = c.input (1);
    const float* in3 = c.input (2);
    const float* in4 = c.input (3);
    const float k1 = c.knob (0), k2 = c.knob (1), k3 = c.knob (2), k4 = c.knob (3);
    float* out = c.out (0);

    for (int i = 0; i < c.count; ++i)
        out[i] = in1[i] * k1 + in2[i] * k2 + in3[i] * k3 + in4[i] * k4;
}

// XFADE: knob POSITION 0; inputs A 0, B 1, CV 2; output OUT 0.
void xfadeModule (ModuleContext& c, ModuleState&) noexcept
{
    const float* a = c.input (0);
    const float* b = c.input (1);
    const float* cv = c.input (2);
    const float position = c.knob (0);
    float* out = c.out (0);

    for (int i = 0; i < c.count; ++i)
    {
        const float t = std::clamp (position + cv[i], 0.0f, 1.0f);
        out[i] = a[i] * (1.0f - t) + b[i] * t;
    }
}

// RING: knob MIX 0; inputs A 0, B 1; output OUT 0. Nothing patched into B passes A.
void ringModule (ModuleContext& c, ModuleState&) noexcept
{
    const float* a = c.input (0);
    float* out = c.out (0);

    if (! c.patched (1))
    {
        std::copy (a, a + c.count, out);
        return;
    }

    const float* b = c.input (1);
    const float mix = c.knob (0);

    for (int i = 0; i < c.count; ++i)
        out[i] = (1.0f - mix) * a[i] + 1.4f * mix * a[i] * b[i];
}

// FOLD: knobs FOLD 0, SYMMETRY 1, MIX 2; inputs IN 0, FOLD 1; output OUT 0.
void foldModule (ModuleContext& c, ModuleState&) noexcept
{
    const float* in = c.input (0);
    const float* foldIn = c.linked (1) ? c.input (1) : nullptr;
    const float fold = c.knob (0), offset = 0.5f * c.knob (1), mix = c.knob (2);
    float* out = c.out (0);

    for (int i = 0; i < c.count; ++i)
    {
        const float f = foldIn != nullptr ? fold * (1.0f + foldIn[i]) : fold;
        const float x = in[i];
        out[i] = (1.0f - mix) * x + mix * std::sin ((std::max (f, 0.0f) * x + offset) * halfPi);
    }
}

// DRIVE: knobs DRIVE 0, TYPE 1, TONE 2 (coefficient 0), LEVEL 3; input IN 0; output OUT 0.
// memory[0] the tone filter's output.
void driveModule (ModuleContext& c, ModuleState& s) noexcept
{
    const float* in = c.input (0);
    const float drive = c.knob (0);
    const float boost = 1.0f + 20.0f * drive * drive;
    const int type = dsp::truncated (c.knob (1));
    const float tone = s.coefficients[0];
    const float level = c.knob (3) / (1.0f + 0.5f * drive);
    float* out = c.out (0);
    float toned = s.memory[0];

    for (int i = 0; i < c.count; ++i)
    {
        const float u = boost * in[i];
        float y;

        switch (type)
        {
            case 1: y = std::clamp (u, -1.0f, 1.0f); break;
            case 2: y = tanhByExp (u + 0.25f) - tanhOfQuarter; break;
            case 3: y = std::copysign (1.0f - std::exp (-3.0f * std::abs (u)), u); break;
            default: y = tanhByExp (u); break;
        }

        toned += (y - toned) * tone;
        out[i] = toned * level;
    }

    s.memory[0] = toned;
}

// BITS: knobs BITS 0, RATE 1, MIX 2; input IN 0; output OUT 0.
// memory[0] the held value, memory[1] the sample counter.
void bitsModule (ModuleContext& c, ModuleState& s) noexcept
{
    const float* in = c.input (0);
    const float rate = c.knob (1), mix = c.knob (2);
    const float steps = std::exp2 (c.knob (0) - 1.0f);
    float* out = c.out (0);
    float held = s.memory[0], counter = s.memory[1];

    for (int i = 0; i < c.count; ++i)
    {
        const float x = in[i];
        counter += 1.0f;

        if (counter >= rate)
        {
            counter -= rate;
            held = std::round (x * steps) / steps;
        }

        out[i] = (1.0f - mix) * x + mix * held;
    }

    s.memory[0] = held;
    s.memory[1] = counter;
}

} // namespace vyra::tessarin
