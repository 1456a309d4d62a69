// Modules on EL HIELO, on a real processor: carried to free cells by their titles, added from
// the floor's menu, duplicated, reset and removed from a box's menu; each one undo step with
// its label and status, undone to the exact rack.

#include "FloorTestSupport.h"

#include "rackmodel/StartingPatch.h"

using namespace vyra;
using namespace vyra::test;
using tessarin::ModuleRole;
using tessarin::ModuleType;

namespace
{
/** The gap between the boxes of columns 3 and 4, row 2: bare floor on every floor here. */
const juce::Point<float> bareFloor (576.0f, 300.0f);

/** The centre of a cell's box region, away from its knobs and ports. */
juce::Point<float> cellPoint (int column, int row)
{
    return { 144.0f * (float) column + 72.0f, 104.0f * (float) row + 90.0f };
}

class FloorModules : public FloorTest
{
protected:
    /** Removes modules from wind 0 with their cables and links, without a step. */
    void removeModules (std::initializer_list<int> ids)
    {
        auto r = rack();
        auto& p = r.patches[0];
        for (const int id : ids)
        {
            std::erase_if (p.modules, [id] (const auto& m) { return m.id == id; });
            std::erase_if (p.cables, [id] (const auto& c) { return c.fromModule == id || c.toModule == id; });
        }
        processor->setRack (r);
    }

    /** Fills wind 0 with VCAs up to `count` modules, on the free cells (then beyond the floor). */
    void fillTo (int count)
    {
        auto r = rack();
        auto& p = r.patches[0];
        while ((int) p.modules.size() < count)
        {
            const auto cell = tessarin::ui::rackfloor::findFreeCell (p, 0, 0, 1);
            const auto place = cell ? cell->toFloat() : juce::Point<float> (20.0f, 20.0f);
            p.modules.push_back (tessarin::newModule (p, ModuleType::vca, place.x, place.y, -1));
        }
        processor->setRack (r);
    }

    void addFromMenu (juce::Point<float> at, int type)
    {
        rightClick (at);
        ASSERT_FALSE (menus.empty());
        choose (type + 1);
    }
};
} // namespace

TEST_F (FloorModules, CarriedByTheTitleToAFreeCell)
{
    const struct
    {
        const char* what;
        juce::Point<float> dropOffset; // from the press, in cells
        juce::Point<float> cell;       // where VCA (5, 0) lands
        bool step;
    } cases[] = {
        { "a free cell", { 2.0f, 2.0f }, { 7.0f, 2.0f }, true },
        { "onto the FILTER: the first free cell of ring 1", { -2.0f, 0.0f }, { 2.0f, 1.0f }, true },
        { "a little way, back to its own cell", { 0.3f, 0.2f }, { 5.0f, 0.0f }, false },
        { "past the floor's right edge", { 9.0f, 1.0f }, { 7.0f, 1.0f }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = rack();
        const int stepsBefore = steps();
        const auto from = titlePoint (vca);
        const auto to = from + juce::Point<float> (144.0f * c.dropOffset.x, 104.0f * c.dropOffset.y);

        press (from);
        EXPECT_EQ (view->dragKind, RackView::Drag::move);
        dragTo (from + (to - from) * 0.37f);
        dragTo (to);
        release (to);

        EXPECT_EQ (juce::Point<float> (module (vca).x, module (vca).y), c.cell);
        EXPECT_EQ (steps(), stepsBefore + (c.step ? 1 : 0));
        if (c.step)
        {
            EXPECT_EQ (lastStep(), "MOVE  VCA");
            processor->undoManager.undo();
        }
        EXPECT_TRUE (rack() == before);
    }
}

TEST_F (FloorModules, ACarriedBoxFollowsThePointerBetweenCells)
{
    const auto from = titlePoint (vca);
    press (from);
    dragTo (from + juce::Point<float> (-100.0f, 130.0f));
    EXPECT_FLOAT_EQ (module (vca).x, 5.0f - 100.0f / 144.0f);
    EXPECT_FLOAT_EQ (module (vca).y, 1.25f);
    EXPECT_EQ (steps(), 0); // no step until the release
    release (from + juce::Point<float> (-100.0f, 130.0f));
    EXPECT_EQ (juce::Point<float> (module (vca).x, module (vca).y), juce::Point<float> (4.0f, 1.0f));
}

TEST_F (FloorModules, APressInABodyOrOnTheBareFloorStartsNothing)
{
    const auto before = rack();
    for (const auto p : { cellPoint (5, 0), cellPoint (7, 3) })
    {
        press (p);
        EXPECT_EQ (view->dragKind, RackView::Drag::none);
        dragTo (p + juce::Point<float> (200.0f, 100.0f));
        release (p + juce::Point<float> (200.0f, 100.0f));
    }
    EXPECT_TRUE (rack() == before);
    EXPECT_EQ (steps(), 0);
    EXPECT_TRUE (menus.empty());
}

TEST_F (FloorModules, TheAddMenuListsEveryTypeByFamilyAndNamesFreeRoles)
{
    removeModules ({ osc });
    rightClick (cellPoint (7, 3));
    ASSERT_EQ (menus.size(), 1u);
    const auto& menu = menus.back().menu;

    EXPECT_EQ (itemTexts (menu), juce::StringArray ({ "ADD A MODULE  (NORTE)", "SOURCES", "MODULATION", "FILTERS", "SHAPERS", "LOGIC", "IN / OUT" }));
    EXPECT_EQ (itemId (menu, "OSC   (BACK ON THE FRONT AS OSC)"), 1);
    EXPECT_EQ (itemId (menu, "VCA"), ModuleType::vca + 1);
    int items = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        items += it.getItem().itemID > 0 ? 1 : 0;
    EXPECT_EQ (items, ModuleType::count);

    choose (ModuleType::osc + 1);
    const auto& added = patch().modules.back();
    EXPECT_EQ (added.type, ModuleType::osc);
    EXPECT_EQ (added.role, ModuleRole::osc);
    EXPECT_EQ (juce::Point<float> (added.x, added.y), juce::Point<float> (6.0f, 2.0f)); // width 2: never column 7
    EXPECT_EQ (added.id, 10);
    EXPECT_EQ (lastStep(), "ADD  OSC");
    EXPECT_EQ (statuses, juce::StringArray ("ADD  |  OSC  |  THE FRONT'S OSC AGAIN"));

    rightClick (cellPoint (7, 3));
    EXPECT_EQ (itemId (menus.back().menu, "OSC"), 1); // the role is taken again
}

TEST_F (FloorModules, EnvelopesFillAmpThenFilterThenNoRole)
{
    removeModules ({ filterEnv, ampEnv });
    const char* endings[] = { "  |  THE FRONT'S AMP ENV AGAIN", "  |  THE FRONT'S FILTER ENV AGAIN", "  |  PATCH IT IN" };
    const int roles[] = { ModuleRole::ampEnv, ModuleRole::filterEnv, ModuleRole::none };

    for (int i = 0; i < 3; ++i)
    {
        statuses.clear();
        addFromMenu (bareFloor, ModuleType::env);
        EXPECT_EQ (patch().modules.back().role, roles[i]);
        EXPECT_EQ (statuses, juce::StringArray ("ADD  |  ENV" + juce::String (endings[i])));
    }
    // Around the asked cell, ring by ring.
    EXPECT_EQ (juce::Point<float> (patch().modules[7].x, patch().modules[7].y), juce::Point<float> (4.0f, 2.0f));
    EXPECT_EQ (juce::Point<float> (patch().modules[8].x, patch().modules[8].y), juce::Point<float> (3.0f, 1.0f));
    EXPECT_EQ (juce::Point<float> (patch().modules[9].x, patch().modules[9].y), juce::Point<float> (4.0f, 1.0f));
    EXPECT_EQ (steps(), 3);
}

TEST_F (FloorModules, AFullFloorRefusesToAddOrDuplicate)
{
    // A floor whose every cell is covered though it holds fewer than 32 modules.
    auto r = rack();
    auto& p = r.patches[0];
    p.modules.clear();
    p.cables.clear();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; column += 2)
            p.modules.push_back (tessarin::newModule (p, ModuleType::filter, (float) column, (float) row, -1));
    processor->setRack (r);

    addFromMenu (bareFloor, ModuleType::vca);
    rightClick (titlePoint (p.modules[0].id));
    choose (1);
    EXPECT_EQ (statuses, juce::StringArray ({ "EL HIELO  |  NO ROOM LEFT ON THE FLOOR", "EL HIELO  |  NO ROOM LEFT ON THE FLOOR" }));
    EXPECT_EQ (steps(), 0);

    // 32 modules: no add menu at all, and DUPLICATE says the layer is full.
    r.patches[0] = tessarin::makeDefaultPatch();
    processor->setRack (r);
    fillTo (32);
    statuses.clear();
    menus.clear();
    rightClick (bareFloor);
    EXPECT_TRUE (menus.empty());
    rightClick (titlePoint (osc));
    choose (1);
    EXPECT_EQ (statuses, juce::StringArray ({ "EL HIELO  |  32 MODULES IS THE MOST A LAYER HOLDS", "EL HIELO  |  THE LAYER IS FULL" }));
    EXPECT_EQ (steps(), 0);
}

TEST_F (FloorModules, AnAddMenuAnsweredAfterTheFloorFilledAddsNothing)
{
    // The menu opens on 31 modules; a preset fills the wind to 32 before the choice arrives.
    fillTo (31);
    rightClick (bareFloor);
    ASSERT_EQ (menus.size(), 1u);
    fillTo (32);
    const auto before = rack();
    choose (ModuleType::vca + 1);

    EXPECT_TRUE (rack() == before);
    EXPECT_EQ (steps(), 0);
    EXPECT_EQ (statuses, juce::StringArray ("EL HIELO  |  32 MODULES IS THE MOST A LAYER HOLDS"));
}

TEST_F (FloorModules, TheModuleMenu)
{
    rightClick (cellPoint (5, 0));
    EXPECT_EQ (itemTexts (menus.back().menu),
               juce::StringArray ({ "VCA", "DUPLICATE", "RESET KNOBS  (back to the start)",
                                    "REMOVE  (the front's VCA goes dark until one comes back)" }));

    rightClick (outPoint (osc, 0)); // a right press on an output opens its box's menu
    EXPECT_EQ (itemTexts (menus.back().menu)[0], "OSC");

    const auto count = menus.size();
    rightClick (inPoint (filter, 1)); // ... on an input, nothing
    EXPECT_EQ (menus.size(), count);

    addFromMenu (cellPoint (7, 3), ModuleType::ring);
    rightClick (titlePoint (patch().modules.back().id));
    EXPECT_EQ (itemTexts (menus.back().menu)[3], "REMOVE");
}

TEST_F (FloorModules, DuplicateTakesNoRoleAndCarriesThePlayedValues)
{
    const int pitch = processor->hostParamForKnob (0, osc, 2);
    ASSERT_GE (pitch, 0);
    processor->parameters[(size_t) pitch]->setValueNotifyingHost (processor->parameters[(size_t) pitch]->convertTo0to1 (7.0f));
    settle();
    const auto before = rack();

    rightClick (titlePoint (osc));
    choose (1);

    const auto& copy = patch().modules.back();
    EXPECT_EQ (copy.type, ModuleType::osc);
    EXPECT_EQ (copy.role, ModuleRole::none);
    EXPECT_NEAR (copy.values[2], 7.0f, 1.0e-4f);                                      // the host row's value, not the stored one
    EXPECT_EQ (juce::Point<float> (copy.x, copy.y), juce::Point<float> (0.0f, 2.0f)); // the first free cell around it
    EXPECT_EQ (patch().cables.size(), before.patches[0].cables.size());
    EXPECT_EQ (lastStep(), "DUPLICATE  OSC");
    EXPECT_TRUE (statuses.isEmpty());

    processor->undoManager.undo();
    EXPECT_TRUE (rack() == before);
}

TEST_F (FloorModules, ResetKnobs)
{
    // Without a role: the stored values back to the catalogue's, one rack step.
    auto r = rack();
    r.patches[0].modules.push_back (tessarin::newModule (r.patches[0], ModuleType::delay, 7.0f, 3.0f, -1));
    r.patches[0].modules.back().values[0] = 40.0f;
    r.patches[0].modules.back().values[3] = 0.1f;
    processor->setRack (r);
    const int delay = patch().modules.back().id;

    rightClick (titlePoint (delay));
    choose (2);
    EXPECT_EQ (module (delay).values, tessarin::newModule (r.patches[0], ModuleType::delay, 0, 0, -1).values);
    EXPECT_EQ (lastStep(), "RESET KNOBS  DELAY");

    // Again: nothing left to reset, no step.
    const int stepsBefore = steps();
    rightClick (titlePoint (delay));
    choose (2);
    EXPECT_EQ (steps(), stepsBefore);

    // With a role: the host rows that play its knobs back to their defaults, one parameter step.
    const auto oscBefore = module (osc);
    for (int k = 0; k < 8; ++k)
    {
        auto* p = processor->parameters[(size_t) processor->hostParamForKnob (0, osc, k)];
        p->setValueNotifyingHost (0.9f);
    }
    rightClick (titlePoint (osc));
    choose (2);
    for (int k = 0; k < 8; ++k)
    {
        const int p = processor->hostParamForKnob (0, osc, k);
        const float expected = paramTable()[(size_t) p].defaultValue;
        EXPECT_NEAR (plain (p), expected, 1.0e-4f * (1.0f + std::abs (expected))) << k;
    }
    EXPECT_TRUE (module (osc) == oscBefore);
    EXPECT_EQ (lastStep(), "RESET KNOBS  OSC");
    EXPECT_TRUE (statuses.isEmpty());
}

TEST_F (FloorModules, AResetWithNothingToResetLeavesTheNextStepsNameAlone)
{
    // A DELAY without a role resets its stored values, the OSC the host rows that play its knobs.
    auto r = rack();
    r.patches[0].modules.push_back (tessarin::newModule (r.patches[0], ModuleType::delay, 7.0f, 3.0f, -1));
    processor->setRack (r);
    const int delay = patch().modules.back().id;

    for (const int id : { (int) osc, delay })
    {
        SCOPED_TRACE (id);
        rightClick (titlePoint (id));
        choose (2); // now everything is at the start

        processor->parameterState.copyState();
        processor->undoManager.beginNewTransaction (makeHistoryStepName ("BEFORE"));
        const int stepsBefore = steps();
        rightClick (titlePoint (id));
        choose (2);
        EXPECT_EQ (steps(), stepsBefore);

        // A change that opens no transaction of its own (a host's, say) lands in the one pending.
        auto* p = processor->parameters[(size_t) pidx::cutoff];
        p->setValueNotifyingHost (p->getValue() < 0.5f ? 0.7f : 0.3f);
        processor->parameterState.copyState();
        EXPECT_EQ (lastStep(), "BEFORE");
    }
}

TEST_F (FloorModules, RemoveTakesCablesAndLinksAndUndoBringsThemBack)
{
    processor->setMorphLink (0, filter, 1, 3, 0.4f);
    processor->setMorphLink (1, filter, 1, 3, 0.6f); // the same id on another wind stays
    const auto before = rack();

    rightClick (titlePoint (filter));
    choose (3);

    EXPECT_EQ (patch().findModule (filter), nullptr);
    for (const auto& c : patch().cables)
        EXPECT_TRUE (c.fromModule != filter && c.toModule != filter);
    ASSERT_EQ (rack().morphLinks.size(), 1u);
    EXPECT_EQ (rack().morphLinks[0].wind, 1);
    EXPECT_EQ (lastStep(), "REMOVE  FILTER");
    EXPECT_EQ (statuses, juce::StringArray ("REMOVE  |  FILTER  |  UNDO BRINGS IT BACK, CABLES AND ALL"));

    processor->undoManager.undo();
    EXPECT_TRUE (rack() == before);
}

TEST_F (FloorModules, MenusAnsweredAfterTheirModuleWentDoNothing)
{
    rightClick (titlePoint (vca));
    rightClick (cellPoint (7, 3)); // the add menu, kept for later
    click (knobPoint (vca, 1));    // CURVE's choice menu
    ASSERT_EQ (menus.size(), 3u);

    removeModules ({ vca });
    const auto before = rack();
    const int stepsBefore = steps();
    for (const int id : { 1, 2, 3 })
        menus[0].result (id);
    menus[2].result (2);
    EXPECT_TRUE (rack() == before);
    EXPECT_EQ (steps(), stepsBefore);

    // The add menu still adds, around the cell it was opened on.
    menus[1].result (ModuleType::vca + 1);
    EXPECT_EQ (juce::Point<float> (patch().modules.back().x, patch().modules.back().y), juce::Point<float> (7.0f, 3.0f));
}

TEST_F (FloorModules, MenusActOnTheWindTheyWereOpenedFor)
{
    // Module ids repeat from wind to wind: a menu answered after the floor turned to SUR must
    // still act on NORTE's module.
    const auto surBefore = patch (1);
    rightClick (titlePoint (filter));
    click (knobPoint (vca, 1));
    rightClick (cellPoint (7, 3));
    view->wind = 1;

    menus[1].result (2);                    // VCA CURVE: EXP
    menus[2].result (ModuleType::ring + 1); // ADD RING
    menus[0].result (3);                    // REMOVE FILTER

    EXPECT_EQ (patch (0).findModule (filter), nullptr);
    EXPECT_EQ (module (vca, 0).values[1], 1.0f);
    EXPECT_EQ (patch (0).modules.back().type, ModuleType::ring);
    EXPECT_TRUE (patch (1) == surBefore);
}

TEST_F (FloorModules, ADragEndsOnTheWindItBeganOnWhenTheFloorTurns)
{
    // Module ids and places repeat from wind to wind: a page's keyboard shortcut that turns the
    // floor to SUR in the middle of a drag must not hand the rest of it to SUR's module of the
    // same id. The drag ends on NORTE with what it did before the turn as its one step.
    constexpr int gain = 0, cutoff = 1;
    const int cutoffParam = processor->hostParamForKnob (0, filter, cutoff);
    const int surCutoffParam = processor->hostParamForKnob (1, filter, cutoff);
    ASSERT_GE (cutoffParam, 0);
    ASSERT_GE (surCutoffParam, 0);

    const auto title = titlePoint (vca), gainKnob = knobPoint (vca, gain), cutoffKnob = knobPoint (filter, cutoff);
    const juce::Point<float> up (0.0f, -40.0f);
    const struct
    {
        const char* what;
        juce::Point<float> from, before, after; // the press, the drag before the turn, after it
        const char* step;                       // the start of the step's name; nullptr: none
        std::function<bool()> done;             // NORTE as the drag left it before the turn
    } cases[] = {
        { "a module carried", title, title + juce::Point<float> (288.0f, 208.0f), title + juce::Point<float> (-288.0f, 104.0f),
          "MOVE  VCA", [this] { return module (vca, 0).x == 7.0f && module (vca, 0).y == 2.0f; } },
        { "an unbound knob", gainKnob, gainKnob + up, gainKnob + up * 3.0f, "VCA  GAIN  150%",
          [this] { return module (vca, 0).values[gain] == 1.5f; } },
        { "a bound knob", cutoffKnob, cutoffKnob + up, cutoffKnob + up * 3.0f, "FILTER  CUTOFF  ", [] { return true; } },
        { "a cable", outPoint (osc, 0), inPoint (out, 1), inPoint (out, 1), nullptr, [] { return true; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        view->wind = 0;
        gestures.begun.clear();
        gestures.ended.clear();
        const auto before = rack();
        const int stepsBefore = steps();
        const float surCutoff = plain (surCutoffParam);

        press (c.from);
        dragTo (c.before);
        const float cutoffAtTurn = plain (cutoffParam);
        view->wind = 1;
        dragTo (c.after);
        release (c.after);

        EXPECT_EQ (view->dragKind, RackView::Drag::none);
        EXPECT_TRUE (patch (1) == before.patches[1]);
        EXPECT_EQ (plain (surCutoffParam), surCutoff);
        EXPECT_EQ (plain (cutoffParam), cutoffAtTurn);
        EXPECT_EQ (gestures.begun[cutoffParam], gestures.ended[cutoffParam]);
        EXPECT_EQ (gestures.begun.count (surCutoffParam), 0u);

        if (c.step == nullptr)
        {
            EXPECT_TRUE (rack() == before);
            EXPECT_EQ (steps(), stepsBefore);
            continue;
        }
        EXPECT_EQ (steps(), stepsBefore + 1);
        EXPECT_TRUE (lastStep().startsWith (c.step)) << lastStep();
        EXPECT_TRUE (c.done());
        processor->undoManager.undo();
        EXPECT_TRUE (rack() == before);
    }
}
