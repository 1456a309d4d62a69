// The control MIDI menus on the instrument's own processor: the control menu's and the group
// menu's rows, ids and ticks; learn, forget (every link of the target, the map file saved, a
// failed save reported) and cancel; SEND TO LANE's amounts, starting figures, statuses and its
// one undo step; and the show call that joins a menu to its handler.

#include "ToolTestSupport.h"

#include "params/ModDestinations.h"
#include "params/ParamIndex.h"
#include "ui/tools/MidiMenus.h"

namespace ui = vyra::corvessa::ui;
namespace pidx = vyra::pidx;
using vyra::midiMapSlot;
using vyra::test::menuRows;
using vyra::test::rowsWithId;

namespace
{
// Besides writing links, the helpers read the results of a menu choice from three places: the
// links in memory, the saved map file, and a lane's 32 steps. The tests compare these, since a
// forget must change both the memory and the file, and a send must change a lane as a whole.
class MidiMenusTest : public vyra::test::ToolsTest
{
protected:
    void link (int channel, int controller, int target)
    {
        // Stored as target + 1, so a link to parameter 0 becomes 1. linksTo() compares with the
        // plain target again, as collectMidiLinks takes the one off.
        processor->midiMap->links[(size_t) midiMapSlot (channel, controller)].store (target + 1);
    }

    // Counts over every channel and controller, so 0 means that no link to the target is left
    // anywhere.
    int linksTo (int target)
    {
        int n = 0;
        for (const auto& l : ui::collectMidiLinks (*processor->midiMap))
            n += l.target == target ? 1 : 0;
        return n;
    }

    /** Links the map file holds for `target` (by the parameter's id). */
    int fileLinksTo (const juce::String& id)
    {
        // A missing or unreadable file also gives 0. A 0 alone therefore does not prove a save; a
        // test has to find another link in the file too.
        const auto xml = juce::parseXML (processor->midiMap->getMidiMapFile());
        int n = 0;
        if (xml != nullptr)
            for (auto* e : xml->getChildIterator())
                n += e->getStringAttribute ("param") == id ? 1 : 0;
        return n;
    }

    /** Makes the MIDI map's folder impossible to create. */
    void blockMapFolder()
    {
        const auto folder = processor->midiMap->getMidiMapFile().getParentDirectory();
        folder.deleteRecursively();
        // Makes sure there is a directory to hold the blocking file, whatever the deletion left.
        folder.getParentDirectory().createDirectory();
        // A failed ASSERT leaves only this helper, not the test that called it, and it compiles
        // only because the helper returns void.
        ASSERT_TRUE (folder.replaceWithText ("a file where the folder should be"));
    }

    // Steps are numbered from 1 in the parameter index and from 0 in the array: step 1 goes to
    // s[0], step 32 to s[31].
    std::array<float, 32> laneSteps (int lane)
    {
        std::array<float, 32> s {};
        for (int k = 1; k <= 32; ++k)
            s[(size_t) k - 1] = plain (pidx::stepValue (lane, k));
        return s;
    }

    // A lane with all its steps at 0 counts as empty, which is what makes SEND TO LANE write a
    // starting figure. The changes go through the parameters, so a test that counts undo steps
    // calls forgetHistory() afterwards.
    void clearLane (int lane)
    {
        for (int k = 1; k <= 32; ++k)
            setPlain (pidx::stepValue (lane, k), 0.0f);
    }
};

// The position of a named row in the lane destination table. A lane's destination parameter holds
// this number as a float, so tests use names and do not depend on the table's order.
int row (const char* name)
{
    return vyra::findLaneDestination (name);
}
} // namespace

//==============================================================================
TEST_F (MidiMenusTest, TheControlMenuOffersLanesOnlyForALaneDestination)
{
    setPlain (pidx::laneRow (3, pidx::lane::dest), (float) row ("CUTOFF"));
    setPlain (pidx::laneRow (4, pidx::lane::dest), 61.9f); // raw values beyond the table are held to it

    const auto rows = menuRows (ui::buildMidiMenu (*processor, pidx::cutoff));
    // Eight rows: the lane header, four lanes, a separator, the MIDI header and the learn item.
    // There is no forget or cancel, as nothing is linked or armed.
    ASSERT_EQ (rows.size(), 8u);
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "CUTOFF  |  LAS VETAS");
    const char* nowNames[] = { "CUTOFF", "OFF", "CUTOFF", "PONIENTE PAN" }; // lane 1 starts on CUTOFF
    for (int n = 1; n <= 4; ++n)
    {
        const auto& item = rows[(size_t) n];
        // Lanes 1 to 4 have the ids 10 to 13, clear of the MIDI items' 1 to 3.
        EXPECT_EQ (item.id, 9 + n);
        EXPECT_EQ (item.text, "SEND TO LANE " + juce::String (n) + "   (now: " + nowNames[n - 1] + ")");
        // The tick means that the lane already plays this control, so lanes 1 and 3 have it and
        // more than one can.
        EXPECT_EQ (item.ticked, juce::String (nowNames[n - 1]) == "CUTOFF") << n;
        EXPECT_TRUE (item.enabled);
    }
    EXPECT_TRUE (rows[5].separator);
    EXPECT_EQ (rows[6].text, "CUTOFF  |  MIDI");
    EXPECT_TRUE (rows[6].header);
    EXPECT_EQ (rows[7].id, 1);
    EXPECT_EQ (rows[7].text, "MIDI LEARN  -  then move a knob or fader on your controller");
}

TEST_F (MidiMenusTest, TheMidiPartFollowsTheLinksAndTheArmedLearn)
{
    // The case table rests on this: HOLD is a real parameter, yet no lane can play it, so its menu
    // has no lane part.
    ASSERT_LT (vyra::findModDestination (pidx::hold), 0);

    // Three kinds of target without lanes: a parameter, a preset action and a pad axis. Each must
    // get its own name in the header.
    const struct
    {
        int target;
        const char* header;
    } targets[] = {
        { pidx::hold, "HOLD  |  MIDI" },
        { 100001, "NEXT PRESET  |  MIDI" },
        { 615, "WXYZ X  |  MIDI" },
    };
    for (const auto& t : targets)
    {
        auto rows = menuRows (ui::buildMidiMenu (*processor, t.target));
        ASSERT_EQ (rows.size(), 2u) << t.header; // no lane part, nothing to forget or cancel
        EXPECT_EQ (rows[0].text, t.header);

        // Linked twice: the first link in slot order is named; armed for another target: cancel.
        link (3, 20, t.target);
        // Channel 1 lies before channel 3 in slot order, so this link is the one named, although
        // it was made second.
        link (1, 74, t.target);
        processor->midiMap->learnTarget.store (pidx::cutoff);
        rows = menuRows (ui::buildMidiMenu (*processor, t.target));
        ASSERT_EQ (rows.size(), 4u) << t.header;
        EXPECT_EQ (rows[2].id, 2);
        EXPECT_EQ (rows[2].text, "FORGET MIDI  (CC 74, channel 1)");
        EXPECT_EQ (rows[3].id, 3);
        EXPECT_EQ (rows[3].text, "CANCEL MIDI LEARN");
        // Without this the next target's first menu would have a cancel row. The two links may
        // stay: they belong to the earlier target, and the next round writes over the same slots.
        processor->midiMap->learnTarget.store (-1);
    }
}

TEST_F (MidiMenusTest, LearnForgetAndCancel)
{
    link (3, 20, pidx::cutoff);
    link (1, 74, pidx::cutoff);
    // A link to another target, which has to outlive the forget below, both in memory and in the
    // file.
    link (1, 75, pidx::resonance);

    ui::midiMenuResult (*processor, pidx::cutoff, "CUTOFF", recordStatus(), 1);
    EXPECT_EQ (processor->midiMap->learnTarget.load(), pidx::cutoff);
    ui::midiMenuResult (*processor, pidx::resonance, "RESONANCE", recordStatus(), 1); // arming replaces
    EXPECT_EQ (processor->midiMap->learnTarget.load(), pidx::resonance);

    ui::midiMenuResult (*processor, pidx::cutoff, "CUTOFF", recordStatus(), 2);
    EXPECT_EQ (linksTo (pidx::cutoff), 0); // every channel, not only the one shown
    EXPECT_EQ (linksTo (pidx::resonance), 1);
    EXPECT_EQ (fileLinksTo ("cutoff"), 0);
    EXPECT_EQ (fileLinksTo ("resonance"), 1); // the map file was written

    // RESONANCE was the last to be armed, yet the cancel comes from CUTOFF's menu: there is one
    // armed learn for the whole instrument, and cancel clears it whatever the target.
    ui::midiMenuResult (*processor, pidx::cutoff, "CUTOFF", recordStatus(), 3);
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);

    EXPECT_EQ (statuses, juce::StringArray ({ "MIDI LEARN  |  CUTOFF  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER",
                                              "MIDI LEARN  |  RESONANCE  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER",
                                              "MIDI  |  CUTOFF  |  FORGOTTEN",
                                              "MIDI LEARN  |  CANCELLED" }));

    // Without a status callback the actions still happen; ids the menu never offers do nothing.
    ui::midiMenuResult (*processor, pidx::cutoff, "CUTOFF", nullptr, 1);
    EXPECT_EQ (processor->midiMap->learnTarget.load(), pidx::cutoff);
    // 4 lies just past cancel, and 9 and 14 on either side of the lane ids 10 to 13.
    for (const int id : { 0, -1, 4, 9, 14, 100 })
        ui::midiMenuResult (*processor, pidx::cutoff, "CUTOFF", recordStatus(), id);
    EXPECT_EQ (statuses.size(), 4);
    EXPECT_EQ (steps(), 0);
}

TEST_F (MidiMenusTest, AForgetWhoseFileCannotBeWrittenSaysSo)
{
    link (1, 74, pidx::cutoff);
    link (2, 10, 615);
    // Blocked after the links are in memory and before the first forget, so both handlers below
    // meet a save that fails.
    blockMapFolder();

    ui::midiMenuResult (*processor, pidx::cutoff, "CUTOFF", recordStatus(), 2);
    // The group menu's handler, where 101 forgets the first target of the list. It must report a
    // failed save just as the single menu does.
    ui::midiMenuForResult (*processor, { 615 }, recordStatus(), 101);
    EXPECT_EQ (linksTo (pidx::cutoff), 0); // forgotten for this session and the project all the same
    EXPECT_EQ (linksTo (615), 0);
    EXPECT_EQ (statuses, juce::StringArray ({ "MIDI  |  CUTOFF  |  FORGOTTEN HERE, BUT THE MIDI MAP FILE COULD NOT BE WRITTEN",
                                              "MIDI  |  WXYZ X  |  FORGOTTEN HERE, BUT THE MIDI MAP FILE COULD NOT BE WRITTEN" }));
}

//==============================================================================
TEST_F (MidiMenusTest, SendToLaneSetsAmountFigureAndSeq)
{
    // The figure for pitch destinations at full amount, in 24ths of the reach: 0.125 is 3/24 and
    // 0.5 is 12/24. Like the one below it has 16 steps and fills the 32 of a lane twice.
    const std::array<float, 16> pitch { 0, 0, 0.5f, 0, 7 / 24.0f, 0, 0.125f, 0, 0, 0.5f, 0, 10 / 24.0f, 0, 7 / 24.0f, 15 / 24.0f, 0.125f };
    // The figure for every other destination tried here. It does not depend on the lane's amount.
    const std::array<float, 16> other { 0.0f, 0.55f, 0.25f, 0.85f, 0.1f, 0.6f, 0.35f, 1.0f, 0.15f, 0.5f, 0.3f, 0.75f, 0.05f, 0.65f, 0.4f, 0.9f };

    // An amount at or close to 0 would make the lane inaudible, so for cutoff 0.02 and -0.04
    // become 0.5, while -0.5 and 0.3 stay. Pitch also replaces a negative amount: 0 and -0.5 both
    // become 1, and 0.5 stays.
    const struct
    {
        const char* what;
        int target, lane;
        float amountBefore;
        bool emptyLane;
        float amountAfter;
        // For an emptied lane, null stands for the pitch figure with doubled intervals, checked
        // further down; the steps stay only where the lane had some.
        const std::array<float, 16>* figure; // none: the steps stay
    } cases[] = {
        { "pitch, amount 0", pidx::osc1Pitch, 2, 0.0f, true, 1.0f, &pitch },
        { "pitch, negative amount", pidx::osc1Pitch, 3, -0.5f, true, 1.0f, &pitch },
        { "pitch, amount 0.5 halves the reach", pidx::osc2Pitch, 4, 0.5f, true, 0.5f, nullptr },
        { "cutoff, amount -0.5 stays", pidx::cutoff, 2, -0.5f, true, -0.5f, &other },
        { "cutoff, amount 0.02", pidx::cutoff, 3, 0.02f, true, 0.5f, &other },
        { "cutoff, amount -0.04", pidx::cutoff, 4, -0.04f, true, 0.5f, &other },
        { "cutoff, a lane with steps", pidx::cutoff, 1, 0.3f, false, 0.3f, nullptr },
        { "another lane's amount", pidx::lane2Amount, 1, 0.7f, false, 0.7f, nullptr },
    };

    for (const auto& c : cases)
    {
        // Every case starts from the same preset, as a send changes the destination, the amount,
        // the steps and the sequencer switch. It also gives lane 1 the steps that the cases
        // without emptying rely on.
        processor->loadFactoryPreset (0);
        // Switched off first, so that finding it on afterwards is the send's doing.
        setPlain (pidx::seqOn, 0.0f);
        if (c.emptyLane)
            clearLane (c.lane);
        setPlain (pidx::laneRow (c.lane, pidx::lane::amount), c.amountBefore);
        // Read after the clearing and before the send, as the reference for a lane whose steps
        // must not change.
        const auto before = laneSteps (c.lane);
        // Drops what the preparation may have reported, so the lists below hold only what the send
        // said.
        processorStatuses.clear();
        shownLanes.clear();

        const int destination = vyra::findModDestination (c.target);
        // The lane items' ids are 9 + lane, so lane 2 is chosen with 11. The name "X" is passed to
        // show that the status and the undo label use the table's name instead.
        ui::midiMenuResult (*processor, c.target, "X", recordStatus(), 9 + c.lane);

        EXPECT_EQ (plain (pidx::laneRow (c.lane, pidx::lane::dest)), (float) destination) << c.what;
        EXPECT_NEAR (plain (pidx::laneRow (c.lane, pidx::lane::amount)), c.amountAfter, 1.0e-6f) << c.what;
        EXPECT_EQ (plain (pidx::seqOn), 1.0f) << c.what;

        const auto after = laneSteps (c.lane);
        if (! c.emptyLane)
        {
            EXPECT_EQ (after, before) << c.what;
        }
        for (int s = 0; s < 32; ++s)
        {
            if (c.figure != nullptr)
            {
                EXPECT_NEAR (after[(size_t) s], (*c.figure)[(size_t) (s % 16)], 1.0e-6f) << c.what << " step " << s;
            }
            else if (c.emptyLane) // the pitch figure over the reach the amount gives: twice the intervals
            {
                // At amount 0.5 the steps must be twice as high for the same intervals: 7/24
                // becomes 14/24, and 15/24 would become 1.25 and is held to 1.
                EXPECT_NEAR (after[(size_t) s], juce::jmin (1.0f, pitch[(size_t) (s % 16)] * 2.0f), 1.0e-6f) << c.what << " step " << s;
            }
        }

        const juce::String rowName = vyra::laneDestination (destination).name;
        EXPECT_EQ (processorStatuses, juce::StringArray ("LANE " + juce::String (c.lane) + "  >  " + rowName
                                                         + (c.emptyLane ? "  |  A FIGURE TO START FROM: DRAW YOUR OWN ON THE LANE"
                                                                        : "  |  UNDO TAKES IT BACK")))
            << c.what;
        // The callback counts lanes from 0, the menu from 1: a send to lane 2 shows lane 1 here.
        EXPECT_EQ (shownLanes, std::vector<int> { c.lane - 1 }) << c.what;
        EXPECT_EQ (lastStepLabel(), "SEND " + rowName + " TO LANE " + juce::String (c.lane)) << c.what;
        EXPECT_TRUE (statuses.isEmpty()); // SEND TO LANE speaks through the processor
    }
}

TEST_F (MidiMenusTest, OneUndoTakesBackAllOfASend)
{
    clearLane (2);
    setPlain (pidx::seqOn, 0.0f);
    setPlain (pidx::lane2Amount, 0.0f);
    // Drops the steps made by the preparation, so that exactly one is left to count and to undo.
    forgetHistory();
    const auto lane2Dest = plain (pidx::lane2Dest);

    ui::sendToLane (*processor, pidx::cutoff, 2);
    EXPECT_EQ (steps(), 1);
    EXPECT_EQ (lastStepLabel(), "SEND CUTOFF TO LANE 2");

    // One undo has to bring back the destination, the amount, the sequencer switch and all 32
    // steps. That nothing is left to undo afterwards shows that no part of the send was a step of
    // its own.
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (plain (pidx::lane2Dest), lane2Dest);
    EXPECT_EQ (plain (pidx::lane2Amount), 0.0f);
    EXPECT_EQ (plain (pidx::seqOn), 0.0f);
    for (const auto v : laneSteps (2))
        EXPECT_EQ (v, 0.0f);
    EXPECT_FALSE (processor->undoManager.canUndo());
}

TEST_F (MidiMenusTest, ALaneCannotPlayItsOwnAmount)
{
    forgetHistory();
    const auto dest = plain (pidx::lane2Dest);
    // A refusal changes nothing but does say why, unlike the calls further down, which are passed
    // over in silence.
    ui::sendToLane (*processor, pidx::lane2Amount, 2);
    EXPECT_EQ (processorStatuses, juce::StringArray ("A LANE CANNOT PLAY ITS OWN AMOUNT"));
    EXPECT_EQ (plain (pidx::lane2Dest), dest);
    EXPECT_EQ (steps(), 0);
    EXPECT_TRUE (shownLanes.empty());

    // A parameter no lane plays, and lanes that do not exist: nothing at all.
    processorStatuses.clear();
    ui::sendToLane (*processor, pidx::hold, 1);
    // Lanes 0 and 5 lie just outside the valid 1 to 4.
    ui::sendToLane (*processor, pidx::cutoff, 0);
    ui::sendToLane (*processor, pidx::cutoff, 5);
    ui::sendToLane (*processor, 615, 1);
    EXPECT_EQ (steps(), 0);
    EXPECT_TRUE (processorStatuses.isEmpty());

    // Without the processor's callbacks the step is still made.
    processor->onStatusText = nullptr;
    processor->onShowLane = nullptr;
    // The same target that lane 2 refused: only a lane's own amount is barred, another lane may
    // play it.
    ui::sendToLane (*processor, pidx::lane2Amount, 1);
    EXPECT_EQ (plain (pidx::lane1Dest), (float) row ("LANE 2 AMOUNT"));
    EXPECT_EQ (steps(), 1);
}

//==============================================================================
TEST_F (MidiMenusTest, TheGroupMenusIdsFollowThePositionInTheList)
{
    // Pad axes are targets from 615 on, so 615 + 2 is the axis named Z. Only this one is linked,
    // so only it gets a forget row.
    link (1, 1, 615 + 2);
    auto rows = menuRows (ui::buildMidiMenuFor (*processor, { 615, 617 }, "PAD X AND Z"));
    ASSERT_EQ (rows.size(), 4u);
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "PAD X AND Z  |  MIDI");
    EXPECT_EQ (rows[1].id, 100);
    EXPECT_EQ (rows[1].text, "MIDI LEARN WXYZ X  -  then move a knob or fader on your controller");
    // The target at position i has the ids 100 + 2i for learn and 101 + 2i for forget. The second
    // target keeps 102 and 103 although the first shows no row with 101.
    EXPECT_EQ (rows[2].id, 102);
    EXPECT_EQ (rows[3].id, 103);
    EXPECT_EQ (rows[3].text, "FORGET MIDI WXYZ Z  (CC 1, channel 1)");

    processor->midiMap->learnTarget.store (5);
    // Cancel has the id 3 here as in the single menu, and appears though the armed target is not
    // in this list.
    EXPECT_EQ (rowsWithId (ui::buildMidiMenuFor (*processor, { 615 }, "T"), 3).size(), 1u);

    // An id carries only a position, so the handler must get the same list in the same order as
    // the menu did: 102 means targets[1], which is 617.
    const std::vector<int> targets { 615, 617 };
    ui::midiMenuForResult (*processor, targets, recordStatus(), 102);
    EXPECT_EQ (processor->midiMap->learnTarget.load(), 617);
    ui::midiMenuForResult (*processor, targets, recordStatus(), 103);
    EXPECT_EQ (linksTo (617), 0);
    ui::midiMenuForResult (*processor, targets, recordStatus(), 3);
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);
    // 104 and 105 would belong to a third target, past the end of this list of two; 1 and 2 mean
    // something only in the single menu.
    for (const int id : { 0, 1, 2, 99, 104, 105, -100 })
        ui::midiMenuForResult (*processor, targets, recordStatus(), id);
    EXPECT_EQ (statuses, juce::StringArray ({ "MIDI LEARN  |  WXYZ Z  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER",
                                              "MIDI  |  WXYZ Z  |  FORGOTTEN", "MIDI LEARN  |  CANCELLED" }));
}

TEST_F (MidiMenusTest, AShownMenuAnswersItsOwnTargetAndNothingOnceItsControlIsGone)
{
    vyra::test::CaughtMenus menus;
    auto knob = std::make_unique<juce::Slider>();

    ui::showMidiMenu (*processor, pidx::resonance, knob.get(), recordStatus());
    // This call takes axis numbers, not targets: 0 and 2 become 615 and 617. Axis 7 is dropped and
    // uses up no ids.
    ui::showPadMidiMenu (*processor, { 0, 2, 7 }, "PAD", knob.get(), recordStatus());
    ui::showMidiMenu (*processor, pidx::cutoff, knob.get(), recordStatus());
    ASSERT_EQ (menus.shown.size(), 3u);
    EXPECT_EQ (menus.shown[0].anchor, knob.get());
    EXPECT_EQ (rowsWithId (menus.shown[1].menu, 102).size(), 1u); // axis 2 second; axis 7 is none
    EXPECT_EQ (rowsWithId (menus.shown[1].menu, 104).size(), 0u);

    // Answered after the two later menus were shown, so each menu must hold its own target and not
    // the latest one.
    menus.shown[0].answer (1);
    EXPECT_EQ (processor->midiMap->learnTarget.load(), pidx::resonance);
    menus.shown[1].answer (102);
    EXPECT_EQ (processor->midiMap->learnTarget.load(), 617);

    knob.reset(); // the editor closed while the menu was open
    menus.shown[2].answer (1);
    // Still the pad axis armed by the answer before, and the two statuses are those of the first
    // two answers: the third did nothing, although the processor itself is still there.
    EXPECT_EQ (processor->midiMap->learnTarget.load(), 617);
    EXPECT_EQ (statuses.size(), 2);
}
