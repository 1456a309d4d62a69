// Every one of the 33 catalogue types plays in a patch: each input fed by a signal of its port's
// kind, its outputs into OUT, a key held: some output of the module moves, every output stays
// finite and within -64..64, and the wind is heard. And every type sounds the same whether the
// renderer runs it a whole step at a time or a sample at a time.

#include "ModulePatchRig.h"

#include "rack/RackVoiceRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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
        case T::noise: return { { 1, 1.0f } }; // LEVEL
        case T::lfo: return { { 3, 1.0f } };   // AMOUNT
        case T::steps: return {
            { 0, 0.5f },
            { 1, -0.5f },
            { 2, 1.0f },
            { 3, 0.25f },
            { 4, -1.0f },
            { 5, 0.75f },
            { 6, -0.25f },
            { 7, 0.1f },
        };
        default: return {};
    }
}

/** A module of `type` with every input fed by a signal of its port's kind and every output
    into an OUT module (the module itself for OUT); returns the module's id. */
int32_t patchAround (ModulePatchRig& rig, int type)
{
    const auto& spec = moduleCatalogue (type);
    const auto keys = rig.add (T::keyboard);
    const auto audio = rig.add (T::sine, { { 4, 1.0f } });
    const auto control = rig.add (T::lfo, { { 1, 7.0f }, { 3, 1.0f } });
    const auto level = rig.constant (0.2f);
    const auto gate = rig.add (T::clock, { { 0, 5.0f } }); // 1/32
    rig.connect (keys, 0, audio, 0);

    const auto module = rig.add (type, audibleKnobs (type));

    for (int p = 0; p < spec.inputCount; ++p)
    {
        switch (spec.inputs[(size_t) p].kind)
        {
            case PortKind::audio: rig.connect (audio, 0, module, p); break;
            case PortKind::pitch: rig.connect (keys, 0, module, p); break;
            case PortKind::control: rig.connect (p % 2 == 0 ? control : level, 0, module, p); break;
            default: rig.connect (gate, 0, module, p); break;
        }
    }

    if (type != T::out)
    {
        const auto out = rig.add (T::out);
        for (int o = 0; o < spec.outputCount; ++o)
            rig.connect (module, o, out, 0);
    }

    return module;
}

TEST (EveryModuleType, PlaysInAPatch)
{
    for (int type = 0; type < T::count; ++type)
    {
        SCOPED_TRACE (moduleCatalogue (type).name);
        ModulePatchRig rig;
        const auto module = patchAround (rig, type);
        rig.compile();
        rig.play (67); // 7/12 above middle C: a pitch that is not 0

        const int outputs = cacheModuleOutputCounts()[(size_t) type];
        bool moved = false;
        float heard = 0.0f;

        for (int step = 0; step < 1500; ++step) // at 1/32 a gate every 3000 samples at 120 bpm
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

TEST (EveryModuleType, SoundsTheSameInWholeStepsAsSampleBySample)
{
    // At 32768 Hz and 240 bpm a sample is 2^-15 s and 2^-13 beat, so song and clock positions
    // summed per step or per sample are the same numbers, and gates change on the same samples.
    for (int type = 0; type < T::count; ++type)
    {
        SCOPED_TRACE (moduleCatalogue (type).name);

        const auto render = [type] (int stepLength) {
            ModulePatchRig rig (32768.0);
            rig.setTempo (240.0);
            patchAround (rig, type);
            rig.compile();
            rig.play (62);
            rig.play (69);

            const auto& layer = rig.winds().liveProgram()->layers[0];
            std::vector<float> heard;

            for (int s = 0; s < 8192; s += stepLength)
            {
                rig.run (stepLength);
                heard.insert (heard.end(), rig.winds().busLeft.begin(), rig.winds().busLeft.begin() + stepLength);

                if ((s + stepLength) % 16 == 0)
                    for (int v = 0; v < 2; ++v)
                        for (int k = 0; k < layer.stepCount; ++k)
                            for (const float x : rig.voice (v).moduleStates[(size_t) k].outputs)
                                heard.push_back (x);
            }

            return heard;
        };

        EXPECT_TRUE (render (16) == render (1));
    }
}

} // namespace
} // namespace vyra::tessarin
