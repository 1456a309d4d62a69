// The starting patch every wind begins from (nine modules, twelve cables) and the rule that decides
// whether an ordinary cable may be added.

#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/StartingPatch.h"

#include "RackPrinting.h"

#include <gtest/gtest.h>

#include <string>

namespace vyra::tessarin
{
namespace
{

// Pins down the starting patch value by value, then uses it as the ground on which canConnect is
// judged. The expected tables are written out by hand and compared by index, so reordering modules
// or cables fails just as a changed value does. The cable rule tests depend on these ids, port
// counts and cable positions, so a change to the starting patch may call for changes there too.
// Those tests ask canConnect about a patch and edit the patch themselves where a case needs it.
TEST (StartingPatch, NineModules)
{
    // Values left out of a row become 0, and whole arrays are compared, so unused slots must be 0
    // as well: the envelope rows list five values and thereby require seven zeros.
    struct Expected
    {
        int id, type;
        float x, y;
        int role;
        std::array<float, 12> values;
    };

    const Expected expected[] = {
        { 1, ModuleType::keyboard, 0, 0, ModuleRole::keyboard, {} },
        { 2, ModuleType::lfo, 0, 1, ModuleRole::lfo, { 0, 2, 0, 0, 0, 0 } },
        { 3, ModuleType::osc, 1, 0, ModuleRole::osc, { 0, 0, 0, 0, 0.5f, 0, 0, 0.8f } },
        { 4, ModuleType::noise, 1, 1, ModuleRole::noise, { 0.3f, 0 } },
        { 5, ModuleType::env, 3, 1, ModuleRole::filterEnv, { 2, 500, 0.3f, 400, 0.2f } },
        { 6, ModuleType::filter, 3, 0, ModuleRole::filter, { 1, 2400, 0.2f, 0, 0.3f, 0.5f, 0.2f } },
        { 7, ModuleType::env, 5, 1, ModuleRole::ampEnv, { 3, 600, 0.8f, 350, 0.4f } },
        { 8, ModuleType::vca, 5, 0, ModuleRole::vca, { 1, 0 } },
        { 9, ModuleType::out, 6, 0, ModuleRole::out, { 1, 0 } },
    };

    const auto patch = makeDefaultPatch();
    // Stops the test here on a wrong count, since the loop below indexes the patch by the table's
    // size.
    ASSERT_EQ (patch.modules.size(), std::size (expected));
    // One past the highest id in use. It needs its own check because patch equality ignores it.
    EXPECT_EQ (patch.nextId, 10);
    EXPECT_TRUE (patch.sample.isEmpty());

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        SCOPED_TRACE ("module " + std::to_string (i));
        const auto& m = patch.modules[i];
        const auto& e = expected[i];
        EXPECT_EQ (m.id, e.id);
        EXPECT_EQ (m.type, e.type);
        EXPECT_EQ (m.x, e.x);
        EXPECT_EQ (m.y, e.y);
        EXPECT_EQ (m.role, e.role);
        EXPECT_EQ (m.values, e.values);
    }
}

TEST (StartingPatch, TwelveCables)
{
    // Each row gives source module and output, target module and input, then amount, muted and
    // front. Front is -1 for the seven ordinary cables and 1 to 5 for the dashed ones, which all
    // leave the LFO.
    const Cable expected[] = {
        { 1, 0, 3, 0, 1.0f, false, -1 }, // KEYBOARD PITCH -> OSC PITCH
        { 3, 0, 6, 0, 1.0f, false, -1 }, // OSC -> FILTER IN
        { 4, 0, 6, 0, 1.0f, false, -1 }, // NOISE -> FILTER IN
        { 5, 0, 6, 2, 1.0f, false, -1 }, // FILTER ENV -> FILTER ENV
        { 6, 0, 8, 0, 1.0f, false, -1 }, // FILTER -> VCA IN
        { 7, 0, 8, 1, 1.0f, false, -1 }, // AMP ENV -> VCA CTRL
        { 8, 0, 9, 0, 1.0f, false, -1 }, // VCA -> OUT L
        { 2, 0, 3, 0, 1.0f, false, 1 },  // LFO -> OSC PITCH
        { 2, 0, 6, 1, 1.0f, false, 2 },  // LFO -> FILTER CUTOFF
        { 2, 0, 3, 3, 1.0f, false, 3 },  // LFO -> OSC SHAPE
        { 2, 0, 8, 2, 1.0f, false, 4 },  // LFO -> VCA AM
        { 2, 0, 9, 2, 1.0f, false, 5 },  // LFO -> OUT PAN
    };

    const auto patch = makeDefaultPatch();
    ASSERT_EQ (patch.cables.size(), std::size (expected));

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        SCOPED_TRACE ("cable " + std::to_string (i + 1));
        EXPECT_EQ (patch.cables[i], expected[i]);
    }
}

TEST (StartingPatch, EveryCallGivesTheSamePatchAndRack)
{
    EXPECT_EQ (makeDefaultPatch(), makeDefaultPatch());

    const auto rack = resetWindPatches();
    EXPECT_EQ (rack, resetWindPatches());
    EXPECT_TRUE (rack.morphLinks.empty());

    for (const auto& patch : rack.patches)
    {
        EXPECT_EQ (patch, makeDefaultPatch());
        // Checked apart from the comparison above, which would pass with any nextId.
        EXPECT_EQ (patch.nextId, 10);
    }

    // The overload that takes a rack must overwrite what is there: the sample and the link have to
    // go, and the empty patches have to be filled.
    Rack filled;
    filled.patches[1].sample = "/x.wav";
    filled.morphLinks.push_back ({ 0, 3, 2, 0, 0.5f });
    resetWindPatches (filled);
    EXPECT_EQ (filled, rack);

    auto patch = makeDefaultPatch();
    // A new module takes its id from nextId, so the first one added to the starting patch gets 10.
    EXPECT_EQ (newModule (patch, ModuleType::sine, 0, 2, ModuleRole::none).id, 10);
}

//==============================================================================
TEST (CableRule, OnTheStartingPatch)
{
    // The four ends of a proposed cable, whether it may be added, and the reason, which also
    // labels a failure.
    struct Case
    {
        int fromModule, fromPort, toModule, toPort;
        bool allowed;
        const char* why;
    };

    // Ports count from 0, so KEYBOARD's four outputs are 0 to 3: output 3 passes and 4 fails. Only
    // an ordinary cable with the same four ends blocks a new one. LFO to OSC PITCH exists just as
    // a dashed cable and is therefore allowed, and NOISE may join KEYBOARD at that same input.
    const Case cases[] = {
        { 1, 0, 3, 0, false, "that ordinary cable exists" },
        { 2, 0, 3, 0, true, "only a dashed cable has these fields" },
        { 3, 1, 6, 0, false, "OSC has one output" },
        { 8, 0, 9, 3, false, "OUT has three inputs" },
        { 9, 0, 8, 0, false, "OUT has no outputs" },
        { 3, 0, 3, 1, true, "a module may feed itself" },
        { 10, 0, 9, 0, false, "there is no module 10" },
        { 1, 0, 10, 0, false, "there is no module 10 to go to" },
        { 1, -1, 3, 0, false, "a negative output" },
        { 1, 0, 3, -1, false, "a negative input" },
        { 1, 3, 3, 3, true, "the last output to the last input" },
        { 1, 4, 3, 0, false, "KEYBOARD has four outputs" },
        { 1, 0, 3, 4, false, "OSC has four inputs" },
        { 8, 0, 6, 0, true, "a cable that closes a loop" },
        { 4, 0, 3, 0, true, "a second cable into a used input" },
        { 1, 0, 1, 0, false, "KEYBOARD has no inputs" },
    };

    const auto patch = makeDefaultPatch();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (canConnect (patch, c.fromModule, c.fromPort, c.toModule, c.toPort), c.allowed);
    }
}

TEST (CableRule, EmptyPatchMutedCablesAndOddTypes)
{
    const Patch empty;
    // With no modules no id can be found, not even 0.
    EXPECT_FALSE (canConnect (empty, 1, 0, 1, 0));
    EXPECT_FALSE (canConnect (empty, 0, 0, 0, 0));

    // A muted ordinary cable still blocks its twin.
    auto patch = makeDefaultPatch();
    // Index 1 is the cable from OSC to FILTER IN, the one asked about next.
    patch.cables[1].muted = true;
    EXPECT_FALSE (canConnect (patch, 3, 0, 6, 0));
    // Removing that same cable makes the connection possible again, which shows that it alone was
    // in the way.
    patch.cables.erase (patch.cables.begin() + 1);
    EXPECT_TRUE (canConnect (patch, 3, 0, 6, 0));

    // A type outside 0..32 counts its ports as the nearest type: here OUT, with three inputs.
    patch.findModule (9)->type = 70;
    // Input 2 is the last of OUT's three, so this passes only if type 70 is counted as OUT.
    EXPECT_TRUE (canConnect (patch, 8, 0, 9, 2));
    EXPECT_FALSE (canConnect (patch, 9, 0, 8, 0));
    patch.findModule (9)->type = -4; // OSC: one output
    // The same question as two lines earlier with only the type changed: as OUT the module had no
    // output 0, as OSC it has one.
    EXPECT_TRUE (canConnect (patch, 9, 0, 8, 0));

    // The first module with an id counts.
    auto twins = makeDefaultPatch();
    auto duplicate = newModule (twins, ModuleType::out, 0, 3, ModuleRole::none);
    // Gives the new OUT the id of KEYBOARD, which stands earlier in the list.
    duplicate.id = 1;
    twins.modules.push_back (duplicate);
    // KEYBOARD has an output 3 and OUT has no outputs, so a yes means that the earlier module was
    // used.
    EXPECT_TRUE (canConnect (twins, 1, 3, 8, 0));
}

} // namespace
} // namespace vyra::tessarin
