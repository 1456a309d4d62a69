// The "RACK" tree: what the writer stores, that a valid rack comes back unchanged (through the tree,
// its XML text and its binary form), and that any stored tree, however broken, reads as a rack that
// keeps every rack invariant and then itself round-trips unchanged.

#include "rackmodel/FloorPlaces.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/RackTree.h"
#include "rackmodel/StartingPatch.h"

#include "RackPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <tuple>

namespace vyra::tessarin
{
namespace
{

/** Every invariant a rack in memory must keep, whatever it was read from. */
void expectValidRack (const Rack& rack)
{
    // Range checks here use EXPECT, so one run can report several broken rules, with the traces
    // naming the wind and module. ASSERT is kept for conditions that later lines rely on, a module
    // pointer about to be dereferenced or a wind about to be used as an index. It leaves this
    // helper, not the test that called it.
    for (int wind = 0; wind < numWinds; ++wind)
    {
        SCOPED_TRACE ("wind " + std::to_string (wind));
        const auto& patch = rack.patches[(size_t) wind];

        EXPECT_LE (patch.modules.size(), (size_t) maxModulesPerPatch);
        // The counter starts at 1 and may go one past the largest id. That top value means that
        // the counter is spent, not that an id of that size may exist.
        EXPECT_GE (patch.nextId, 1);
        EXPECT_LE (patch.nextId, maxModuleId + 1);

        // Both sets are made anew for each wind, so ids and roles must be unique within a patch,
        // while two winds may use the same ones.
        std::set<int> ids, roles;

        for (const auto& m : patch.modules)
        {
            SCOPED_TRACE ("module " + std::to_string (m.id));
            EXPECT_GT (m.id, 0);
            // The counter must be above every id in the patch, or the next module made from it
            // could take an id that cables and morph links already refer to. With ids 7 and 2, for
            // instance, it must be at least 8.
            EXPECT_LT (m.id, patch.nextId);
            EXPECT_TRUE (ids.insert (m.id).second);
            EXPECT_GE (m.type, 0);
            EXPECT_LT (m.type, ModuleType::count);
            // Written as two comparisons that must both hold, so a NaN fails too: every ordered
            // comparison with NaN is false. Asking whether the value is outside the range would
            // let NaN through. The knob, cable amount and morph range checks below have the same
            // form.
            EXPECT_TRUE (m.x >= 0.0f && m.x <= maxGridPosition) << m.x;
            EXPECT_TRUE (m.y >= 0.0f && m.y <= maxGridPosition) << m.y;

            EXPECT_GE (m.role, -1);
            EXPECT_LT (m.role, ModuleRole::count);

            // Only real roles go into the set. The value -1 means no role, and any number of
            // modules may have it.
            if (m.role >= 0)
            {
                EXPECT_TRUE (roles.insert (m.role).second);
            }

            const auto& spec = moduleCatalogue (m.type);

            for (int k = 0; k < numModuleParams; ++k)
            {
                const auto v = m.values[(size_t) k];

                // The values array has the same length for every type, but a type uses only its
                // first paramCount entries. The rest must be zero: the stored text holds just the
                // knobs of the type, so a leftover value there would be lost on writing and the
                // rack would not compare equal after reading.
                if (k < spec.paramCount)
                {
                    EXPECT_TRUE (v >= spec.params[(size_t) k].minimum && v <= spec.params[(size_t) k].maximum) << k << ": " << v;
                }
                else
                {
                    EXPECT_EQ (v, 0.0f);
                }
            }
        }

        // Keys are module and port at both ends. Amount and muted are not part of the key, so two
        // ordinary cables between the same ports count as twins even when those differ.
        std::set<std::tuple<int, int, int, int>> ordinary;

        for (const auto& c : patch.cables)
        {
            EXPECT_TRUE (c.amount >= -maxCableAmount && c.amount <= maxCableAmount) << c.amount;
            // A stored front below zero is brought to exactly -1 on reading, so -7 in memory would
            // mean that this step was missed.
            EXPECT_GE (c.front, -1);
            // Both ends must exist for dashed cables as well, so this comes before the split on
            // front. The port checks below dereference both pointers, hence the ASSERTs.
            const auto* from = patch.findModule (c.fromModule);
            const auto* to = patch.findModule (c.toModule);
            ASSERT_NE (from, nullptr);
            ASSERT_NE (to, nullptr);

            // Cables with a front of 0 or more are the dashed ones. Their ports are kept as stored
            // and equal ones may repeat, so port ranges and uniqueness are required of ordinary
            // cables alone.
            if (c.front < 0)
            {
                EXPECT_GE (c.fromPort, 0);
                EXPECT_LT (c.fromPort, moduleCatalogue (from->type).outputCount);
                EXPECT_GE (c.toPort, 0);
                EXPECT_LT (c.toPort, moduleCatalogue (to->type).inputCount);
                EXPECT_TRUE (ordinary.insert ({ c.fromModule, c.fromPort, c.toModule, c.toPort }).second);
            }
        }
    }

    // One set serves the whole rack, since links are stored beside the patches and carry their
    // wind themselves. The range is left out of the key: two links for the same knob and group are
    // twins even with different ranges, while the same knob in groups 0 and 7 makes two valid
    // links.
    std::set<std::tuple<int, int, int, int>> links;

    for (const auto& l : rack.morphLinks)
    {
        ASSERT_GE (l.wind, 0);
        ASSERT_LT (l.wind, numWinds);
        EXPECT_NE (rack.patches[(size_t) l.wind].findModule (l.module), nullptr);
        EXPECT_GE (l.param, 0);
        EXPECT_LT (l.param, numModuleParams);
        EXPECT_GE (l.group, 0);
        EXPECT_LT (l.group, numMorphGroups);
        // A range of zero is refused along with those outside -1 to 1, and the reader drops a link
        // that has it.
        EXPECT_TRUE (l.range >= -1.0f && l.range <= 1.0f && l.range != 0.0f) << l.range;
        EXPECT_TRUE (links.insert ({ l.wind, l.module, l.param, l.group }).second);
    }
}

// Compares the id counters by themselves, so a counter lost on the way is reported with its wind
// whatever the equality of Rack covers. The round-trip tests call it next to that comparison.
void expectSameNextIds (const Rack& a, const Rack& b)
{
    for (int wind = 0; wind < numWinds; ++wind)
        EXPECT_EQ (a.patches[(size_t) wind].nextId, b.patches[(size_t) wind].nextId) << "wind " << wind;
}

juce::ValueTree viaXml (const juce::ValueTree& tree)
{
    // XML has nothing but text, so each number in the tree comes back as a string property. This
    // route therefore tests that the reader parses text as well as it takes numbers. Text that is
    // not XML gives an invalid tree.
    const auto text = tree.toXmlString();
    return juce::ValueTree::fromXml (text);
}

juce::ValueTree viaStream (const juce::ValueTree& tree)
{
    // The binary form keeps the type of each property, so ints and doubles come back as such,
    // unlike on the XML route. The size must be passed along because the data is raw bytes without
    // a terminator.
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return juce::ValueTree::readFromData (out.getData(), out.getDataSize());
}

Rack readXml (const std::string& xml)
{
    return readRackTree (juce::ValueTree::fromXml (juce::String (xml)));
}

/** A rack that keeps the invariants and uses much of what a rack can hold. */
Rack variedRack()
{
    // The starting rack gives each wind nine modules with ids 1 to 9 and twelve cables, the first
    // seven ordinary and the last five dashed. The indices and ids below depend on that layout.
    auto rack = resetWindPatches();

    auto& north = rack.patches[0];
    // The path has letters outside ASCII, one typed directly and one given as UTF-8 bytes, so that
    // an encoding error on the XML or binary route shows up as a changed name.
    north.sample = juce::String (juce::CharPointer_UTF8 ("/home/me/Música/Glass Bowl \xc3\xb1.wav"));
    // Eight values for the eight knobs of an OSC; the four entries left over in the array become
    // zero, as the invariants demand. Each number fits in six decimals, the precision of the
    // stored text.
    north.findModule (3)->values = { 3, 5, -12.5f, 33.25f, 0.125f, 1, 0.75f, 0.5f };
    north.findModule (6)->x = 4.5f;
    north.findModule (6)->y = 0.1f;
    north.cables[2].amount = -0.3f;
    north.cables[5].muted = true;
    // Index 8 is one of the dashed cables, and 0 is the smallest front that still counts as
    // dashed. A reader or writer that tested for greater than zero would turn it into an ordinary
    // cable.
    north.cables[8].front = 0;
    north.cables[9].front = 7; // kept as stored; never sounds
    // The counter stands at 10 here, so the new module gets id 10, which the two cables and the
    // last morph link below refer to. Its knob at index 8 goes past the eight knobs of an OSC, so
    // a longer value list is covered too.
    north.modules.push_back (newModule (north, ModuleType::steps, 0, 2, ModuleRole::none));
    north.modules.back().values[8] = 5;
    // The two new cables carry the largest and the smallest amount allowed, 4 and -4. The second
    // also runs from module 10 back into itself, which is valid.
    north.cables.push_back ({ 10, 0, 3, 3, 4.0f, false, -1 });
    north.cables.push_back ({ 10, 0, 10, 0, -4.0f, true, -1 });
    // Set after newModule, which takes its id from this counter. Setting it earlier would give the
    // new module another id and leave the cables pointing at nothing.
    north.nextId = 25; // larger than any id: kept

    rack.patches[1] = Patch {}; // a wind without modules
    // With no module to derive it from, the value 12 can only survive if the counter itself is
    // stored.
    rack.patches[1].nextId = 12;

    auto& east = rack.patches[2];
    // Index 3 is the module with id 4. Cable 2 has to go with it, because a cable whose end is
    // missing breaks the invariants and would be dropped on reading.
    east.modules.erase (east.modules.begin() + 3); // NOISE gone; its cable too
    east.cables.erase (east.cables.begin() + 2);
    east.findModule (7)->role = ModuleRole::none;
    east.sample = "C:\\Sounds\\Bell.aiff";

    auto& west = rack.patches[3];
    west = Patch {};

    // Fills the patch to its limit, eight modules to a row: i = 31 lands at x 7, y 3. Types are
    // taken in turn, and the first modules get one role each, so no role repeats. Ids run from 1
    // to 32, which makes 32 the last module for the cable and the morph link below.
    for (int i = 0; i < maxModulesPerPatch; ++i)
        west.modules.push_back (newModule (west, i % ModuleType::count, (float) (i % 8), (float) (i / 8), i < ModuleRole::count ? i : -1));

    west.cables.push_back ({ 1, 0, 32, 1, 0.5f, false, -1 });

    // The fields are wind, module, param, group and range. The first two links share a knob but
    // not a group, so both must stay. Others use the ends of what is allowed: ranges -1 and 1,
    // group 7 and param 11, the last of twelve.
    rack.morphLinks = {
        { 0, 3, 2, 0, 0.5f },
        { 0, 3, 2, 7, -1.0f },
        { 2, 6, 1, 3, 0.01f },
        { 3, 32, 11, 5, 1.0f },
        { 0, 10, 9, 1, -0.2f },
    };

    return rack;
}

//==============================================================================
TEST (RackTree, WriterFormatOfTheStartingRack)
{
    // Pins the stored format itself. A writer and a reader changed together would still pass the
    // round-trip tests while trees saved earlier stopped loading, so names, order and number types
    // are spelled out here.
    const auto tree = writeRackTree (resetWindPatches());

    EXPECT_EQ (tree.getType().toString(), "RACK");
    EXPECT_EQ (tree.getNumProperties(), 1);
    EXPECT_TRUE (tree.getProperty ("version").isInt());
    EXPECT_EQ ((int) tree.getProperty ("version"), 1);
    // Four patches and nothing else, since the starting rack has no morph links. ASSERT guards the
    // loop below, which fetches children by index.
    ASSERT_EQ (tree.getNumChildren(), 4);

    for (int wind = 0; wind < 4; ++wind)
    {
        SCOPED_TRACE ("wind " + std::to_string (wind));
        const auto patch = tree.getChild (wind);
        EXPECT_EQ (patch.getType().toString(), "PATCH");
        ASSERT_EQ (patch.getNumProperties(), 3);
        EXPECT_EQ (patch.getPropertyName (0).toString(), "layer");
        EXPECT_EQ (patch.getPropertyName (1).toString(), "next");
        EXPECT_EQ (patch.getPropertyName (2).toString(), "sample");
        EXPECT_EQ ((int) patch.getProperty ("layer"), wind);
        // Nine modules with ids 1 to 9 make 10 the next one.
        EXPECT_EQ ((int) patch.getProperty ("next"), 10);
        EXPECT_EQ (patch.getProperty ("sample").toString(), "");
        // Nine modules first, then twelve cables. The fixed child indices used below rest on this
        // order.
        ASSERT_EQ (patch.getNumChildren(), 21);

        for (int i = 0; i < 9; ++i)
        {
            const auto m = patch.getChild (i);
            EXPECT_EQ (m.getType().toString(), "M");
            ASSERT_EQ (m.getNumProperties(), 6);
            const char* names[] = { "id", "type", "x", "y", "role", "p" };

            for (int k = 0; k < 6; ++k)
                EXPECT_EQ (m.getPropertyName (k).toString(), names[k]);

            // Positions are stored as doubles because they may have fractions, ids as ints. XML
            // would hide the difference, so it is checked on the tree in memory.
            EXPECT_TRUE (m.getProperty ("x").isDouble());
            EXPECT_TRUE (m.getProperty ("id").isInt());
        }

        // The text has one token per knob of the type, so it is empty for a KEYBOARD, eight tokens
        // long for an OSC and seven for a FILTER, each with six decimals.
        EXPECT_EQ (patch.getChild (0).getProperty ("p").toString(), ""); // KEYBOARD
        EXPECT_EQ (patch.getChild (2).getProperty ("p").toString(),      // OSC
                   "0.000000 0.000000 0.000000 0.000000 0.500000 0.000000 0.000000 0.800000");
        EXPECT_EQ (patch.getChild (5).getProperty ("p").toString(), // FILTER
                   "1.000000 2400.000000 0.200000 0.000000 0.300000 0.500000 0.200000");

        for (int i = 9; i < 21; ++i)
        {
            const auto c = patch.getChild (i);
            EXPECT_EQ (c.getType().toString(), "C");
            // This flag is left out unless the cable is muted, and an absent flag reads as not
            // muted.
            EXPECT_FALSE (c.hasProperty ("muted"));
            EXPECT_EQ (c.getPropertyName (0).toString(), "a");
            EXPECT_EQ (c.getPropertyName (4).toString(), "amount");

            // Children 9 to 15 are the seven ordinary cables, which store no front at all.
            // Children 16 to 20 are the dashed ones with one property more, their fronts running
            // from 1 to 5: child 16 gives 16 - 15 = 1.
            if (i < 16)
            {
                EXPECT_EQ (c.getNumProperties(), 5);
            }
            else
            {
                EXPECT_EQ (c.getNumProperties(), 6);
                EXPECT_EQ ((int) c.getProperty ("front"), i - 15);
            }
        }
    }

    // The second half stores what the starting rack lacks: a muted cable, a knob outside its range
    // and a morph link. Child 9 is the first cable and child 7 the module with id 8.
    auto rack = resetWindPatches();
    rack.patches[0].cables[0].muted = true;
    rack.patches[0].findModule (8)->values[0] = -1.0f; // written as stored, whatever the range
    rack.morphLinks.push_back ({ 2, 3, 4, 5, -0.5f });
    const auto changed = writeRackTree (rack);
    EXPECT_TRUE ((bool) changed.getChild (0).getChild (9).getProperty ("muted"));
    EXPECT_EQ (changed.getChild (0).getChild (7).getProperty ("p").toString(), "-1.000000 0.000000");

    // Morph links come after the four patches as children of the rack, so the first one is child
    // 4.
    const auto morph = changed.getChild (4);
    EXPECT_EQ (morph.getType().toString(), "MORPH");
    const char* names[] = { "layer", "module", "param", "group", "range" };

    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (morph.getPropertyName (k).toString(), names[k]);

    EXPECT_EQ ((int) morph.getProperty ("group"), 5);
    // Exact comparison works because -0.5 has the same value as a float and as a double.
    EXPECT_EQ ((double) morph.getProperty ("range"), -0.5);
}

TEST (RackTree, ValidRacksRoundTripUnchanged)
{
    // The last rack is the bare default, with no modules in any wind. It must come back empty and
    // not be taken for a missing rack, which would read as the starting one.
    const Rack racks[] = { resetWindPatches(), variedRack(), Rack {} };

    for (const auto& source : racks)
    {
        // The source is checked first. The reader repairs what breaks an invariant, so a faulty
        // sample would come back changed and look like an error in the reader.
        expectValidRack (source);
        const auto tree = writeRackTree (source);

        // The same rack goes through three routes: the tree as written, with its numbers still
        // typed, the tree from XML, with text properties, and the tree from binary data.
        for (const auto& stored : { tree, viaXml (tree), viaStream (tree) })
        {
            const auto read = readRackTree (stored);
            EXPECT_EQ (read, source);
            expectSameNextIds (read, source);
        }
    }
}

TEST (RackTree, KnobValuesKeepSixDecimals)
{
    auto rack = resetWindPatches();
    // This is below half of the last stored decimal, so it is written as 0.000000 and reads as 0.
    // The default of this knob is 0.5, so the check also shows that a stored zero is not taken for
    // a missing value.
    rack.patches[0].findModule (3)->values[4] = 0.0000001f;
    rack.patches[0].findModule (3)->values[5] = 0.123456f;

    const auto read = readRackTree (writeRackTree (rack));
    // Exact equality is meant: 0.123456 has six decimals, so its text parses back to the very same
    // float.
    EXPECT_EQ (read.patches[0].findModule (3)->values[4], 0.0f);
    EXPECT_EQ (read.patches[0].findModule (3)->values[5], 0.123456f);
}

//==============================================================================
struct TreeCase
{
    // Label for the trace, so a failure names its case.
    const char* what;
    std::string xml;
    // Holds what is particular to the case. The general invariants are checked for each case
    // before this runs.
    std::function<void (const Rack&)> check;
};

std::string moduleXml (int id, int type, const std::string& more = {})
{
    // Attributes in the last argument are inserted as they are, without escaping. When they give
    // no position, the module reads as standing at 0, 0; several modules may share that place, so
    // most cases can leave positions out.
    return "<M id=\"" + std::to_string (id) + "\" type=\"" + std::to_string (type) + "\" " + more + "/>";
}

std::string patchXml (int layer, const std::string& children, const std::string& more = {})
{
    // The last argument goes into the opening tag; the cases use it for the stored counter.
    return "<PATCH layer=\"" + std::to_string (layer) + "\" " + more + ">" + children + "</PATCH>";
}

std::string rackXml (const std::string& children) { return "<RACK version=\"1\">" + children + "</RACK>"; }

/** Two modules, an OSC (id 1) and an OUT (id 2), in wind 0. */
std::string twoModules() { return moduleXml (1, ModuleType::osc) + moduleXml (2, ModuleType::out); }

// Uses at(), which throws when a module is missing, so a dropped module fails the test instead of
// being read past the end of the list.
const RackModule& module (const Rack& r, int wind, size_t index) { return r.patches[(size_t) wind].modules.at (index); }

const std::vector<TreeCase>& malformedTrees()
{
    // A tree that says nothing usable about a wind leaves that wind as it starts. With no usable
    // patch and no link at all, the result is the whole starting rack.
    const auto starting = [] (const Rack& r) { EXPECT_EQ (r, resetWindPatches()); };
    const auto osc = [] (const std::string& p) { return rackXml (patchXml (0, moduleXml (1, ModuleType::osc, "p=\"" + p + "\""))); };
    const auto oscValues = [] (const Rack& r) { return module (r, 0, 0).values; };
    // The cable joins an OSC with id 1 and an OUT with id 2. Attributes left out read as port 0,
    // amount 1, not muted and ordinary, so a case needs to spell out only what it tests.
    const auto cable = [] (const std::string& attrs) { return rackXml (patchXml (0, twoModules() + "<C " + attrs + "/>")); };
    const auto morphs = [] (std::initializer_list<std::string> links) {
        std::string children = patchXml (0, twoModules());
        for (const auto& attrs : links)
            children += "<MORPH " + attrs + "/>";
        return rackXml (children);
    };
    // One module more than a patch may hold, with ids 1 to 33, so the id of the last one kept
    // tells where reading stopped.
    const auto modules33 = [] {
        std::string children;
        for (int i = 1; i <= 33; ++i)
            children += moduleXml (i, ModuleType::vca);
        return rackXml (patchXml (2, children));
    }();
    const auto big = std::to_string (maxModuleId);
    // Widened before adding one, so the sum is formed in the larger type.
    const auto past = std::to_string ((long long) maxModuleId + 1);
    // The same eight values that the writer test expects for an OSC, with the remaining four
    // entries zero. The checks that use this array copy it into their lambdas, because the static
    // list of cases outlives the locals of this function.
    const std::array<float, 12> oscDefaults { 0, 0, 0, 0, 0.5f, 0, 0, 0.8f };

    // clang-format off
    static const std::vector<TreeCase> cases {
        // The tree itself
        { "not xml at all", "", starting },
        { "another root type", "<PATCH layer=\"0\"/>", starting },
        { "a rack without children", "<RACK/>", starting },
        { "children of unknown types", rackXml ("<M id=\"1\" type=\"0\"/><C a=\"1\" b=\"2\"/><FOO/>"), starting },
        { "a morph link inside a patch is not read", rackXml (patchXml (0, twoModules() + "<MORPH layer=\"0\" module=\"1\" range=\"0.5\"/>")),
          [] (const Rack& r) { EXPECT_TRUE (r.morphLinks.empty()); } },

        // Patches
        { "patch for a fifth wind", rackXml (patchXml (4, "")), starting },
        { "patch without a layer", rackXml ("<PATCH/>"), starting },
        { "patch with a negative layer", rackXml (patchXml (-1, "")), starting },
        { "patch layer that is no number", rackXml ("<PATCH layer=\"north\"/>"),
          [] (const Rack& r) { EXPECT_TRUE (r.patches[0].modules.empty()); EXPECT_EQ (r.patches[1], makeDefaultPatch()); } },
        { "patch layer huge", rackXml ("<PATCH layer=\"4294967296\"/>"), starting },
        { "empty patch for wind 1", rackXml (patchXml (1, "")),
          [] (const Rack& r)
          {
              // A patch that is present but empty clears its wind, while winds with no patch in
              // the tree keep their default. The two must not be confused, or a wind emptied on
              // purpose would fill up again on loading.
              EXPECT_TRUE (r.patches[1].modules.empty());
              EXPECT_TRUE (r.patches[1].cables.empty());
              EXPECT_EQ (r.patches[1].nextId, 1);
              EXPECT_EQ (r.patches[0], makeDefaultPatch());
              EXPECT_EQ (r.patches[3], makeDefaultPatch());
          } },
        { "a later patch for the same wind wins", rackXml (patchXml (0, moduleXml (1, ModuleType::osc)) + patchXml (0, moduleXml (4, ModuleType::noise))),
          [] (const Rack& r) { ASSERT_EQ (r.patches[0].modules.size(), 1u); EXPECT_EQ (module (r, 0, 0).type, ModuleType::noise); } },
        { "a patch nested in a patch is ignored", rackXml (patchXml (0, patchXml (1, ""))),
          [] (const Rack& r) { EXPECT_TRUE (r.patches[0].modules.empty()); EXPECT_EQ (r.patches[1], makeDefaultPatch()); } },

        // Modules
        { "33 modules: the first 32 are taken", modules33,
          [] (const Rack& r) { EXPECT_EQ (r.patches[2].modules.size(), 32u); EXPECT_EQ (r.patches[2].modules.back().id, 32); EXPECT_EQ (r.patches[2].nextId, 33); } },
        { "type 33, type -1, missing type", rackXml (patchXml (0, moduleXml (1, 33) + moduleXml (2, -1) + "<M id=\"3\"/>" + moduleXml (4, 5))),
          [] (const Rack& r) { ASSERT_EQ (r.patches[0].modules.size(), 1u); EXPECT_EQ (module (r, 0, 0).id, 4); } },
        { "id 0, negative, missing, no number", rackXml (patchXml (0, moduleXml (0, 1) + moduleXml (-3, 1) + "<M type=\"1\"/><M id=\"abc\" type=\"1\"/>")),
          [] (const Rack& r) { EXPECT_TRUE (r.patches[0].modules.empty()); EXPECT_EQ (r.patches[0].nextId, 1); } },
        { "a second module with a taken id", rackXml (patchXml (0, moduleXml (5, 1) + moduleXml (5, 2))),
          [] (const Rack& r) { ASSERT_EQ (r.patches[0].modules.size(), 1u); EXPECT_EQ (module (r, 0, 0).type, 1); } },
        { "ids past the limit are dropped, the last id that fits is kept",
          rackXml (patchXml (0, "<M id=\"" + big + "\" type=\"1\"/><M id=\"" + past + "\" type=\"2\"/><M id=\"99999999999\" type=\"3\"/>"
                                 "<M id=\"4294967297\" type=\"4\"/><M id=\"1e300\" type=\"5\"/>")),
          [] (const Rack& r)
          {
              // One of five modules stays. The id 4294967297 is 2 to the power 32 plus 1: cut down
              // to 32 bits it would become 1 and look valid, so the range has to be checked before
              // narrowing.
              ASSERT_EQ (r.patches[0].modules.size(), 1u);
              EXPECT_EQ (module (r, 0, 0).id, maxModuleId);
              EXPECT_EQ (r.patches[0].nextId, maxModuleId + 1);
          } },
        { "fractional id and type are truncated", rackXml (patchXml (0, "<M id=\"3.9\" type=\"14.7\"/>")),
          [] (const Rack& r) { EXPECT_EQ (module (r, 0, 0).id, 3); EXPECT_EQ (module (r, 0, 0).type, 14); } },
        { "roles: a second FILTER, 9, -2, huge", rackXml (patchXml (0, moduleXml (1, 14, "role=\"3\"") + moduleXml (2, 14, "role=\"3\"")
                                                                    + moduleXml (3, 1, "role=\"9\"") + moduleXml (4, 1, "role=\"-2\"")
                                                                    + moduleXml (5, 1, "role=\"8589934594\""))),
          [] (const Rack& r)
          {
              // The first module to claim role 3 keeps it; the others lose their role but stay in
              // the patch. The last one, 8589934594, would wrap to 2 in 32 bits and pass for a
              // real role.
              EXPECT_EQ (module (r, 0, 0).role, 3);
              for (size_t i = 1; i < 5; ++i)
                  EXPECT_EQ (module (r, 0, i).role, -1);
          } },
        { "positions clamped, then off the floor put on the free place nearest", rackXml (patchXml (0, moduleXml (1, 1, "x=\"-2\" y=\"57\"") + moduleXml (2, 1, "x=\"1e300\" y=\"-1e300\""))),
          [] (const Rack& r)
          {
              // The floor is eight places wide and four deep. The first module ends up at the left
              // edge in the bottom row, x 0 and y 3, the second in the right-hand corner of the
              // top row, x 7 and y 0.
              EXPECT_EQ (module (r, 0, 0).x, 0.0f); EXPECT_EQ (module (r, 0, 0).y, 3.0f);
              EXPECT_EQ (module (r, 0, 1).x, 7.0f); EXPECT_EQ (module (r, 0, 1).y, 0.0f);
          } },
        { "positions that are not finite read as absent", rackXml (patchXml (0, moduleXml (1, 1, "x=\"nan\" y=\"inf\"") + moduleXml (2, 1, "x=\"-inf\" y=\"1e999\"")
                                                                              + moduleXml (3, 1, "x=\"NaN\" y=\"left\""))),
          [] (const Rack& r)
          {
              // An infinite position counts as missing and gives 0. It is not clamped to the edge,
              // which is what happens to a huge but finite one such as 1e300 in the case above.
              for (size_t i = 0; i < 3; ++i)
              {
                  EXPECT_EQ (module (r, 0, i).x, 0.0f);
                  EXPECT_EQ (module (r, 0, i).y, 0.0f);
              }
          } },

        // Knob values
        { "two knob values: MODE 2, WAVE clamped to 7", osc ("2 9"),
          [=] (const Rack& r) { auto e = oscDefaults; e[0] = 2; e[1] = 7; EXPECT_EQ (oscValues (r), e); } },
        { "a token that is no number reads 0", osc ("2 x"),
          [=] (const Rack& r) { auto e = oscDefaults; e[0] = 2; e[1] = 0; EXPECT_EQ (oscValues (r), e); } },
        { "tokens that are not finite keep the defaults", osc ("nan inf -inf 1e999 NAN"),
          [=] (const Rack& r) { EXPECT_EQ (oscValues (r), oscDefaults); } },
        { "huge values are clamped", osc ("1e30 -1e300 1e30 -1e30"),
          [=] (const Rack& r) { auto e = oscDefaults; e[0] = 3; e[1] = 0; e[2] = 36; e[3] = -100; EXPECT_EQ (oscValues (r), e); } },
        { "no values", osc (""), [=] (const Rack& r) { EXPECT_EQ (oscValues (r), oscDefaults); } },
        { "two spaces make an empty token", osc ("1  1"),
          [=] (const Rack& r) { auto e = oscDefaults; e[0] = 1; e[1] = 0; e[2] = 1; EXPECT_EQ (oscValues (r), e); } },
        { "tokens past the knob count are ignored", rackXml (patchXml (0, moduleXml (1, ModuleType::vca, "p=\"2 1 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5\""))),
          [] (const Rack& r) { EXPECT_EQ (module (r, 0, 0).values, (std::array<float, 12> { 2, 1 })); } },
        { "values of a type without knobs", rackXml (patchXml (0, moduleXml (1, ModuleType::keyboard, "p=\"1 2 3\""))),
          [] (const Rack& r) { EXPECT_EQ (module (r, 0, 0).values, (std::array<float, 12> {})); } },

        // Cables
        { "amount 9 reads 4", cable ("a=\"1\" b=\"2\" amount=\"9\""), [] (const Rack& r) { EXPECT_EQ (r.patches[0].cables.at (0).amount, 4.0f); } },
        { "no amount reads 1", cable ("a=\"1\" b=\"2\""), [] (const Rack& r) { EXPECT_EQ (r.patches[0].cables.at (0).amount, 1.0f); } },
        { "amount that is not a number reads 1", cable ("a=\"1\" b=\"2\" amount=\"nan\""), [] (const Rack& r) { EXPECT_EQ (r.patches[0].cables.at (0).amount, 1.0f); } },
        { "amount huge and negative", cable ("a=\"1\" b=\"2\" amount=\"-1e300\""), [] (const Rack& r) { EXPECT_EQ (r.patches[0].cables.at (0).amount, -4.0f); } },
        { "ordinary cable from OUT is dropped", cable ("a=\"2\" b=\"1\""), [] (const Rack& r) { EXPECT_TRUE (r.patches[0].cables.empty()); } },
        { "the same cable dashed stays", cable ("a=\"2\" b=\"1\" front=\"2\""), [] (const Rack& r) { EXPECT_EQ (r.patches[0].cables.size(), 1u); } },
        { "ports out of range", rackXml (patchXml (0, twoModules() + "<C a=\"1\" ap=\"1\" b=\"2\"/><C a=\"1\" b=\"2\" bp=\"3\"/><C a=\"1\" ap=\"-1\" b=\"2\"/>"
                                                   "<C a=\"1\" b=\"2\" bp=\"4294967296\"/><C a=\"1\" b=\"2\" bp=\"-4294967295\"/>")),
          [] (const Rack& r) { EXPECT_TRUE (r.patches[0].cables.empty()); } },
        { "cables to missing modules", rackXml (patchXml (0, twoModules() + "<C a=\"1\" b=\"7\"/><C a=\"7\" b=\"2\"/><C a=\"1\" b=\"7\" front=\"1\"/><C b=\"2\"/>")),
          [] (const Rack& r) { EXPECT_TRUE (r.patches[0].cables.empty()); } },
        { "two equal ordinary cables give one, two equal dashed give two",
          rackXml (patchXml (0, twoModules() + "<C a=\"1\" b=\"2\"/><C a=\"1\" b=\"2\" muted=\"1\"/><C a=\"1\" b=\"2\" front=\"3\"/><C a=\"1\" b=\"2\" front=\"3\"/>")),
          [] (const Rack& r) { ASSERT_EQ (r.patches[0].cables.size(), 3u); EXPECT_FALSE (r.patches[0].cables[0].muted); } },
        { "a cable before the modules it joins", rackXml (patchXml (0, "<C a=\"1\" b=\"2\" bp=\"2\"/>" + twoModules())),
          [] (const Rack& r) { EXPECT_EQ (r.patches[0].cables.size(), 1u); } },
        { "negative front is an ordinary cable", cable ("a=\"1\" b=\"2\" front=\"-7\""),
          [] (const Rack& r) { EXPECT_EQ (r.patches[0].cables.at (0).front, -1); } },
        { "front past 5 and huge stay as read", rackXml (patchXml (0, twoModules() + "<C a=\"2\" ap=\"9\" b=\"1\" front=\"7\"/><C a=\"1\" b=\"2\" front=\"99999999999\"/>")),
          [] (const Rack& r)
          {
              // Both cables stay because they are dashed: the first leaves an OUT from port 9,
              // which an ordinary cable could not do. The second front is too large for an int and
              // stops at the largest one; wrapping could have made it negative and so turned the
              // cable into an ordinary one.
              ASSERT_EQ (r.patches[0].cables.size(), 2u);
              EXPECT_EQ (r.patches[0].cables[0].front, 7);
              EXPECT_EQ (r.patches[0].cables[1].front, std::numeric_limits<int32_t>::max());
          } },
        { "muted written in other ways", rackXml (patchXml (0, twoModules() + "<C a=\"1\" b=\"2\" muted=\"true\"/><C a=\"1\" b=\"2\" bp=\"1\" muted=\"0\"/>"
                                                                  "<C a=\"1\" b=\"2\" bp=\"2\" muted=\"maybe\"/>")),
          [] (const Rack& r)
          {
              // The three cables end at different ports, 0, 1 and 2, so none is dropped as a twin.
              // Text that is neither a number nor true reads as not muted.
              ASSERT_EQ (r.patches[0].cables.size(), 3u);
              EXPECT_TRUE (r.patches[0].cables[0].muted);
              EXPECT_FALSE (r.patches[0].cables[1].muted);
              EXPECT_FALSE (r.patches[0].cables[2].muted);
          } },

        // nextId
        { "next below the ids", rackXml (patchXml (0, moduleXml (7, 1) + moduleXml (2, 1), "next=\"3\"")),
          [] (const Rack& r) { EXPECT_EQ (r.patches[0].nextId, 8); } },
        { "next above the ids is kept", rackXml (patchXml (0, moduleXml (7, 1), "next=\"300\"")),
          [] (const Rack& r) { EXPECT_EQ (r.patches[0].nextId, 300); } },
        { "next negative, not a number, not finite", rackXml (patchXml (0, moduleXml (7, 1), "next=\"-5\"") + patchXml (1, "", "next=\"nan\"")
                                                               + patchXml (2, "", "next=\"zero\"") + patchXml (3, moduleXml (4, 1), "next=\"-inf\"")),
          [] (const Rack& r)
          {
              // The counter becomes the larger of the stored value and the highest id plus one,
              // and at least 1. Id 7 with a stored -5 gives 8, an empty patch with an unusable
              // value gives 1, and id 4 with minus infinity gives 5.
              EXPECT_EQ (r.patches[0].nextId, 8);
              EXPECT_EQ (r.patches[1].nextId, 1);
              EXPECT_EQ (r.patches[2].nextId, 1);
              EXPECT_EQ (r.patches[3].nextId, 5);
          } },
        { "next huge is bounded", rackXml (patchXml (0, "", "next=\"99999999999\"") + patchXml (1, "", "next=\"2147483647\"") + patchXml (2, "", "next=\"" + past + "\"")),
          [] (const Rack& r)
          {
              // The third value is the bound itself and is kept; the two larger ones are brought
              // down to it.
              for (int wind = 0; wind < 3; ++wind)
                  EXPECT_EQ (r.patches[(size_t) wind].nextId, maxModuleId + 1);
          } },

        // Morph links
        { "a morph link that is fine", morphs ({ "layer=\"0\" module=\"1\" param=\"2\" group=\"7\" range=\"-0.5\"" }),
          [] (const Rack& r) { ASSERT_EQ (r.morphLinks.size(), 1u); EXPECT_EQ (r.morphLinks[0], (MorphLink { 0, 1, 2, 7, -0.5f })); } },
        { "morph group out of range", morphs ({ "module=\"1\" group=\"8\" range=\"0.5\"", "module=\"1\" group=\"-1\" range=\"0.5\"",
                                                 "module=\"1\" group=\"4294967296\" range=\"0.5\"", "module=\"1\" group=\"1e10\" range=\"0.5\"" }),
          [] (const Rack& r) { EXPECT_TRUE (r.morphLinks.empty()); } },
        { "morph param, wind or module out of range", rackXml (patchXml (0, twoModules()) + "<MORPH module=\"1\" param=\"12\" range=\"0.5\"/>"
                                                               "<MORPH module=\"1\" param=\"-1\" range=\"0.5\"/><MORPH layer=\"4\" module=\"1\" range=\"0.5\"/>"
                                                               "<MORPH layer=\"-1\" module=\"1\" range=\"0.5\"/><MORPH module=\"3\" range=\"0.5\"/>"
                                                               "<MORPH layer=\"1\" module=\"10\" range=\"0.5\"/>"),
          [] (const Rack& r) { EXPECT_TRUE (r.morphLinks.empty()); } },
        { "morph range 0, missing or not a number", rackXml (patchXml (0, twoModules()) + "<MORPH module=\"1\" range=\"0\"/><MORPH module=\"1\"/>"
                                                             "<MORPH module=\"1\" range=\"nan\"/><MORPH module=\"1\" range=\"-inf\"/>"),
          [] (const Rack& r) { EXPECT_TRUE (r.morphLinks.empty()); } },
        { "morph range clamped, the first of two twins stays", rackXml (patchXml (0, twoModules()) + "<MORPH module=\"1\" range=\"-3\"/><MORPH module=\"1\" range=\"0.5\"/>"
                                                                        "<MORPH module=\"2\" range=\"1e300\"/>"),
          [] (const Rack& r)
          {
              // The first link is clamped from -3 to -1 and stays; the second has the same wind,
              // module, param and group and is dropped, although its range needed no clamping. The
              // attributes left out read as 0.
              ASSERT_EQ (r.morphLinks.size(), 2u);
              EXPECT_EQ (r.morphLinks[0], (MorphLink { 0, 1, 0, 0, -1.0f }));
              EXPECT_EQ (r.morphLinks[1], (MorphLink { 0, 2, 0, 0, 1.0f }));
          } },
        { "morph link to a module of an earlier patch that a later one replaced",
          rackXml (patchXml (0, twoModules()) + "<MORPH module=\"1\" range=\"0.5\"/>" + patchXml (0, moduleXml (5, 1))),
          [] (const Rack& r) { EXPECT_TRUE (r.morphLinks.empty()); } },
        { "morph link stored before the patches", rackXml ("<MORPH layer=\"1\" module=\"6\" param=\"1\" range=\"0.25\"/>" + patchXml (0, twoModules())),
          [] (const Rack& r) { ASSERT_EQ (r.morphLinks.size(), 1u); EXPECT_EQ (r.morphLinks[0].wind, 1); } },
    };
    // clang-format on

    return cases;
}

TEST (RackTree, MalformedTreesReadAsValidRacks)
{
    for (const auto& c : malformedTrees())
    {
        SCOPED_TRACE (c.what);
        // Empty text does not parse and gives an invalid tree, which the reader must accept like
        // any other input.
        const auto tree = juce::ValueTree::fromXml (juce::String (c.xml));
        const auto rack = readRackTree (tree);

        expectValidRack (rack);
        c.check (rack);

        // What was read is stable: equal to itself and unchanged by another write and read.
        EXPECT_EQ (rack, rack);
        // One read must finish the repair. If a second pass still changed something, a rack would
        // drift each time it was saved and loaded.
        const auto again = readRackTree (writeRackTree (rack));
        EXPECT_EQ (again, rack);
        expectSameNextIds (again, rack);
    }
}

TEST (RackTree, PropertiesOfOtherTypesInMemory)
{
    // XML carries text alone, so this test sets properties directly to reach what a tree in memory
    // can also hold: real NaN and infinity, arrays, objects, binary blocks and 64-bit integers.
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    auto tree = writeRackTree (resetWindPatches());
    // A ValueTree is a handle to shared data, so changes made through these variables show up in
    // the tree that is read below. A module with id n is child n - 1, and the cables start at
    // child 9.
    auto patch = tree.getChild (0);
    auto osc = patch.getChild (2);
    auto filter = patch.getChild (5);
    auto noise = patch.getChild (3);
    auto firstCable = patch.getChild (9);

    osc.setProperty ("x", nan, nullptr);
    osc.setProperty ("y", inf, nullptr);
    // As text this is the single token 2.5, so it sets the first knob and leaves the others at
    // their defaults.
    osc.setProperty ("p", 2.5, nullptr); // a number instead of text
    filter.setProperty ("x", juce::var (juce::Array<juce::var> { 1, 2 }), nullptr);
    filter.setProperty ("role", juce::var (juce::Array<juce::var> {}), nullptr);
    noise.setProperty ("id", juce::var (new juce::DynamicObject()), nullptr);
    // Minus infinity counts as no amount and gives the default 1, whereas a finite -1e300 is
    // clamped to -4.
    firstCable.setProperty ("amount", -inf, nullptr);
    firstCable.setProperty ("muted", juce::var (juce::MemoryBlock (4, true)), nullptr);
    // The low 32 bits of this number are all zero, so narrowing it before the range check would
    // lose it. It has to end at the upper bound instead.
    patch.setProperty ("next", (juce::int64) 1 << 40, nullptr);
    patch.setProperty ("sample", 5, nullptr);
    tree.getChild (1).setProperty ("next", nan, nullptr);

    // Everything about this link is valid except its range, so the range must be what gets it
    // dropped.
    juce::ValueTree link ("MORPH");
    link.setProperty ("module", 3, nullptr);
    link.setProperty ("range", nan, nullptr);
    tree.appendChild (link, nullptr);

    juce::ValueTree link2 ("MORPH");
    link2.setProperty ("module", 3, nullptr);
    // Narrowed to 32 bits this would be 0, a valid group, and the link would be kept. Its module
    // and range are fine, so the group alone decides.
    link2.setProperty ("group", (juce::int64) 1 << 35, nullptr);
    link2.setProperty ("range", 0.5, nullptr);
    tree.appendChild (link2, nullptr);

    const auto rack = readRackTree (tree);
    expectValidRack (rack);

    const auto& p = rack.patches[0];
    // One of nine modules is gone, and its cable with it. That cable comes after the first one, so
    // index 0 below is still the cable that was changed above.
    ASSERT_EQ (p.modules.size(), 8u); // NOISE's id is an object: dropped
    const auto& o = *p.findModule (3);
    EXPECT_EQ (o.x, 0.0f);
    EXPECT_EQ (o.y, 0.0f);
    EXPECT_EQ (o.values[0], 2.5f); // the one token
    EXPECT_EQ (p.findModule (6)->x, 0.0f);
    EXPECT_EQ (p.findModule (6)->role, ModuleRole::none);
    EXPECT_EQ (p.cables[0].amount, 1.0f);
    EXPECT_FALSE (p.cables[0].muted);
    EXPECT_EQ (p.nextId, maxModuleId + 1);
    EXPECT_EQ (p.sample, "5");
    // The unusable counter is worked out again from the ids, which run up to 9 in this wind.
    EXPECT_EQ (rack.patches[1].nextId, 10);
    EXPECT_TRUE (rack.morphLinks.empty());

    EXPECT_EQ (readRackTree (writeRackTree (rack)), rack);
}

TEST (RackTree, TheLastIdsStillReadBack)
{
    // A patch whose ids have reached the top: new modules still get ids that a later read keeps.
    const auto stored = rackXml (patchXml (0, moduleXml (maxModuleId, ModuleType::vca), "next=\"99999999999\""));
    // The stored counter is bounded to one past the largest id, so there is no fresh id left above
    // the module already there.
    auto rack = readXml (stored);
    ASSERT_EQ (rack.patches[0].nextId, maxModuleId + 1);

    auto& patch = rack.patches[0];

    // Each module is added before the next one is made, so that newModule finds its id taken. With
    // the counter spent, the ids come from the free ones at the bottom: 1, 2 and 3.
    for (int i = 0; i < 3; ++i)
        patch.modules.push_back (newModule (patch, ModuleType::noise, 0, 0, ModuleRole::none));

    // The counter stays at its top value and does not fall back to follow the small ids, since it
    // must remain above the largest one.
    EXPECT_EQ (patch.nextId, maxModuleId + 1);
    EXPECT_EQ (patch.modules[1].id, 1);
    EXPECT_EQ (patch.modules[3].id, 3);

    // Goes through XML because that is where the largest id has to survive as text.
    const auto again = readRackTree (viaXml (writeRackTree (rack)));
    EXPECT_EQ (again, rack);
    EXPECT_EQ (again.patches[0].modules.size(), 4u);
    expectValidRack (again);
}

//==============================================================================
// A later version's modules and modules stored off the floor: what is left out or moved is
// counted, and the text a load shows says so.
TEST (RackTree, WhatIsLeftOutOrMovedIsCountedAndTold)
{
    // Whole-number positions only; the case that needs a fraction writes its attributes out.
    const auto at = [] (int x, int y) { return "x=\"" + std::to_string (x) + "\" y=\"" + std::to_string (y) + "\""; };
    const auto cableXml = [] (int from, int fromPort, int to, int toPort) {
        return "<C a=\"" + std::to_string (from) + "\" ap=\"" + std::to_string (fromPort) + "\" b=\"" + std::to_string (to) + "\" bp=\""
               + std::to_string (toPort) + "\"/>";
    };
    const auto sine = ModuleType::sine, out = ModuleType::out, osc = ModuleType::osc;

    // Sixteen OSCs (two cells each) fill the floor of wind 1.
    std::string fullFloor;
    // Four double-width modules to a row and four rows: i = 5 stands at x 2, y 1 and covers
    // columns 2 and 3. Together they cover all 32 places with just 16 modules, so a further one is
    // refused for lack of room and not because the patch has reached its limit of 32.
    for (int i = 0; i < 16; ++i)
        fullFloor += moduleXml (i + 1, osc, at (2 * (i % 4), i / 4));

    struct Case
    {
        const char* what;
        std::string xml;
        // The numbers in the cases stand for unknown, unread, off-floor and moved modules, then
        // cables, then morph links. The values 2, 0, 0, 0, 3, 1 thus mean two unknown modules,
        // three cables and one link left out.
        RackReadNotes expected;
        const char* text;
        // May be empty when the counts and the text say enough; the loop tests for that before
        // calling it.
        std::function<void (const Rack&)> check;
    };
    const Case cases[] = {
        { "a rack of this version", rackXml (patchXml (0, moduleXml (1, sine, at (2, 1)) + moduleXml (2, out, at (3, 1)) + cableXml (1, 0, 2, 0))), {}, "", [] (const Rack& r) { EXPECT_EQ (r.patches[0].cables.size(), 1u); } },
        { "two modules of a later version and the cables and reach to them",
          rackXml (patchXml (0, moduleXml (1, sine) + moduleXml (2, 40, at (1, 0)) + moduleXml (3, 57, at (2, 0)) + moduleXml (4, out, at (3, 0))
                                    + cableXml (1, 0, 2, 0) + cableXml (2, 0, 4, 0) + cableXml (3, 1, 4, 1) + cableXml (1, 0, 4, 0))
                   + "<MORPH layer=\"0\" module=\"3\" param=\"1\" group=\"2\" range=\"0.5\"/>"),
          { 2, 0, 0, 0, 3, 1 },
          "LEFT OUT: 2 MODULES OF A LATER VERSION, 3 CABLES, 1 MORPH REACH",
          [] (const Rack& r) {
              // Cables 1 to 2, 2 to 4 and 3 to 4 each touch a module that was left out. The one
              // from 1 to 4 joins two modules that were kept and is the one that remains.
              ASSERT_EQ (r.patches[0].modules.size(), 2u);
              EXPECT_EQ (r.patches[0].cables.size(), 1u);
              EXPECT_TRUE (r.morphLinks.empty());
          } },
        { "a module far off the floor comes onto the free place nearest, cables and all",
          rackXml (patchXml (0, moduleXml (1, sine, at (20, 0)) + moduleXml (2, out, at (6, 0)) + cableXml (1, 0, 2, 0))
                   + "<MORPH layer=\"0\" module=\"1\" param=\"0\" group=\"0\" range=\"0.5\"/>"),
          { 0, 0, 0, 1, 0, 0 },
          "1 MODULE MOVED ONTO THE FLOOR",
          [] (const Rack& r) {
              // Column 7 is the nearest place in that row and is free, as the other module stands
              // in column 6. A moved module keeps its id, so its cable and link still find it.
              const auto& m = module (r, 0, 0);
              EXPECT_EQ (m.x, 7.0f);
              EXPECT_EQ (m.y, 0.0f);
              EXPECT_EQ (r.patches[0].cables.size(), 1u);
              EXPECT_EQ (r.morphLinks.size(), 1u);
          } },
        { "a double box half off the right edge, one below the floor, one a fraction past its end",
          rackXml (patchXml (2, moduleXml (1, osc, at (7, 1)) + moduleXml (2, sine, at (3, 4)) + moduleXml (3, sine, "x=\"7.5\" y=\"0\""))),
          { 0, 0, 0, 3, 0, 0 },
          "3 MODULES MOVED ONTO THE FLOOR",
          [] (const Rack& r) {
              // A double box at column 7 would need column 8 as well, so it moves back to 6. The
              // one in row 4 goes up to row 3, the last. At 7.5 even a single box reaches past the
              // edge, so it goes to 7.
              EXPECT_EQ (module (r, 2, 0).x, 6.0f);
              EXPECT_EQ (module (r, 2, 0).y, 1.0f);
              EXPECT_EQ (module (r, 2, 1).x, 3.0f);
              EXPECT_EQ (module (r, 2, 1).y, 3.0f);
              EXPECT_EQ (module (r, 2, 2).x, 7.0f);
              EXPECT_EQ (module (r, 2, 2).y, 0.0f);
          } },
        { "a full floor leaves no place: the module, its cable and its reach are left out",
          rackXml (patchXml (1, fullFloor + moduleXml (17, sine, at (30, 30)) + cableXml (17, 0, 1, 1))
                   + "<MORPH layer=\"1\" module=\"17\" param=\"0\" group=\"0\" range=\"0.5\"/>"),
          { 0, 0, 1, 0, 1, 1 },
          "LEFT OUT: 1 MODULE WITH NO PLACE ON THE FLOOR, 1 CABLE, 1 MORPH REACH",
          [] (const Rack& r) {
              // The module is dropped first, and its cable and link then fall away because their
              // end no longer exists. The sixteen modules that filled the floor are untouched.
              EXPECT_EQ (r.patches[1].modules.size(), 16u);
              EXPECT_EQ (r.patches[1].findModule (17), nullptr);
              EXPECT_TRUE (r.patches[1].cables.empty());
          } },
        { "modules that cannot be read", rackXml (patchXml (3, moduleXml (0, sine) + moduleXml (5, sine) + moduleXml (5, out, at (1, 0)) + "<M id=\"6\"/>")), { 0, 3, 0, 0, 0, 0 }, "LEFT OUT: 3 MODULES THAT CANNOT BE READ", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Made anew for each case, so counts from one case cannot add to those of the next.
        RackReadNotes notes;
        const auto rack = readRackTree (juce::ValueTree::fromXml (juce::String (c.xml)), notes);
        expectValidRack (rack);
        EXPECT_EQ (notes.unknownModules, c.expected.unknownModules);
        EXPECT_EQ (notes.unreadModules, c.expected.unreadModules);
        EXPECT_EQ (notes.offFloorModules, c.expected.offFloorModules);
        EXPECT_EQ (notes.movedModules, c.expected.movedModules);
        EXPECT_EQ (notes.cables, c.expected.cables);
        EXPECT_EQ (notes.morphLinks, c.expected.morphLinks);
        // The flag and the text must agree: text is shown exactly when something was counted.
        EXPECT_EQ (notes.any(), juce::String (c.text).isNotEmpty());
        EXPECT_EQ (rackReadText (notes), c.text);
        // Looks at all four winds, so those the tree did not mention, which keep their default
        // patch, must lie on the floor too.
        for (int wind = 0; wind < numWinds; ++wind)
            for (const auto& m : rack.patches[(size_t) wind].modules)
                EXPECT_TRUE (liesOnFloor (m)) << "wind " << wind << " module " << m.id << " at " << m.x << ", " << m.y;
        if (c.check)
            c.check (rack);

        // Read again, the rack keeps everything: nothing more is left out or moved.
        RackReadNotes again;
        EXPECT_EQ (readRackTree (writeRackTree (rack), again), rack);
        EXPECT_FALSE (again.any());
    }
}

// Checks the starting rack without the reader, with the same floor test that loaded racks must
// pass. If one of its modules lay off the floor, the first load would move it and the starting
// rack would no longer round-trip unchanged.
TEST (RackTree, TheStartingRackLiesOnTheFloor)
{
    // What the program makes itself never needs moving, so saving and loading it changes nothing.
    for (const auto& patch : resetWindPatches().patches)
        for (const auto& m : patch.modules)
            EXPECT_TRUE (liesOnFloor (m)) << m.id;
}

} // namespace
} // namespace vyra::tessarin
