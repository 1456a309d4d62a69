// The IN / OUT family: KEYBOARD, CONTROLS, CONSTANT and OUT. Audio thread.

#include "rack/ModuleKernels.h"
#include "rack/RackVoiceRenderer.h"

#include <algorithm>

namespace vyra::tessarin
{

void keyboardModule (ModuleContext& c, ModuleState& s) noexcept
{
    s.outputs[0] = c.keyPitch;
    s.outputs[1] = c.voice.velocity;
    s.outputs[2] = c.voice.gate ? 1.0f : 0.0f;
    s.outputs[3] = c.engine.pressure;
}

void controlsModule (ModuleContext& c, ModuleState& s) noexcept
{
    s.outputs[0] = c.engine.wheel;
    s.outputs[1] = c.engine.expression;
    s.outputs[2] = c.engine.entry (WindRows::macro1);
    s.outputs[3] = c.engine.entry (WindRows::macro2);
}

void constantModule (ModuleContext& c, ModuleState& s) noexcept
{
    s.outputs[0] = c.knob (0);
}

void outModule (ModuleContext& c, ModuleState& s) noexcept
{
    // Nothing in R: L is both sides.
    const float level = c.knob (0);
    const float left = c.input (0);
    s.outputs[0] = left * level;
    s.outputs[1] = (c.patched (1) ? c.input (1) : left) * level;
    s.outputs[2] = std::clamp (c.input (2) + c.knob (1), -1.0f, 1.0f);
}

} // namespace vyra::tessarin
