// The IN / OUT family: KEYBOARD, CONTROLS, CONSTANT and OUT. Audio thread.

#include "rack/ModuleKernels.h"
#include "rack/RackVoiceRenderer.h"

#include <algorithm>

namespace vyra::tessarin
{
namespace
{
    inline void fill (float* out, int count, float value) noexcept
    {
        for (int i = 0; i < count; ++i)
            out[i] = value;
    }
} // namespace

void keyboardModule (ModuleContext& c, ModuleState&) noexcept
{
    std::copy (c.keyPitch, c.keyPitch + c.count, c.out (0));
    fill (c.out (1), c.count, c.voice.velocity);
    fill (c.out (2), c.count, c.voice.gate ? 1.0f : 0.0f);
    fill (c.out (3), c.count, c.engine.pressure);
}

void controlsModule (ModuleContext& c, ModuleState&) noexcept
{
    fill (c.out (0), c.count, c.engine.wheel);
    fill (c.out (1), c.count, c.engine.expression);
    fill (c.out (2), c.count, c.engine.entry (WindRows::macro1));
    fill (c.out (3), c.count, c.engine.entry (WindRows::macro2));
}

void constantModule (ModuleContext& c, ModuleState&) noexcept
{
    fill (c.out (0), c.count, c.knob (0));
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

    for (int i = 0; i < c.count; ++i)
    {
        outLeft[i] = left[i] * level;
        outRight[i] = right[i] * level;
        outPan[i] = std::clamp (pan[i] + panKnob, -1.0f, 1.0f);
    }
}

} // namespace vyra::tessarin
