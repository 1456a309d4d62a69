#pragma once

// One row of a module's static transfer: fixed values into its ports (CONSTANT modules, scaled by
// the cable's amount), knobs set, and the value expected at one of its outputs once it settles.

#include "ModulePatchRig.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace vyra::tessarin::testing
{

struct PortValue
{
    int port = 0;
    float value = 0.0f;  // the CONSTANT's VALUE, -1..1
    float amount = 1.0f; // the cable's amount, -4..4
};

struct StaticTransferCase
{
    const char* name;
    int type;
    std::vector<std::pair<int, float>> knobs;
    std::vector<PortValue> inputs;
    float expected;
    int output = 0;
};

/** Builds the row's patch, plays a key for `samples` samples and checks the output. */
inline void checkStaticTransfer (const StaticTransferCase& c, int samples = 256)
{
    SCOPED_TRACE (c.name);
    ModulePatchRig rig;
    const auto target = rig.add (c.type);

    for (const auto& [k, v] : c.knobs)
        rig.rack.patches[0].findModule (target)->values[(size_t) k] = v;

    for (const auto& input : c.inputs)
        rig.connect (rig.constant (input.value), 0, target, input.port, input.amount);

    rig.compile();
    rig.play();
    rig.run (samples);
    EXPECT_NEAR (rig.out (target, c.output), c.expected, 1.0e-5f);
}

} // namespace vyra::tessarin::testing
