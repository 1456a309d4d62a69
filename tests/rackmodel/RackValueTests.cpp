// The rack as a value: copies are deep and independent, moves keep the content, and equality looks
// at every module, cable and morph link in order (but not at nextId); a NaN never equals itself.

#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/Rack.h"
#include "rackmodel/StartingPatch.h"

#include "RackPrinting.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace vyra::tessarin
{
namespace
{

// Exercises the rack model's plain data: default values, copying, moving, comparison, lookup by id
// and role, role names and the editing of morph links. The fixture built here is the starting rack
// plus two links, on winds 0 and 1, the second with a negative range. Tests share no state, and
// since the builder gives equal racks on every call, a fresh one can stand as the reference for
// one that must not have changed. The equality cases each start from a new rack, while the
// SetMorphLink steps build on one another, so their order matters.
Rack rackWithLinks()
{
    auto rack = resetWindPatches();
    rack.morphLinks.push_back ({ 0, 3, 2, 0, 0.5f });
    rack.morphLinks.push_back ({ 1, 6, 1, 7, -0.25f });
    return rack;
}

TEST (RackValue, EmptyPatchAndRack)
{
    const Patch patch;
    EXPECT_TRUE (patch.modules.empty());
    EXPECT_TRUE (patch.cables.empty());
    EXPECT_TRUE (patch.sample.isEmpty());
    EXPECT_EQ (patch.nextId, 1);

    const Rack rack;
    for (const auto& p : rack.patches)
        EXPECT_EQ (p.nextId, 1);

    EXPECT_TRUE (rack.morphLinks.empty());
    // A cable is at full amount and ordinary unless told otherwise: front -1 marks it as not being
    // one of the dashed cables.
    EXPECT_EQ (Cable {}.amount, 1.0f);
    EXPECT_EQ (Cable {}.front, -1);
    EXPECT_EQ (RackModule {}.role, ModuleRole::none);
}

TEST (RackValue, CopiesAreDeepAndMovesKeepTheContent)
{
    const auto source = rackWithLinks();

    auto copy = source;
    EXPECT_EQ (copy, source);

    // The writes reach a module value, a cable, a sample and a link, so storage shared at any of
    // these depths would show up in source.
    copy.patches[2].modules[0].values[0] = 5.0f;
    copy.patches[1].cables[3].muted = true;
    copy.patches[0].sample = "/x.wav";
    copy.morphLinks[0].range = 0.1f;
    EXPECT_NE (copy, source);
    // Inequality alone would also hold if source had changed, so source is compared with a newly
    // built rack.
    EXPECT_EQ (source, rackWithLinks());

    Rack assigned;
    assigned = source;
    EXPECT_EQ (assigned, source);

    // The moved-from rack is not looked at afterwards; only the content of the target is promised.
    auto moved = std::move (assigned);
    EXPECT_EQ (moved, source);

    Rack moveAssigned;
    moveAssigned = std::move (moved);
    EXPECT_EQ (moveAssigned, source);
}

TEST (RackValue, WhatEqualityLooksAt)
{
    // One edit and whether the rack still equals its unedited twin; what labels a failure.
    struct Case
    {
        const char* what;
        std::function<void (Rack&)> change;
        bool staysEqual;
    };

    // Each edit must really alter the fixture. Negative zero goes into an LFO value that is 0, and
    // -0.0f == 0.0f, so the racks stay equal. The oscillator uses values 0 to 7, yet a change in
    // slot 11, the last of twelve, still counts.
    const Case cases[] = {
        { "nextId only", [] (Rack& r) { r.patches[1].nextId = 99; }, true },
        { "negative zero", [] (Rack& r) { r.patches[0].modules[1].values[3] = -0.0f; }, true },
        { "module order", [] (Rack& r) { std::swap (r.patches[0].modules[0], r.patches[0].modules[1]); }, false },
        { "cable order", [] (Rack& r) { std::swap (r.patches[3].cables[0], r.patches[3].cables[1]); }, false },
        { "morph link order", [] (Rack& r) { std::swap (r.morphLinks[0], r.morphLinks[1]); }, false },
        { "cable muted", [] (Rack& r) { r.patches[0].cables[0].muted = true; }, false },
        { "cable front", [] (Rack& r) { r.patches[0].cables[7].front = 2; }, false },
        { "cable amount", [] (Rack& r) { r.patches[0].cables[7].amount = 0.5f; }, false },
        { "sample letter case", [] (Rack& r) { r.patches[0].sample = "/A.wav"; }, false },
        { "value past the parameter count", [] (Rack& r) { r.patches[0].modules[2].values[11] = 1.0f; }, false },
        { "module position", [] (Rack& r) { r.patches[2].modules[4].x = 4.0f; }, false },
        { "module role", [] (Rack& r) { r.patches[2].modules[4].role = ModuleRole::none; }, false },
        { "module id", [] (Rack& r) { r.patches[2].modules[4].id = 50; }, false },
        { "module type", [] (Rack& r) { r.patches[2].modules[4].type = ModuleType::ad; }, false },
        { "extra module", [] (Rack& r) { r.patches[3].modules.push_back (newModule (r.patches[3], 1, 0, 2, -1)); }, false },
        { "morph link group", [] (Rack& r) { r.morphLinks[1].group = 6; }, false },
        { "morph link wind", [] (Rack& r) { r.morphLinks[1].wind = 2; }, false },
        { "one link fewer", [] (Rack& r) { r.morphLinks.pop_back(); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto base = rackWithLinks();
        // Gives the letter case row a lower-case path to differ from; the other rows carry the
        // same sample on both sides.
        base.patches[0].sample = "/a.wav";
        auto changed = base;
        c.change (changed);
        EXPECT_EQ (changed == base, c.staysEqual);
        // Both operators are checked, so that != stays the exact opposite of ==.
        EXPECT_EQ (changed != base, ! c.staysEqual);
    }
}

TEST (RackValue, NaNNeverEqualsItself)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    auto rack = resetWindPatches();
    rack.patches[0].modules[0].x = nan;
    const auto copy = rack;
    // The two racks hold the same content, so a comparison of raw bytes would call them equal;
    // comparing floats does not.
    EXPECT_NE (copy, rack);
    EXPECT_FALSE (copy.patches[0] == rack.patches[0]);

    auto linked = rackWithLinks();
    linked.morphLinks[0].range = nan;
    // Comparing a rack with itself must also fail, which rules out a shortcut that returns true
    // when both addresses are the same.
    EXPECT_NE (linked, linked);
}

TEST (RackValue, FindModules)
{
    auto patch = makeDefaultPatch();
    ASSERT_NE (patch.findModule (6), nullptr);
    EXPECT_EQ (patch.findModule (6)->type, ModuleType::filter);
    // Ids in the starting patch run from 1 to 9, so 0 and 10 lie just outside on either side.
    EXPECT_EQ (patch.findModule (0), nullptr);
    EXPECT_EQ (patch.findModule (10), nullptr);

    ASSERT_NE (patch.findModuleWithRole (ModuleRole::ampEnv), nullptr);
    EXPECT_EQ (patch.findModuleWithRole (ModuleRole::ampEnv)->id, 7);
    // All nine modules carry a real role, so none finds nothing, and 9 is one past the last role.
    EXPECT_EQ (patch.findModuleWithRole (ModuleRole::none), nullptr);
    EXPECT_EQ (patch.findModuleWithRole (9), nullptr);

    // The pointer leads to the patch's own module, not to a copy: id 6 sits at index 5, and the
    // write shows there.
    patch.findModule (6)->x = 7.0f;
    EXPECT_EQ (patch.modules[5].x, 7.0f);
}

TEST (RackValue, RoleNames)
{
    // Indexed by role number, so the order must follow ModuleRole and there must be an entry for
    // each role below count; the loop has no other bound.
    const char* names[] = { "KEYBOARD", "OSC", "NOISE", "FILTER", "FILTER ENV", "AMP ENV", "VCA", "LFO", "OUT" };

    for (int role = 0; role < ModuleRole::count; ++role)
        EXPECT_EQ (moduleRoleName (role), names[role]);

    EXPECT_TRUE (moduleRoleName (ModuleRole::none).isEmpty());
    EXPECT_TRUE (moduleRoleName (9).isEmpty());
}

//==============================================================================
TEST (RackValue, SetMorphLink)
{
    // The first five fields are the arguments of setMorphLink, changes is its expected result, and
    // linkCount is the number of links after the step.
    struct Step
    {
        int wind, module, param, group;
        float range;
        bool changes;
        size_t linkCount;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // Applied in order to one rack.
    const Step steps[] = {
        { 0, 3, 2, 0, 0.5f, true, 1 },
        { 1, 6, 1, 7, -0.25f, true, 2 },
        { 1, 6, 1, 7, -0.25f, false, 2 }, // the last link set again changes nothing
        { 0, 3, 2, 0, 0.5f, true, 2 },    // an earlier link set again moves to the end
        { 0, 3, 2, 0, 0.7f, true, 2 },
        { 0, 3, 2, 1, 1.7f, true, 3 },   // clamped to 1
        { 0, 3, 2, 1, 0.004f, true, 2 }, // too small: removed
        { 0, 3, 2, 8, 0.5f, false, 2 },  // no MORPH 9
        { 0, 3, 2, -1, 0.5f, false, 2 },
        { 4, 3, 2, 0, 0.5f, false, 2 },  // no fifth wind
        { 0, 3, 12, 0, 0.5f, false, 2 }, // no knob 12
        { 0, 42, 2, 0, 0.5f, false, 2 }, // no module 42
        { 2, 4, 0, 3, inf, false, 2 },   // not finite: nothing to add
        { 1, 6, 1, 7, nan, true, 1 },    // not finite counts as 0: removed
    };

    // Starts without links, so linkCount counts only what the steps added. Wind, module, param and
    // group together identify a link: step 5 differs from step 4 in its group and so adds a third
    // link instead of replacing one.
    auto rack = resetWindPatches();

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        const auto& s = steps[i];
        SCOPED_TRACE ("step " + std::to_string (i));
        EXPECT_EQ (setMorphLink (rack, s.wind, s.module, s.param, s.group, s.range), s.changes);
        EXPECT_EQ (rack.morphLinks.size(), s.linkCount);

        // Holds after every step, refused ones included: a stored link has a valid group and a
        // finite range whose size is above 0.005 and at most 1.
        for (const auto& l : rack.morphLinks)
        {
            EXPECT_GE (l.group, 0);
            EXPECT_LT (l.group, numMorphGroups);
            EXPECT_GT (std::abs (l.range), 0.005f);
            EXPECT_LE (std::abs (l.range), 1.0f);
        }
    }

    ASSERT_EQ (rack.morphLinks.size(), 1u);
    // Step 3 moved this link behind the one on wind 1, step 4 set it to 0.7, and the last step
    // removed the other, leaving it at index 0.
    EXPECT_EQ (rack.morphLinks[0], (MorphLink { 0, 3, 2, 0, 0.7f }));
}

} // namespace
} // namespace vyra::tessarin
