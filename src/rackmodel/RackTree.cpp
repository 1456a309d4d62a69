/*
 * Turns a rack into a tree of PATCH and MORPH children and builds a rack back from such a tree.
 * Reading starts from the rack that resetWindPatches gives and replaces each wind that has a
 * usable PATCH. Within a patch, modules are read first, then brought onto the floor, then joined
 * by cables; morph links follow once all patches are in place. That order matters because cables
 * and links are checked against the modules that were kept, so one dropped module takes its
 * connections with it. Losses are counted in RackReadNotes, which rackReadText turns into a status
 * line.
 */
#include "rackmodel/RackTree.h"

#include "rackmodel/FloorPlaces.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/StartingPatch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vyra::tessarin
{

namespace
{

struct Ids
{
    const juce::Identifier rack { "RACK" }, patch { "PATCH" }, module { "M" }, cable { "C" }, morph { "MORPH" };
    const juce::Identifier version { "version" }, layer { "layer" }, next { "next" }, sample { "sample" };
    const juce::Identifier id { "id" }, type { "type" }, x { "x" }, y { "y" }, role { "role" }, p { "p" };
    const juce::Identifier a { "a" }, ap { "ap" }, b { "b" }, bp { "bp" }, amount { "amount" }, muted { "muted" }, front { "front" };
    const juce::Identifier moduleId { "module" }, param { "param" }, group { "group" }, range { "range" };
};

const Ids& ids()
{
    // Built on the first call, not during static initialisation, and then shared, so the names are
    // not looked up again for every property.
    static const Ids instance;
    return instance;
}

//==============================================================================
// Stored trees come from host state and preset files that users copy around, so a property may be
// missing, of another type, not a number or far out of range. Every read below turns such a value
// into the property's default, so no NaN and no wrapped-around integer ever reaches a rack.

/** A property as a finite number, or nothing when it is missing, not a number or not finite. */
std::optional<double> readNumber (const juce::ValueTree& tree, const juce::Identifier& name)
{
    // The pointer tells a missing property from one that is present, which lets the callers apply
    // their own fallback.
    const auto* v = tree.getPropertyPointer (name);

    if (v == nullptr)
        return {};

    double d = 0.0;

    // A tree that has been through XML holds its properties as text, so numbers must be accepted
    // in that form too.
    if (v->isString())
        d = v->toString().getDoubleValue(); // text that is no number reads 0
    else if (v->isInt() || v->isInt64() || v->isDouble() || v->isBool())
        d = (double) *v;
    else
        return {};

    if (! std::isfinite (d))
        return {};

    return d;
}

/** A whole-number property, saturated to the int32 range and truncated toward zero. */
int32_t readInt (const juce::ValueTree& tree, const juce::Identifier& name, int32_t fallback)
{
    const auto d = readNumber (tree, name);

    if (! d)
        return fallback;

    // Both int32 limits are exact as doubles, and clamping comes before the cast because casting
    // an out-of-range double is undefined. So 3e9 gives 2147483647 and -1.7 gives -1.
    constexpr auto lo = (double) std::numeric_limits<int32_t>::min();
    constexpr auto hi = (double) std::numeric_limits<int32_t>::max();
    return (int32_t) std::clamp (*d, lo, hi);
}

/** A floating-point property clamped to lo..hi. */
float readClamped (const juce::ValueTree& tree, const juce::Identifier& name, float fallback, float lo, float hi)
{
    const auto d = readNumber (tree, name);
    // Clamped as a double before narrowing, since a value such as 1e300 does not fit a float.
    return d ? (float) std::clamp (*d, (double) lo, (double) hi) : fallback;
}

bool readBool (const juce::ValueTree& tree, const juce::Identifier& name)
{
    const auto* v = tree.getPropertyPointer (name);

    if (v == nullptr || ! (v->isString() || v->isInt() || v->isInt64() || v->isDouble() || v->isBool()))
        return false;

    return (bool) *v;
}

//==============================================================================
juce::String writeKnobValues (const RackModule& m)
{
    // Only the knobs the type has are written; readKnobValues goes by the same count, so position
    // in the text is what ties a value to its knob.
    const auto count = moduleCatalogue (m.type).paramCount;
    juce::String text;

    for (int k = 0; k < count; ++k)
    {
        if (k > 0)
            text << ' ';

        // Six decimals are kept, so 0.5 is stored as 0.500000 and finer differences are lost on a
        // round trip.
        text << juce::String ((double) m.values[(size_t) k], 6);
    }

    return text;
}

/** Knob values from the "p" text: the type's defaults, replaced by each stored value that is a finite number. */
void readKnobValues (RackModule& m, const juce::String& text)
{
    const auto& spec = moduleCatalogue (m.type);
    m.values = {};

    // Defaults go in first, so knobs the text does not reach keep them.
    for (int k = 0; k < spec.paramCount; ++k)
        m.values[(size_t) k] = spec.params[(size_t) k].defaultValue;

    // An empty token reads as 0, so without this return the first knob would get 0, clamped to its
    // range, instead of its default.
    if (text.isEmpty())
        return;

    // Tokens are split at every single space; only as many as the type has knobs are looked at.
    auto start = text.getCharPointer();

    // With three knobs and the text "0.2 0.9", the first pass reads 0.2, the second reads 0.9 and
    // ends at the terminator, and the third knob keeps its default.
    for (int k = 0; k < spec.paramCount; ++k)
    {
        auto end = start;

        while (! end.isEmpty() && *end != ' ')
            ++end;

        const auto value = juce::String (start, end).getDoubleValue();
        const auto& p = spec.params[(size_t) k];

        // A token such as "nan" or "inf" leaves the default in place; a finite value is clamped to
        // the range the catalogue gives for this knob.
        if (std::isfinite (value))
            m.values[(size_t) k] = (float) std::clamp (value, (double) p.minimum, (double) p.maximum);

        // The end of the text must stop the loop here, because stepping one past the terminator
        // would read beyond the string.
        if (end.isEmpty())
            break;

        start = end + 1;
    }
}

//==============================================================================
/** Puts every module whose box is off the floor on the free place nearest to where it was
    stored (in list order, so earlier modules choose first); one that finds none is left out,
    and so are, later, its cables and morph links. The place changes nothing of the sound. */
void bringOntoTheFloor (Patch& patch, RackReadNotes& notes)
{
    // The index moves on only when a module stays; after an erase the next module has slid into
    // the same slot.
    for (size_t i = 0; i < patch.modules.size();)
    {
        auto& m = patch.modules[i];

        if (liesOnFloor (m))
        {
            ++i;
            continue;
        }

        const int width = moduleCatalogue (m.type).width;
        // Clamping to floorColumns - width keeps the whole box on the floor, not just its left
        // edge, and needs a width no larger than the floor. On a floor eight columns wide, a
        // module of width 2 stored at x = 11.6 rounds to 12 and aims for column 6.
        const int column = std::clamp ((int) std::nearbyint (m.x), 0, floorColumns - width);
        const int row = std::clamp ((int) std::nearbyint (m.y), 0, floorRows - 1);

        if (const auto place = findFreePlace (patch, column, row, width, m.id))
        {
            m.x = (float) place->column;
            m.y = (float) place->row;
            ++notes.movedModules;
            ++i;
        }
        else
        {
            // Erasing makes findModule fail for this id, which is what later drops the cables and
            // links that name it. The reference m must not be used after this.
            patch.modules.erase (patch.modules.begin() + (std::ptrdiff_t) i);
            ++notes.offFloorModules;
        }
    }
}

Patch readPatch (const juce::ValueTree& tree, RackReadNotes& notes)
{
    const auto& id = ids();
    Patch patch;
    patch.sample = tree.getProperty (id.sample).toString();

    int32_t largestId = 0;
    bool roleTaken[ModuleRole::count] = {};

    for (const auto& child : tree)
    {
        if (! child.hasType (id.module))
            continue;

        RackModule m;
        m.id = readInt (child, id.id, 0);
        // The fallback of -1 makes a missing type count as unread, not as a type from a later
        // version.
        m.type = readInt (child, id.type, -1);

        // Tested before the id, so a module of an unknown type is counted here whatever its id is,
        // and it takes none of the patch's places.
        if (m.type >= ModuleType::count)
        {
            ++notes.unknownModules;
            continue;
        }

        // The type must be known to be in range before readKnobValues uses it to index the
        // catalogue. Of several modules with the same id, the first one read is kept.
        if (m.type < 0
            || m.id <= 0 || m.id > maxModuleId
            || patch.findModule (m.id) != nullptr
            || (int) patch.modules.size() >= maxModulesPerPatch)
        {
            ++notes.unreadModules;
            continue;
        }

        m.x = readClamped (child, id.x, 0.0f, 0.0f, maxGridPosition);
        m.y = readClamped (child, id.y, 0.0f, 0.0f, maxGridPosition);

        m.role = readInt (child, id.role, ModuleRole::none);

        // The range tests come first, so roleTaken is indexed only with 0..8. A second module
        // claiming a role stays in the patch without one, which keeps each role unique.
        if (m.role < 0 || m.role >= ModuleRole::count || roleTaken[m.role])
            m.role = ModuleRole::none;
        else
            roleTaken[m.role] = true;

        readKnobValues (m, child.getProperty (id.p).toString());

        patch.modules.push_back (m);
        largestId = std::max (largestId, m.id);
    }

    // Must run before the cables are read, so that a cable to a module left out here is dropped
    // and counted.
    bringOntoTheFloor (patch, notes);

    // Cables come after all modules of the patch, so a cable may stand before the modules it joins.
    for (const auto& child : tree)
    {
        if (! child.hasType (id.cable))
            continue;

        Cable c;
        c.fromModule = readInt (child, id.a, 0);
        c.fromPort = readInt (child, id.ap, 0);
        c.toModule = readInt (child, id.b, 0);
        c.toPort = readInt (child, id.bp, 0);
        c.amount = readClamped (child, id.amount, 1.0f, -maxCableAmount, maxCableAmount);
        c.muted = readBool (child, id.muted);
        // Any negative front becomes -1, since cables compare member by member and two ordinary
        // ones should not differ by this alone.
        c.front = std::max (readInt (child, id.front, -1), -1); // every ordinary cable is -1

        // canConnect sees the patch with the cables kept so far already in it.
        const bool keep = c.isOrdinary()
                              ? canConnect (patch, c.fromModule, c.fromPort, c.toModule, c.toPort)
                              : patch.findModule (c.fromModule) != nullptr && patch.findModule (c.toModule) != nullptr;

        if (keep)
            patch.cables.push_back (c);
        else
            ++notes.cables;
    }

    // Ids never pass maxModuleId, so this never overflows and leaves room for the ids still to come.
    const auto storedNext = std::clamp (readInt (tree, id.next, 1), 1, maxModuleId + 1);
    // A stored next of 5 with a largest id of 9 gives 10. largestId also covers modules that found
    // no place on the floor, so their ids are not handed out again. With the largest id allowed,
    // the result is maxModuleId + 1.
    patch.nextId = std::max (storedNext, largestId + 1);

    return patch;
}

} // namespace

//==============================================================================
juce::ValueTree writeRackTree (const Rack& rack)
{
    const auto& id = ids();
    juce::ValueTree root (id.rack);
    root.setProperty (id.version, 1, nullptr);

    // Every wind is written, even an empty one; without its PATCH the reader would keep the
    // starting patch for that wind.
    for (int wind = 0; wind < numWinds; ++wind)
    {
        const auto& patch = rack.patches[(size_t) wind];
        juce::ValueTree p (id.patch);
        p.setProperty (id.layer, wind, nullptr);
        // The nullptr here and in the other calls means no undo manager, so building the tree
        // records no undo steps.
        p.setProperty (id.next, (int) patch.nextId, nullptr);
        p.setProperty (id.sample, patch.sample, nullptr);

        for (const auto& m : patch.modules)
        {
            juce::ValueTree t (id.module);
            t.setProperty (id.id, (int) m.id, nullptr);
            t.setProperty (id.type, (int) m.type, nullptr);
            t.setProperty (id.x, (double) m.x, nullptr);
            t.setProperty (id.y, (double) m.y, nullptr);
            t.setProperty (id.role, (int) m.role, nullptr);
            t.setProperty (id.p, writeKnobValues (m), nullptr);
            p.appendChild (t, nullptr);
        }

        for (const auto& c : patch.cables)
        {
            juce::ValueTree t (id.cable);
            t.setProperty (id.a, (int) c.fromModule, nullptr);
            t.setProperty (id.ap, (int) c.fromPort, nullptr);
            t.setProperty (id.b, (int) c.toModule, nullptr);
            t.setProperty (id.bp, (int) c.toPort, nullptr);
            t.setProperty (id.amount, (double) c.amount, nullptr);

            // Muted and front are written only when they differ from what the reader falls back
            // to, false and -1.
            if (c.muted)
                t.setProperty (id.muted, true, nullptr);

            if (c.front >= 0)
                t.setProperty (id.front, (int) c.front, nullptr);

            p.appendChild (t, nullptr);
        }

        root.appendChild (p, nullptr);
    }

    // Links hang from the root instead of their wind's PATCH, so each carries its wind as "layer".
    // They are written in list order because comparing racks counts that order.
    for (const auto& link : rack.morphLinks)
    {
        juce::ValueTree t (id.morph);
        t.setProperty (id.layer, (int) link.wind, nullptr);
        t.setProperty (id.moduleId, (int) link.module, nullptr);
        t.setProperty (id.param, (int) link.param, nullptr);
        t.setProperty (id.group, (int) link.group, nullptr);
        t.setProperty (id.range, (double) link.range, nullptr);
        root.appendChild (t, nullptr);
    }

    return root;
}

bool RackReadNotes::any() const noexcept
{
    return unknownModules + unreadModules + offFloorModules + movedModules + cables + morphLinks > 0;
}

RackReadNotes& RackReadNotes::operator+= (const RackReadNotes& other) noexcept
{
    unknownModules += other.unknownModules;
    unreadModules += other.unreadModules;
    offFloorModules += other.offFloorModules;
    movedModules += other.movedModules;
    cables += other.cables;
    morphLinks += other.morphLinks;
    return *this;
}

Rack readRackTree (const juce::ValueTree& tree)
{
    // These counts are dropped, for callers that do not report what was lost.
    RackReadNotes notes;
    return readRackTree (tree, notes);
}

Rack readRackTree (const juce::ValueTree& tree, RackReadNotes& notes)
{
    const auto& id = ids();
    auto rack = resetWindPatches();

    if (! tree.isValid() || ! tree.hasType (id.rack))
        return rack;

    std::array<RackReadNotes, numWinds> windNotes {};

    for (const auto& child : tree)
    {
        if (! child.hasType (id.patch))
            continue;

        // The fallback of -1 skips a PATCH without a layer, where 0 would let it overwrite the
        // first wind.
        const auto wind = readInt (child, id.layer, -1);

        if (wind >= 0 && wind < numWinds)
        {
            // A later PATCH for the same wind wins; what the earlier one lost is not told.
            RackReadNotes patchNotes;
            rack.patches[(size_t) wind] = readPatch (child, patchNotes);
            windNotes[(size_t) wind] = patchNotes;
        }
    }

    // Added to what the caller passed in, which is not cleared, so one notes object can gather
    // several reads; start with a fresh one to report a single load.
    for (const auto& n : windNotes)
        notes += n;

    // A second pass, so a MORPH may stand before the PATCH it refers to and is checked against the
    // patch that finally won.
    for (const auto& child : tree)
    {
        if (! child.hasType (id.morph))
            continue;

        MorphLink link;
        link.wind = readInt (child, id.layer, 0);
        link.module = readInt (child, id.moduleId, 0);
        link.param = readInt (child, id.param, 0);
        link.group = readInt (child, id.group, 0);
        link.range = readClamped (child, id.range, 0.0f, -1.0f, 1.0f);

        // The wind is tested before it indexes the patches. A missing range reads as 0 and a
        // missing module as id 0, which no module read from a tree has, so both drop the link.
        if (link.group < 0 || link.group >= numMorphGroups
            || link.wind < 0 || link.wind >= numWinds
            || link.param < 0 || link.param >= numModuleParams
            || link.range == 0.0f
            || rack.patches[(size_t) link.wind].findModule (link.module) == nullptr)
        {
            ++notes.morphLinks;
            continue;
        }

        const auto sameTarget = [&link] (const MorphLink& l) {
            return l.wind == link.wind && l.module == link.module && l.param == link.param && l.group == link.group;
        };

        // The first link for a knob and group wins, unlike PATCH, where the last does. Later
        // duplicates are skipped without being counted.
        if (std::none_of (rack.morphLinks.begin(), rack.morphLinks.end(), sameTarget))
            rack.morphLinks.push_back (link);
    }

    return rack;
}

juce::String rackReadText (const RackReadNotes& notes)
{
    const auto count = [] (int n, const char* one, const char* many) { return juce::String (n) + " " + (n == 1 ? one : many); };

    // Losses share one field, while moved modules get their own because nothing of their sound is
    // lost. One module without a place, two cables and one moved module give "LEFT OUT: 1 MODULE
    // WITH NO PLACE ON THE FLOOR, 2 CABLES  |  1 MODULE MOVED ONTO THE FLOOR".
    juce::StringArray leftOut;
    if (notes.unknownModules > 0)
        leftOut.add (count (notes.unknownModules, "MODULE OF A LATER VERSION", "MODULES OF A LATER VERSION"));
    if (notes.offFloorModules > 0)
        leftOut.add (count (notes.offFloorModules, "MODULE WITH NO PLACE ON THE FLOOR", "MODULES WITH NO PLACE ON THE FLOOR"));
    if (notes.unreadModules > 0)
        leftOut.add (count (notes.unreadModules, "MODULE THAT CANNOT BE READ", "MODULES THAT CANNOT BE READ"));
    if (notes.cables > 0)
        leftOut.add (count (notes.cables, "CABLE", "CABLES"));
    if (notes.morphLinks > 0)
        leftOut.add (count (notes.morphLinks, "MORPH REACH", "MORPH REACHES"));

    juce::StringArray fields;
    if (! leftOut.isEmpty())
        fields.add ("LEFT OUT: " + leftOut.joinIntoString (", "));
    if (notes.movedModules > 0)
        fields.add (count (notes.movedModules, "MODULE MOVED ONTO THE FLOOR", "MODULES MOVED ONTO THE FLOOR"));
    // With no counts set, fields is empty and so is the joined text, which a caller can take as
    // nothing to report.
    return fields.joinIntoString ("  |  ");
}

} // namespace vyra::tessarin
