// The SHAPERS family's kernels. Audio thread.

#include "rack/ModuleKernels.h"
#include "rack/RackVoiceRenderer.h"

#include <cmath>

namespace vyra::tessarin
{

void vcaModule (ModuleContext& c, ModuleState&) noexcept
{
    // Nothing in CTRL: open. AM moves the gain either way around 1, never below 0.
    const float* in = c.input (0);
    const float* control = c.patched (1) ? c.input (1) : nullptr;
    const float* am = c.linked (2) ? c.input (2) : nullptr;
    const bool exponential = wholeRow (c.knob (1)) == 1;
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

} // namespace vyra::tessarin
