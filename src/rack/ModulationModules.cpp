// The MODULATION family's kernels. Audio thread. Their time constants come from
// WindsEngine::prepareVoiceStep (once per 16-sample step), never from an exponential here.

#include "rack/ModuleKernels.h"
#include "rack/RackVoiceRenderer.h"

#include <cmath>

namespace vyra::tessarin
{

void envModule (ModuleContext& c, ModuleState& s) noexcept
{
    // Knobs ATTACK, DECAY, SUSTAIN, RELEASE, VEL; coefficients attack, decay (and sustain), release.
    const float* gateIn = c.patched (0) ? c.input (0) : nullptr; // nothing in GATE: the key
    const float sustain = c.knob (2);
    const float attack = s.coefficients[0], decay = s.coefficients[1], release = s.coefficients[2];
    const float velocityScale = 1.0f - (1.0f - c.voice.velocity) * c.knob (4);
    float* out = c.out (0);
    float level = s.memory[0];
    int stage = s.stage;
    bool wasHigh = s.edgeFlags[0];

    for (int i = 0; i < c.count; ++i)
    {
        const bool high = gateIn != nullptr ? gateIn[i] > 0.5f : c.voice.gate;

        if (high && ! wasHigh)
            stage = 1; // a new attack from wherever the level is
        else if (! high && wasHigh && stage != 0)
            stage = 4; // release from wherever the level is

        wasHigh = high;

        switch (stage)
        {
            case 1:
                // Aims at 1.3 so the curve is still steep when it reaches 1.
                level += (1.3f - level) * attack;

                if (level >= 1.0f)
                {
                    level = 1.0f;
                    stage = 2;
                }
                break;

            case 2:
            {
                const float next = level + (sustain - level) * decay;

                if (next == level && gateIn == nullptr && ! (std::abs (level - sustain) < 0.0001f))
                {
                    // Stuck short of the sustain by rounding (a slow decay near a high sustain):
                    // on the key's gate nothing can move it again in this call.
                    for (; i < c.count; ++i)
                        out[i] = velocityScale * level;

                    continue;
                }

                level = next;

                if (std::abs (level - sustain) < 0.0001f)
                    stage = 3;
                break;
            }

            case 3:
            {
                const float next = level + (sustain - level) * decay;

                if (next == level && gateIn == nullptr)
                {
                    // Settled on the key's gate: the level cannot move again in this call.
                    for (; i < c.count; ++i)
                        out[i] = velocityScale * level;

                    continue;
                }

                level = next;
                break;
            }

            case 4:
                level += (0.0f - level) * release;

                if (level < 0.00001f)
                {
                    level = 0.0f;
                    stage = 0;
                }
                break;

            default:
                level = 0.0f;
                break;
        }

        out[i] = velocityScale * level;
    }

    s.memory[0] = level;
    s.stage = stage;
    s.edgeFlags[0] = wasHigh;
}

} // namespace vyra::tessarin
