// The SHAPERS family's kernels. Audio thread.

#include "rack/ModuleKernels.h"
#include "rack/RackVoiceRenderer.h"

#include <cmath>

namespace vyra::tessarin
{

void vcaModule (ModuleContext& c, ModuleState& s) noexcept
{
    // Nothing in CTRL: open. AM moves the gain either way around 1, never below 0.
    float control = c.patched (1) ? c.input (1) : 1.0f;

    if (wholeRow (c.knob (1)) == 1)
        control *= std::abs (control);

    const float am = c.linked (2) ? 1.0f + c.input (2) : 1.0f;
    s.outputs[0] = control * c.input (0) * c.knob (0) * (am > 0.0f ? am : 0.0f);
}

} // namespace vyra::tessarin
