// EL HIELO's geometry: knob grids, the edges of boxes, knob hit boxes and ports, which module
// wins where boxes overlap, and the ring search for a free cell.

#include "ui/views/floor/FloorGeometry.h"

#include "rackmodel/ModuleCatalogue.h"

#include <gtest/gtest.h>

using namespace vyra::tessarin;
namespace rackfloor = vyra::tessarin::ui::rackfloor;

namespace
{
// Sets only the id, type and cell position; every other field stays as RackModule initialises it.
// Positions are in cells, not pixels, and may be fractional, as for a module being carried.
RackModule placed (int id, int type, float x, float y)
{
    RackModule m;
    m.id = id;
    m.type = type;
    m.x = x;
    m.y = y;
    return m;
}

// Keeps the modules in the order given. The overlap test depends on this, because a later entry
// counts as drawn over an earlier one.
Patch patchOf (std::initializer_list<RackModule> modules)
{
    Patch p;
    p.modules = modules;
    return p;
}
} // namespace

TEST (FloorGeometry, KnobGridsOfSingleAndDoubleBoxes)
{
    const auto single = placed (1, ModuleType::env, 2.0f, 1.0f);  // width 1: box 292, 108, 136 wide
    const auto wide = placed (2, ModuleType::filter, 0.0f, 0.0f); // width 2: box 4, 4, 280 wide

    // A cell is 144 by 104 px and a box keeps 4 px clear inside it, so column 2 gives x = 2 * 144
    // + 4 = 292, row 1 gives y = 104 + 4 = 108, and a width of 2 gives 2 * 144 - 8 = 280.
    EXPECT_EQ (rackfloor::boxBounds (single), juce::Rectangle<float> (292.0f, 108.0f, 136.0f, 96.0f));
    EXPECT_EQ (rackfloor::boxBounds (wide), juce::Rectangle<float> (4.0f, 4.0f, 280.0f, 96.0f));

    EXPECT_EQ (rackfloor::knobGrid (136.0f).columns, 3);
    EXPECT_FLOAT_EQ (rackfloor::knobGrid (136.0f).pitch, 28.0f);
    EXPECT_EQ (rackfloor::knobGrid (280.0f).columns, 8);
    EXPECT_FLOAT_EQ (rackfloor::knobGrid (280.0f).pitch, 28.5f);
    EXPECT_EQ (rackfloor::knobGrid (40.0f).columns, 1); // never below one column

    // The row of knobs is centred in the box: three columns at pitch 28 span 56 px, leaving (136 -
    // 56) / 2 = 40 px at each side, hence 292 + 40 = 332.
    EXPECT_EQ (rackfloor::knobCentre (single, 0), juce::Point<float> (332.0f, 142.0f));
    EXPECT_EQ (rackfloor::knobCentre (single, 2), juce::Point<float> (388.0f, 142.0f));
    EXPECT_EQ (rackfloor::knobCentre (single, 3), juce::Point<float> (332.0f, 180.0f)); // second row, 38 px lower
    // Eight columns at 28.5 span 199.5 px and leave 40.25 at each side, so knob 1 sits at 4 +
    // 40.25 + 28.5 = 72.75.
    EXPECT_EQ (rackfloor::knobCentre (wide, 1), juce::Point<float> (72.75f, 38.0f));
    EXPECT_EQ (rackfloor::knobCell ({ 332.0f, 142.0f }), juce::Rectangle<float> (321.0f, 131.0f, 22.0f, 22.0f));

    // Ports sit 6 px inside the box: inputs from the left edge (292 + 6), outputs from the right
    // edge (428 - 6).
    EXPECT_EQ (rackfloor::inputCentre (single, 2), juce::Point<float> (298.0f, 168.0f));
    EXPECT_EQ (rackfloor::outputCentre (single, 1), juce::Point<float> (422.0f, 151.0f));
}

TEST (FloorGeometry, EdgesAreOutside)
{
    const juce::Point<float> c (100.0f, 50.0f);
    // The hit box reaches 15 px sideways and 13 px up and down from the centre, which makes it
    // larger than the 22 px cell of knobCell.
    const struct
    {
        juce::Point<float> p;
        bool inKnob;
    } knobCases[] = {
        { { 85.0f, 37.0f }, true }, // left and top edges inside
        { { 114.9f, 62.9f }, true },
        { { 115.0f, 50.0f }, false }, // right edge outside
        { { 100.0f, 63.0f }, false }, // lower edge outside
        { { 84.9f, 50.0f }, false },
    };
    for (const auto& k : knobCases)
        EXPECT_EQ (rackfloor::knobHit (c, k.p), k.inKnob) << k.p.toString();

    const juce::Rectangle<float> box (4.0f, 4.0f, 136.0f, 96.0f);
    // The same half-open rule as for knobs: the box starts at 4 and ends before 4 + 136 = 140, so
    // two areas sharing an edge never both claim a point.
    EXPECT_TRUE (rackfloor::boxContains (box, { 4.0f, 4.0f }));
    EXPECT_TRUE (rackfloor::boxContains (box, { 139.9f, 99.9f }));
    EXPECT_FALSE (rackfloor::boxContains (box, { 140.0f, 50.0f }));
    EXPECT_FALSE (rackfloor::boxContains (box, { 50.0f, 100.0f }));

    EXPECT_TRUE (rackfloor::onPort ({ 10.0f, 10.0f }, { 17.9f, 10.0f }));
    EXPECT_FALSE (rackfloor::onPort ({ 10.0f, 10.0f }, { 18.0f, 10.0f })); // 8 px away is off the port
}

TEST (FloorGeometry, OverlappingBoxesDrawnLastWinTheBoxButNotKnobsOrPorts)
{
    // Two VCAs on one cell, as while one is carried over the other.
    const auto patch = patchOf ({ placed (5, ModuleType::vca, 1.0f, 1.0f), placed (9, ModuleType::vca, 1.0f, 1.0f) });
    const auto& first = patch.modules[0];

    // Boxes go to the last module in the list, while the knobs and ports below go to the first, so
    // the same spot can answer with different modules depending on what is asked.
    EXPECT_EQ (rackfloor::boxAt (patch, rackfloor::boxBounds (first).getCentre() + juce::Point<float> (0.0f, 30.0f)), 9);
    EXPECT_EQ (rackfloor::knobAt (patch, rackfloor::knobCentre (first, 1)).moduleId, 5);
    EXPECT_EQ (rackfloor::knobAt (patch, rackfloor::knobCentre (first, 1)).index, 1);
    EXPECT_EQ (rackfloor::inputAt (patch, rackfloor::inputCentre (first, 2)).moduleId, 5);
    EXPECT_EQ (rackfloor::outputAt (patch, rackfloor::outputCentre (first, 0)).moduleId, 5);
    EXPECT_FALSE (rackfloor::knobAt (patch, { 2.0f, 2.0f }).found());
    EXPECT_EQ (rackfloor::boxAt (patch, { 2.0f, 2.0f }), -1);

    // Neighbouring knobs' hit boxes overlap (pitch 28, box 30): the lower index wins.
    const auto between = (rackfloor::knobCentre (first, 0) + rackfloor::knobCentre (first, 1)) / 2.0f;
    // The midpoint is 14 px from both centres, inside the 15 px reach of each, so only the search
    // order decides.
    EXPECT_EQ (rackfloor::knobAt (patch, between).index, 0);
    // A knob beyond the type's parameter count is no knob (VCA has two).
    EXPECT_FALSE (rackfloor::knobAt (patch, rackfloor::knobCentre (first, 2)).found());
}

// The asked cell is tried first, then the square rings around it, each from its top row down and
// left to right. Cells off the floor are skipped, and a module must fit with its whole width.
TEST (FloorGeometry, FreeCellsAreSearchedRingByRing)
{
    const auto lone = patchOf ({ placed (1, ModuleType::vca, 0.0f, 0.0f) });
    const auto wideAlone = patchOf ({ placed (1, ModuleType::osc, 0.0f, 0.0f) });
    const auto crowded = patchOf ({ placed (1, ModuleType::vca, 3.0f, 1.0f), placed (2, ModuleType::vca, 2.0f, 0.0f),
                                    placed (3, ModuleType::vca, 3.0f, 0.0f), placed (4, ModuleType::vca, 4.0f, 0.0f),
                                    placed (5, ModuleType::vca, 2.0f, 1.0f) });
    Patch full;
    // Ids follow the cell, 1 + r * 8 + c, so the module at column 3, row 2 is 1 + 16 + 3 = 20, the
    // one ignored in the last case below.
    for (int r = 0; r < rackfloor::rows; ++r)
        for (int c = 0; c < rackfloor::columns; ++c)
            full.modules.push_back (placed (1 + r * 8 + c, ModuleType::vca, (float) c, (float) r));

    // An ignore of -1 matches no module. The asked cell is not pulled back onto the floor first:
    // from column 9, row 3, ring 1 starts at column 8, so the answer comes from ring 2, whose
    // top-left is column 7, row 1.
    const struct
    {
        const char* what;
        const Patch& patch;
        int c, r, width, ignore;
        std::optional<juce::Point<int>> expected;
    } cases[] = {
        { "asked cell free", lone, 5, 2, 1, -1, juce::Point<int> (5, 2) },
        { "duplicate of a lone single", lone, 0, 0, 1, -1, juce::Point<int> (1, 0) },
        { "duplicate of a lone double", wideAlone, 0, 0, 2, -1, juce::Point<int> (0, 1) },
        { "a module ignores itself", lone, 0, 0, 1, 1, juce::Point<int> (0, 0) },
        { "ring 1 from its top-left, row by row", crowded, 3, 1, 1, -1, juce::Point<int> (4, 1) },
        { "width 2 never in column 7", lone, 7, 2, 2, -1, juce::Point<int> (6, 1) },
        { "off the floor to the right", lone, 9, 3, 1, -1, juce::Point<int> (7, 1) },
        { "a full floor", full, 3, 2, 1, -1, std::nullopt },
        { "a full floor, the module moved ignored", full, 3, 2, 1, 20, juce::Point<int> (3, 2) },
    };
    for (const auto& t : cases)
        EXPECT_EQ (rackfloor::findFreeCell (t.patch, t.c, t.r, t.width, t.ignore), t.expected) << t.what;
}

TEST (FloorGeometry, ACarriedModuleBlocksByItsRoundedCell)
{
    // A box left at a fractional place counts where it rounds to (halves to even).
    const auto patch = patchOf ({ placed (1, ModuleType::filter, 2.5f, 0.4f) }); // rounds to column 2, row 0
    // The double box covers columns 2 and 3, so the search moves on to column 4. Had 2.5 rounded
    // up to 3, column 2 would have been free and found first.
    EXPECT_EQ (rackfloor::findFreeCell (patch, 3, 0, 1, -1), juce::Point<int> (4, 0));
    EXPECT_EQ (rackfloor::findFreeCell (patch, 1, 0, 1, -1), juce::Point<int> (1, 0));
}
