// Every one of the 33 catalogue types plays in a patch: each input fed by a signal of its port's
// kind, its outputs into OUT, a key held: some output of the module moves, every output stays
// finite and within -64..64, and the wind is heard.

#include "ModulePatchRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vyra::tessarin
{
namespace
{
using testing::ModulePatchRig;
using T = ModuleType;

/** Knobs whose defaults would keep a type silent in this patch. */
std::vector<std::pair<int, float>> audibleKnobs (int type)
{
    switch (type)
    {
        case T::noise: return { { 1, 1.0f } };                          // LEVEL
        case T::lfo:   return { { 3, 1.0f } };                          // AMOUNT
        case T::steps: return { { 0, 0.5f }, { 1, -0.5f }, { 2, 1.0f }, { 3, 0.25f },
                                { 4, -1.0f }, { 5, 0.75f }, { 6, -0.25f }, { 7, 0.1f } };
        default:       return {};
    }
}

TEST (EveryModuleType, PlaysInAPatch)
{
    for (int type = 0; type < T::count; ++type)
    {
        const auto& spec = moduleCatalogue (type);
        SCOPED_TRACE (spec.name);

        ModulePatchRig rig;
        const auto keys = rig.add (T::keyboard);
        const auto audio = rig.add (T::sine, { { 4, 1.0f } });
        const auto control = rig.add (T::lfo, { { 1, 7.0f }, { 3, 1.0f } });
        const auto level = rig.constant (0.2f);
        const auto gate = rig.add (T::clock, { { 0, 5.0f } });   // 1/32: a gate every 3000 samples
        rig.connect (keys, 0, audio, 0);

        const auto module = rig.add (type, audibleKnobs (type));

        for (int p = 0; p < spec.inputCount; ++p)
        {
            switch (spec.inputs[(size_t) p].kind)
            {
                case PortKind::audio:   rig.connect (audio, 0, module, p); break;
                case PortKind::pitch:   rig.connect (keys, 0, module, p); break;
                case PortKind::control: rig.connect (p % 2 == 0 ? control : level, 0, module, p); break;
                default:                rig.connect (gate, 0, module, p); break;
            }
        }

        if (type != T::out)
        {
            const auto out = rig.add (T::out);
            for (int o = 0; o < spec.outputCount; ++o)
                rig.connect (module, o, out, 0);
        }

        rig.compile();
        rig.play (67);   // 7/12 above middle C: a pitch that is not 0

        const int outputs = type == T::out ? 3 : spec.outputCount;
        bool moved = false;
        float heard = 0.0f;

        for (int step = 0; step < 1500; ++step)
        {
            rig.run (16);

            for (int o = 0; o < outputs; ++o)
            {
                const float v = rig.out (module, o);
                ASSERT_TRUE (std::isfinite (v));
                ASSERT_LE (std::abs (v), 64.0f);
                moved = moved || v != 0.0f;
            }

            for (const float v : rig.winds().busLeft)
                heard = std::max (heard, std::abs (v));
        }

        EXPECT_TRUE (moved);
        EXPECT_GT (heard, 0.0f);
    }
}

} // namespace
} // namespace vyra::tessarin
