/*
 * Rolls the knobs of the modules without a role in a rack's patches, in place. The loops run over
 * winds, modules and parameters, and a module's type and the knob's index look up the spec that
 * decides whether the knob is picked again or moved. All draws come from one generator in
 * sequence, so skipping or reordering a knob shifts what the later ones get.
 */
#include "processor/rolls/RackRoll.h"

#include "params/ParamIndex.h"
#include "processor/rolls/RollDraws.h"
#include "rackmodel/ModuleCatalogue.h"

namespace vyra::rolls
{

void rollRackKnobs (tessarin::Rack& rack, const WindRowValues& rows, int page, float amount, juce::Random& generator)
{
    using namespace tessarin;
    const float a = clampedAmount (amount);
    RollDraws draw (generator);

    for (int w = 0; w < pidx::numWinds; ++w)
    {
        const bool chosen = page < 0 ? rows[(size_t) (pidx::rowsPerWind * w + pidx::wind::on)] >= 0.5f : page == w;
        if (! chosen)
            continue;

        for (auto& module : rack.patches[(size_t) w].modules)
        {
            if (module.role != ModuleRole::none)
                continue;

            const int type = clampModuleType (module.type);
            const int count = juce::jlimit (0, numModuleParams, (int) moduleCatalogue (type).paramCount);

            for (int m = 0; m < count; ++m)
            {
                auto& value = module.values[(size_t) m];
                const auto& spec = moduleParamSpec (type, m);
                const float u = draw.next();

                if (spec.kind == ModuleParamKind::choice || spec.kind == ModuleParamKind::toggle)
                {
                    if (u < 0.2f * a)
                        value = (float) draw.below (juce::jmax (0, (int) spec.maximum) + 1);
                }
                else
                {
                    // The offset is symmetric around the present position: with a = 0.5 and u =
                    // 0.75 it is 0.5 x 0.33 = 0.165 of the travel.
                    const float n = moduleParamToNormalised (type, m, value) + (2.0f * u - 1.0f) * (0.5f * a + 0.08f);
                    value = moduleParamFromNormalised (type, m, juce::jlimit (0.0f, 1.0f, n));
                }
            }
        }
    }
}

} // namespace vyra::rolls
