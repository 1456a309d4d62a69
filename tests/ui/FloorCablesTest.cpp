// Cables on EL HIELO, on a real processor: drawn from an output to an input, refused by the
// cable rules, and muted, re-amounted and pulled from an input's menu; each one undo step with
// its label and status, undone to the exact rack.

#include "FloorTestSupport.h"

using namespace vyra;
using namespace vyra::test;
using tessarin::Cable;

namespace
{
class FloorCables : public FloorTest
{
protected:
    std::vector<Cable> cablesInto (int id, int input, int wind = 0) const
    {
        std::vector<Cable> found;
        for (const auto& c : patch (wind).cables)
            if (c.toModule == id && c.toPort == input)
                found.push_back (c);
        return found;
    }

    /** Opens the menu of FILTER's IN (OSC and NOISE arrive there) and returns it. */
    const juce::PopupMenu& openFilterInput()
    {
        click (inPoint (filter, 0));
        EXPECT_EQ (menus.size(), 1u);
        return menus.back().menu;
    }
};
} // namespace

TEST_F (FloorCables, DrawnFromAnOutputToAnInput)
{
    const struct
    {
        const char* what;
        int from, fromPort, to, toPort;
        const char* text; // the cable text, or nullptr when it is refused
    } cases[] = {
        { "a new cable", osc, 0, out, 1, "OSC OUT > OUT R" },
        { "into its own source", vca, 0, vca, 2, "VCA OUT > VCA AM" },
        { "beside a dashed front cable", lfo, 0, osc, 3, "LFO OUT > OSC SHAPE" },
        { "one that is there already", osc, 0, filter, 0, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = rack();
        const int stepsBefore = steps();
        statuses.clear();
        compiles = 0;

        drag (outPoint (c.from, c.fromPort), inPoint (c.to, c.toPort));

        EXPECT_EQ (view->dragKind, 0);
        if (c.text == nullptr)
        {
            EXPECT_TRUE (rack() == before);
            EXPECT_EQ (steps(), stepsBefore);
            EXPECT_EQ (compiles, 0);
            EXPECT_EQ (statuses, juce::StringArray ("THAT CABLE IS THERE ALREADY"));
            continue;
        }

        const Cable made { c.from, c.fromPort, c.to, c.toPort, 1.0f, false, -1 };
        ASSERT_EQ (patch().cables.size(), before.patches[0].cables.size() + 1);
        EXPECT_EQ (patch().cables.back(), made);
        EXPECT_EQ (lastStep(), "CABLE  " + juce::String (c.text));
        EXPECT_EQ (steps(), stepsBefore + 1);
        EXPECT_EQ (compiles, 1); // pulling the cable compiles nothing until it lands
        EXPECT_EQ (statuses, juce::StringArray ("CABLE  |  " + juce::String (c.text) + "  |  UNDO TAKES IT BACK"));

        processor->undoManager.undo();
        EXPECT_TRUE (rack() == before);
        processor->undoManager.redo();
        EXPECT_EQ (patch().cables.back(), made);
    }
}

TEST_F (FloorCables, ACableDroppedNowhereOrWhoseSourceWentIsDropped)
{
    const auto before = rack();

    drag (outPoint (osc, 0), { 600.0f, 380.0f });
    EXPECT_TRUE (rack() == before);

    // The source vanishes while the cable is pulled (an undo, a preset from MIDI).
    press (outPoint (noise, 0));
    dragTo ({ 600.0f, 300.0f });
    auto without = rack();
    std::erase_if (without.patches[0].modules, [] (const auto& m) { return m.id == noise; });
    std::erase_if (without.patches[0].cables, [] (const auto& c) { return c.fromModule == noise; });
    processor->setRack (without);
    const auto target = inPoint (out, 1);
    dragTo (target);
    release (target);

    EXPECT_TRUE (rack() == without);
    EXPECT_EQ (steps(), 0);
    EXPECT_TRUE (statuses.isEmpty());
}

TEST_F (FloorCables, AnInputsMenuListsItsCables)
{
    const auto& menu = openFilterInput();
    EXPECT_EQ (itemTexts (menu), juce::StringArray ({ "FILTER  IN", "FROM OSC OUT   100%", "FROM NOISE OUT   100%" }));

    // Ten amounts, a separator, mute and pull, per cable; the second cable's ids start at 2000.
    EXPECT_EQ (itemId (menu, "PULL IT OUT"), 1101);
    juce::Array<int> secondIds;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID >= 2000)
            secondIds.add (it.getItem().itemID);
    EXPECT_EQ (secondIds, juce::Array<int> ({ 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2100, 2101 }));

    juce::StringArray amounts;
    bool tickedOnce = false;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID >= 1000 && it.getItem().itemID < 1010)
        {
            amounts.add (it.getItem().text);
            tickedOnce |= it.getItem().isTicked && it.getItem().text == "AMOUNT 100%";
        }
    EXPECT_EQ (amounts.joinIntoString (","),
               "AMOUNT 400%,AMOUNT 200%,AMOUNT 100%,AMOUNT 75%,AMOUNT 50%,AMOUNT 25%,AMOUNT 10%,AMOUNT -25%,AMOUNT -50%,AMOUNT -100%");
    EXPECT_TRUE (tickedOnce);

    // An input with nothing in it offers one disabled line; choosing it does nothing.
    click (inPoint (out, 1));
    const auto& empty = menus.back().menu;
    EXPECT_EQ (itemTexts (empty), juce::StringArray ({ "OUT  R", "NO CABLES: DRAG AN OUTPUT HERE" }));
    choose (-1);
    EXPECT_EQ (steps(), 0);
    EXPECT_TRUE (statuses.isEmpty());
}

TEST_F (FloorCables, EntriesShowOddAmountsMutingAndFrontCables)
{
    auto edited = rack();
    for (auto& c : edited.patches[0].cables)
    {
        if (c.fromModule == osc && c.toModule == filter)
            c.amount = 0.333f;
        if (c.fromModule == lfo && c.toModule == osc)
            c.muted = true;
    }
    processor->setRack (edited);

    const auto& toFilter = openFilterInput();
    EXPECT_EQ (itemTexts (toFilter)[1], "FROM OSC OUT   33%");
    for (juce::PopupMenu::MenuItemIterator it (toFilter, true); it.next();)
        EXPECT_FALSE (it.getItem().itemID / 1000 == 1 && it.getItem().isTicked) << it.getItem().text;

    choose (1002); // AMOUNT 100%
    EXPECT_EQ (cablesInto (filter, 0)[0].amount, 1.0f);

    click (inPoint (osc, 3)); // SHAPE, where the LFO's dashed cable arrives
    EXPECT_EQ (itemTexts (menus.back().menu)[1], "FROM LFO OUT   100%  MUTED  (THE FRONT LFO'S DEST)");
    EXPECT_EQ (itemId (menus.back().menu, "UNMUTE"), 1100);
}

TEST_F (FloorCables, MenuChoicesAreUndoStepsWithTheirLabels)
{
    const struct
    {
        int id;
        const char* label;
        std::function<void (const std::vector<Cable>&)> check;
    } cases[] = {
        { 2100, "CABLE MUTED", [] (const auto& c) { EXPECT_TRUE (c[1].muted); } },
        { 1004, "CABLE AMOUNT 50%", [] (const auto& c) { EXPECT_EQ (c[0].amount, 0.5f); } },
        { 1007, "CABLE AMOUNT -25%", [] (const auto& c) { EXPECT_EQ (c[0].amount, -0.25f); } },
        { 1101, "CABLE PULLED", [] (const auto& c) { ASSERT_EQ (c.size(), 1u); EXPECT_EQ (c[0].fromModule, noise); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto before = rack();
        statuses.clear();
        openFilterInput();
        choose (c.id);

        c.check (cablesInto (filter, 0));
        EXPECT_EQ (lastStep(), c.label);
        EXPECT_EQ (statuses, juce::StringArray (juce::String (c.label) + "  |  UNDO TAKES IT BACK"));

        processor->undoManager.undo();
        EXPECT_TRUE (rack() == before);
        menus.clear();
    }

    // Unmuting is its own label.
    openFilterInput();
    choose (2100);
    menus.clear();
    openFilterInput();
    choose (2100);
    EXPECT_EQ (lastStep(), "CABLE UNMUTED");
    EXPECT_FALSE (cablesInto (filter, 0)[1].muted);
}

TEST_F (FloorCables, TheAmountACableHasAlreadyPromisesNoUndo)
{
    openFilterInput();
    compiles = 0;
    choose (1002); // AMOUNT 100%: the cable has it

    EXPECT_EQ (steps(), 0);
    EXPECT_EQ (compiles, 0);
    EXPECT_EQ (statuses, juce::StringArray ("CABLE AMOUNT 100%"));
}

TEST_F (FloorCables, TheMenuActsOnTheWindItWasOpenedForAndOnlyOnAnUnchangedCable)
{
    const auto windOneBefore = patch (1);
    openFilterInput();
    view->wind = 1; // the user turns to SUR while the menu is open
    choose (2100);

    EXPECT_TRUE (cablesInto (filter, 0, 0)[1].muted);
    EXPECT_TRUE (patch (1) == windOneBefore);
    EXPECT_EQ (lastStep(), "CABLE MUTED");

    // A cable changed meanwhile is left alone: no step, no status.
    view->wind = 0;
    menus.clear();
    statuses.clear();
    openFilterInput();
    auto changed = rack();
    for (auto& c : changed.patches[0].cables)
        if (c.fromModule == osc && c.toModule == filter)
            c.amount = 0.75f;
    processor->setRack (changed);
    const int stepsBefore = steps();
    choose (1101);

    EXPECT_TRUE (rack() == changed);
    EXPECT_EQ (steps(), stepsBefore);
    EXPECT_TRUE (statuses.isEmpty());
}

TEST_F (FloorCables, AMenuAnsweredAfterTheFloorClosedDoesNothing)
{
    const auto before = rack();
    openFilterInput();
    view.reset();
    choose (1101);
    EXPECT_TRUE (rack() == before);
    EXPECT_EQ (steps(), 0);
}
