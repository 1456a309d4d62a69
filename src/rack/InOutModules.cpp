// The IN / OUT family: KEYBOARD, CONTROLS, CONSTANT and OUT. Audio thread.

#include "dsp/SimdLanes.h"
#include "rack/ModuleKernels.h"
#include "rack/RackVoiceRenderer.h"

#include <algorithm>

namespace vyra::tessarin
{

void keyboardModule (ModuleContext& c, ModuleState&) noexcept
{
    copyRun (c.keyPitch, c.out (0), c.count);
    fillRun (c.out (1), c.count, c.voice.velocity);
    fillRun (c.out (2), c.count, c.voice.gate ? 1.0f : 0.0f);
    fillRun (c.out (3), c.count, c.engine.pressure);
}

void controlsModule (ModuleContext& c, ModuleState&) noexcept
{
    fillRun (c.out (0), c.count, c.engine.wheel);
    fillRun (c.out (1), c.count, c.engine.expression);
    fillRun (c.out (2), c.count, c.engine.entry (WindRows::macro1));
    fillRun (c.out (3), c.count, c.engine.entry (WindRows::macro2));
}

void constantModule (ModuleContext& c, ModuleState&) noexcept
{
    fillRun (c.out (0), c.count, c.knob (0));
}

void outModule (ModuleContext& c, ModuleState&) noexcept
{
    // Nothing in R: L is both sides.
    const float* left = c.input (0);
    const float* right = c.patched (1) ? c.input (1) : left;
    const float* pan = c.input (2);
    const float level = c.knob (0);
    const float panKnob = c.knob (1);
    float* outLeft = c.out (0);
    float* outRight = c.out (1);
    float* outPan = c.out (2);

    int i = 0;

#if VYRA_HAVE_SSE2
    // Four at a time. min (1, x) then max (-1, that) is std::clamp's answer for every x, a NaN
    // and either zero included: each takes its second operand unless the first is beyond it.
    using simd::F4;
    const auto gain = F4::set (level), offset = F4::set (panKnob);
    const auto low = F4::set (-1.0f), high = F4::set (1.0f);

    for (; i + 4 <= c.count; i += 4)
    {
        (F4::load (left + i) * gain).store (outLeft + i);
        (F4::load (right + i) * gain).store (outRight + i);
        const auto p = F4::load (pan + i) + offset;
        max (low, min (high, p)).store (outPan + i);
    }
#endif

    for (; i < c.count; ++i)
    {
        outLeft[i] = left[i] * level;
        outRight[i] = right[i] * level;
        outPan[i] = std::clamp (pan[i] + panKnob, -1.0f, 1.0f);
    }
}

} // namespace vyra::tessarin
