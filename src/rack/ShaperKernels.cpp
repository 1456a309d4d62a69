// MIX, XFADE, RING, FOLD, DRIVE and BITS: the shapers besides the front panel's VCA. Audio
// thread; only DRIVE (its tone filter) and BITS (its held value and counter) keep state.

#include "rack/FamilyKernels.h"

#include "rack/RackVoiceRenderer.h"

#include <cmath>

namespace vyra::tessarin
{
namespace
{
    constexpr float halfPi = 1.5707963267948966f;
    constexpr float tanhOfQuarter = 0.24491866f;   // tanh 0.25: TUBE gives 0 for silence

    /** The hyperbolic tangent through one exponential (several times cheaper than the library's
        tanhf, within a few units of the last place; exactly -1 and 1 far out). */
    inline float tanhByExp (float x) noexcept
    {
        return 1.0f - 2.0f / (std::exp (2.0f * x) + 1.0f);
    }
} // namespace

// MIX: knobs "1".."4" 0..3; inputs "1".."4" 0..3; output OUT 0.
void mixModule (ModuleContext& context, ModuleState& state) noexcept
{
    state.outputs[0] = context.input (0) * context.knob (0) + context.input (1) * context.knob (1)
                     + context.input (2) * context.knob (2) + context.input (3) * context.knob (3);
}

// XFADE: knob POSITION 0; inputs A 0, B 1, CV 2; output OUT 0.
void xfadeModule (ModuleContext& context, ModuleState& state) noexcept
{
    float c = context.knob (0) + context.input (2);
    c = c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f;
    state.outputs[0] = context.input (0) * (1.0f - c) + context.input (1) * c;
}

// RING: knob MIX 0; inputs A 0, B 1; output OUT 0. Nothing patched into B passes A.
void ringModule (ModuleContext& context, ModuleState& state) noexcept
{
    const float a = context.input (0);

    if (! context.patched (1))
    {
        state.outputs[0] = a;
        return;
    }

    const float mix = context.knob (0);
    state.outputs[0] = (1.0f - mix) * a + 1.4f * mix * a * context.input (1);
}

// FOLD: knobs FOLD 0, SYMMETRY 1, MIX 2; inputs IN 0, FOLD 1; output OUT 0.
void foldModule (ModuleContext& context, ModuleState& state) noexcept
{
    float fold = context.knob (0);

    if (context.linked (1))
        fold *= 1.0f + context.input (1);

    const float x = context.input (0);
    const float mix = context.knob (2);
    const float folded = std::sin (((fold > 0.0f ? fold : 0.0f) * x + 0.5f * context.knob (1)) * halfPi);
    state.outputs[0] = (1.0f - mix) * x + mix * folded;
}

// DRIVE: knobs DRIVE 0, TYPE 1, TONE 2 (coefficient 0), LEVEL 3; input IN 0; output OUT 0.
// memory[0] the tone filter's output.
void driveModule (ModuleContext& context, ModuleState& state) noexcept
{
    const float drive = context.knob (0);
    const float u = (1.0f + 20.0f * drive * drive) * context.input (0);
    float y;

    switch (wholeRow (context.knob (1)))
    {
        case 1:  y = u > -1.0f ? (u < 1.0f ? u : 1.0f) : -1.0f; break;
        case 2:  y = tanhByExp (u + 0.25f) - tanhOfQuarter; break;
        case 3:  y = std::copysign (1.0f - std::exp (-3.0f * std::abs (u)), u); break;
        default: y = tanhByExp (u); break;
    }

    float& toned = state.memory[0];
    toned += (y - toned) * state.coefficients[0];
    state.outputs[0] = toned * context.knob (3) / (1.0f + 0.5f * drive);
}

// BITS: knobs BITS 0, RATE 1, MIX 2; input IN 0; output OUT 0.
// memory[0] the held value, memory[1] the sample counter.
void bitsModule (ModuleContext& context, ModuleState& state) noexcept
{
    const float x = context.input (0);
    const float rate = context.knob (1);
    state.memory[1] += 1.0f;

    if (state.memory[1] >= rate)
    {
        state.memory[1] -= rate;
        const float q = std::exp2 (context.knob (0) - 1.0f);
        state.memory[0] = std::round (x * q) / q;
    }

    const float mix = context.knob (2);
    state.outputs[0] = (1.0f - mix) * x + mix * state.memory[0];
}

} // namespace vyra::tessarin
