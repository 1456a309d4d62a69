// The words on EL HIELO: knob value texts by kind and unit, knob names that follow the OSC's
// MODE, box titles, and the role a new module takes.

#include "ui/views/floor/FloorTexts.h"

#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/StartingPatch.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vyra::tessarin;
namespace rackfloor = vyra::tessarin::ui::rackfloor;

TEST (FloorTexts, ValueTexts)
{
    using T = ModuleType;
    const struct
    {
        int type, knob;
        float value;
        const char* text;
    } cases[] = {
        { T::filter, 1, 1500.0f, "1.50 kHz" },
        { T::lfo, 1, 5.0f, "5.00 Hz" },
        { T::filter, 1, 440.4f, "440 Hz" },
        { T::env, 0, 2500.0f, "2.50 s" },
        { T::env, 0, 2.5f, "2.5 ms" },
        { T::env, 0, 250.6f, "251 ms" },
        { T::env, 1, 1000.0f, "1.00 s" },
        { T::osc, 2, 12.0f, "+12 st" },
        { T::osc, 2, 0.5f, "+0.50 st" },
        { T::osc, 2, -7.0f, "-7 st" },
        { T::osc, 2, 11.995f, "+12 st" }, // within 0.01 of a whole number
        { T::osc, 3, 0.0f, "0 ct" },
        { T::osc, 3, -12.5f, "-12 ct" }, // halves to even
        { T::fold, 0, 2.5f, "x 2.5" },
        { T::env, 2, 0.25f, "25%" },
        { T::scale, 1, 0.5f, "+50%" },
        { T::scale, 1, -0.5f, "-50%" },
        { T::bits, 0, 3.0f, "3.00" }, // no unit, maximum above 2
        { T::sine, 2, 0.5f, "ON" },
        { T::sine, 2, 0.49f, "OFF" },
        { T::lfo, 0, 2.0f, "SAW" },
        { T::lfo, 0, 2.5f, "SAW" }, // halves to even
        { T::lfo, 0, 3.5f, "SQUARE" },
        { T::lfo, 0, 40.0f, "DRIFT" }, // clamped into the list
        { T::lfo, 0, -3.0f, "SINE" },
        { T::steps, 8, 4.5f, "4" },
        { T::steps, 8, 5.5f, "6" },
        { 77, 0, 0.5f, "50%" }, // a type past the catalogue reads OUT (its LEVEL, 0..1.5)
    };
    for (const auto& c : cases)
        EXPECT_EQ (rackfloor::knobValueText (c.type, c.knob, c.value, 0.0f), juce::String (c.text))
            << moduleCatalogue (c.type).name << " knob " << c.knob << " at " << c.value;

    // A knob whose host row holds no number shows something rather than failing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int type = 0; type < ModuleType::count; ++type)
        for (int k = 0; k < moduleCatalogue (type).paramCount; ++k)
            (void) rackfloor::knobValueText (type, k, nan, nan);
}

TEST (FloorTexts, TheOscNamesFollowItsMode)
{
    RackModule osc;
    osc.type = ModuleType::osc;
    const char* shape[] = { "SHAPE", "SCAN", "START", "FEEDBACK" };
    const char* mod[] = { "SYNC", "WARP", "LENGTH", "DEPTH" };
    for (int mode = 0; mode < 4; ++mode)
    {
        EXPECT_EQ (rackfloor::knobName (osc, 4, (float) mode + 0.7f), shape[mode]); // truncated, not rounded
        EXPECT_EQ (rackfloor::knobName (osc, 6, (float) mode), mod[mode]);
        EXPECT_EQ (rackfloor::knobValueText (ModuleType::osc, 1, 3.0f, (float) mode), oscWaveNames (mode)[3]);
    }
    EXPECT_EQ (rackfloor::knobName (osc, 4, 9.0f), "FEEDBACK");
    EXPECT_EQ (rackfloor::knobName (osc, 2, 2.0f), "PITCH");

    RackModule vca;
    vca.type = ModuleType::vca;
    EXPECT_EQ (rackfloor::knobName (vca, 4, 2.0f), ""); // a spare slot has no name
}

TEST (FloorTexts, TitlesAndRoles)
{
    auto patch = makeDefaultPatch();
    EXPECT_EQ (rackfloor::moduleTitle (*patch.findModule (5)), "FILTER ENV");
    EXPECT_EQ (rackfloor::moduleTitle (*patch.findModule (7)), "AMP ENV");
    EXPECT_EQ (rackfloor::moduleTitle (*patch.findModule (6)), "FILTER");
    EXPECT_EQ (rackfloor::windName (3), "PONIENTE");
    EXPECT_EQ (rackfloor::windName (4), "");
    EXPECT_EQ (rackfloor::roleName (12), "OUT");

    // Every role of the starting patch is taken.
    for (int type = 0; type < ModuleType::count; ++type)
        EXPECT_EQ (rackfloor::freeRoleFor (type, patch), ModuleRole::none) << type;

    // An empty floor: each front type takes its role, and envelopes fill AMP ENV, then FILTER ENV.
    Patch empty;
    const struct
    {
        int type, role;
        // clang-format off
    } firsts[] = { { ModuleType::osc, ModuleRole::osc }, { ModuleType::noise, ModuleRole::noise },
                   { ModuleType::keyboard, ModuleRole::keyboard }, { ModuleType::lfo, ModuleRole::lfo },
                   { ModuleType::filter, ModuleRole::filter }, { ModuleType::vca, ModuleRole::vca },
                   { ModuleType::out, ModuleRole::out }, { ModuleType::sine, ModuleRole::none } };
    // clang-format on
    for (const auto& f : firsts)
        EXPECT_EQ (rackfloor::freeRoleFor (f.type, empty), f.role) << f.type;

    const int envRoles[] = { ModuleRole::ampEnv, ModuleRole::filterEnv, ModuleRole::none };
    for (const int expected : envRoles)
    {
        const int role = rackfloor::freeRoleFor (ModuleType::env, empty);
        EXPECT_EQ (role, expected);
        empty.modules.push_back (newModule (empty, ModuleType::env, 0.0f, 0.0f, role));
    }
}
