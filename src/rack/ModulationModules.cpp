// The MODULATION family's kernels. Audio thread. Their time constants come from
// WindsEngine::prepareVoiceStep (once per 16-sample step), never from an exponential here.

#include "rack/ModuleKernels.h"
#include "rack/RackVoiceRenderer.h"

#include <cmath>

namespace vyra::tessarin
{

void envModule (ModuleContext& c, ModuleState& s) noexcept
{
    // ATTACK, DECAY, SUSTAIN, RELEASE, VEL; coefficients: attack, decay (and sustain), release.
    const bool high = c.patched (0) ? c.input (0) > 0.5f : c.voice.gate;

    if (high)
    {
        if (! s.edgeFlags[0])
            s.stage = 1; // a new attack from wherever the level is

        s.edgeFlags[0] = true;
    }
    else
    {
        if (s.edgeFlags[0] && s.stage != 0)
            s.stage = 4;

        s.edgeFlags[0] = false;
    }

    float& level = s.memory[0];
    const float sustain = c.knob (2);

    switch (s.stage)
    {
        case 1:
            // Aims at 1.3 so the curve is still steep when it reaches 1.
            level += (1.3f - level) * s.coefficients[0];

            if (level >= 1.0f)
            {
                level = 1.0f;
                s.stage = 2;
            }
            break;

        case 2:
            level += (sustain - level) * s.coefficients[1];

            if (std::abs (level - sustain) < 0.0001f)
                s.stage = 3;
            break;

        case 3:
            level += (sustain - level) * s.coefficients[1];
            break;

        case 4:
            level += (0.0f - level) * s.coefficients[2];

            if (level < 0.00001f)
            {
                level = 0.0f;
                s.stage = 0;
            }
            break;

        default:
            level = 0.0f;
            break;
    }

    const float velocityScale = 1.0f - (1.0f - c.voice.velocity) * c.knob (4);
    s.outputs[0] = velocityScale * level;
}

} // namespace vyra::tessarin
