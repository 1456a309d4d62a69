// Factory presets, variations and HOLD as undo steps, and the host's program list.
#include "processor/ProcessorFixture.h"

#include "params/ParamTable.h"
#include "presets/FactoryBank.h"
#include "processor/steps/HistoryStepName.h"
#include "rackmodel/StartingPatch.h"

using namespace vyra;
namespace P = vyra::pidx;

namespace
{
using Values = std::array<float, P::numParams>;

// Parameters that expectSameValues can leave out after a load. The VAIVÉN test is a range of
// indices, so it holds while those parameters stay together, from vaivenOn to vaivenPadY. Program
// 0 does reset VAIVÉN, which this list hides; ALoadKeepsThePerformanceSettings checks that case.
bool keptByALoad (int i) { return i == P::hold || i == P::tempo || i == P::mixLock || (i >= P::vaivenOn && i <= P::vaivenPadY); }

/** The plain values agree to the parameters' own precision (they travel through 0..1). */
void expectSameValues (const Values& actual, const Values& expected, const char* what, bool skipKept = false)
{
    for (int i = 0; i < P::numParams; ++i)
    {
        if (skipKept && keptByALoad (i))
            continue;
        const auto& row = paramTable()[(size_t) i];
        // The tolerance grows with the parameter's range: a range 1 wide allows 0.00001, one 10000
        // wide allows 0.1. A failed ASSERT leaves this helper but not the test that called it, so
        // one call reports at most one parameter.
        ASSERT_NEAR (actual[(size_t) i], expected[(size_t) i], 1.0e-5f * (row.maximum - row.minimum)) << what << " " << row.id;
    }
}
} // namespace

class PresetStepsTest : public ProcessorTest
{
protected:
    Values values() { return processor->presetSteps.currentValues(); }
    // The label of the step the next undo would take back, with its time cut off.
    juce::String lastStep() { return historyStepLabel (processor->undoManager.getUndoDescription()); }
    int steps() { return processor->undoManager.getUndoDescriptions().size(); }
    const FactoryPreset& bank (int n) { return factoryBank()[(size_t) n]; }

    /** A change made the way the editor makes one: a named step, then the knob. */
    void turn (int index, float value, const char* label = "KNOB")
    {
        // beginNewTransaction opens nothing yet: the name waits for the next recorded action. The
        // knob's value reaches the history later, when the parameter state copies it, and lands in
        // the step named here.
        processor->undoManager.beginNewTransaction (label);
        setPlain (index, value);
    }
};

TEST_F (PresetStepsTest, AProgramLoadsItsBankEntry)
{
    // Program 0 comes last, so INIT is loaded over another sound instead of being found already in
    // place.
    for (const int n : { 10, 117, 147, 150, 35, 0 })
    {
        processor->setCurrentProgram (n);
        EXPECT_EQ (processor->getCurrentProgram(), n);
        EXPECT_EQ (processor->held.name, bank (n).name);
        EXPECT_EQ (processor->rack, bank (n).rack) << n;
        expectSameValues (values(), bank (n).values, bank (n).name.toRawUTF8(), true);
        EXPECT_EQ (lastStep(), "PRESET  " + bank (n).name);
    }
}

TEST_F (PresetStepsTest, ProgramsOutsideTheBankChangeNothing)
{
    // The bank runs from 0 to 150, so -1 and 151 are its nearest outside neighbours. Both ways of
    // loading must ignore such numbers without leaving a step.
    for (const int n : { -1, 151, 100000, std::numeric_limits<int>::min() })
    {
        processor->setCurrentProgram (n);
        processor->loadFactoryPreset (n);
    }
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_EQ (processor->held.name, "INIT");
    EXPECT_EQ (processor->getCurrentProgram(), 0);
}

TEST_F (PresetStepsTest, OneUndoRestoresTheSoundBeforeAndRedoLoadsItAgain)
{
    // A sound of one's own: a knob, a wind, a variation of it and a rack edit.
    turn (P::cutoff, 3000.0f);
    // Slots 0 and 2 are filled by this switch, which gives the undo below stored variations to
    // bring back.
    processor->selectVariation (2);
    turn (P::windRow (0, P::wind::cutoff), 900.0f);
    auto rack = processor->rack;
    rack.patches[1].modules[2].values[4] = 0.9f;
    processor->setRack (rack);
    // Written directly, outside the history. The load itself has to remember this name for undo to
    // return it.
    processor->held = { "MINE", 0 };
    const auto before = values();
    const auto slotsBefore = processor->presetSteps.variations;

    processor->loadFactoryPreset (147);
    EXPECT_EQ (processor->rack, bank (147).rack);
    // A load goes back to the first variation and empties the slots, since they held versions of
    // the sound that was replaced.
    EXPECT_EQ (processor->presetSteps.currentVariation, 0);
    for (const auto& slot : processor->presetSteps.variations)
        EXPECT_FALSE (slot.has_value());
    const auto loaded = values();

    ASSERT_TRUE (processor->undoManager.undo());
    expectSameValues (values(), before, "undo");
    EXPECT_EQ (processor->rack, rack);
    EXPECT_EQ (processor->held.name, "MINE");
    EXPECT_EQ (processor->presetSteps.currentVariation, 2);
    EXPECT_EQ (processor->presetSteps.variations[0].has_value(), slotsBefore[0].has_value());
    EXPECT_TRUE (processor->presetSteps.variations[2].has_value());
    EXPECT_EQ (processor->presetSteps.variations[2]->rack, slotsBefore[2]->rack);

    ASSERT_TRUE (processor->undoManager.redo());
    expectSameValues (values(), loaded, "redo");
    EXPECT_EQ (processor->rack, bank (147).rack);
    EXPECT_EQ (processor->held.name, "Cuatro Vientos");
    EXPECT_EQ (processor->getCurrentProgram(), 147);
    EXPECT_FALSE (processor->presetSteps.variations[2].has_value());
}

TEST_F (PresetStepsTest, AChangeJustBeforeALoadStaysItsOwnStep)
{
    // The parameter state copies a change into the history later, from its timer; a load right
    // after the change must not take the change into its own step.
    turn (P::cutoff, 3000.0f);
    processor->loadFactoryPreset (35);
    // If program 35 had a cutoff of 3000 itself, the check after the first undo would prove
    // nothing.
    ASSERT_NE (plain (P::cutoff), 3000.0f);

    // This takes back the load alone: cutoff returns to 3000. Had the knob's change been drawn
    // into the load's step, it would fall straight to the default here and nothing would be left
    // for the second undo.
    processor->undoManager.undo();
    EXPECT_NEAR (plain (P::cutoff), 3000.0f, 0.5f);
    EXPECT_EQ (processor->held.name, "INIT");

    processor->undoManager.undo();
    EXPECT_NEAR (plain (P::cutoff), paramTable()[P::cutoff].defaultValue, 0.5f);
    EXPECT_FALSE (processor->undoManager.canUndo());
}

TEST_F (PresetStepsTest, StepsFollowingEachOtherUndoOneAtATime)
{
    processor->loadFactoryPreset (10);
    processor->toggleHold();
    processor->selectVariation (1);
    // The knob's value is still waiting to be copied into the history when the next load begins,
    // so the load must record it first for the count to reach 5.
    turn (P::windRow (0, P::wind::level), 0.3f);
    processor->loadFactoryPreset (60);
    EXPECT_EQ (steps(), 5);

    // Each row names the step about to be undone, followed by the state expected after undoing it.
    // Undoing "VARIATION 2", for example, leaves HOLD on and the preset name alone but returns to
    // variation 0.
    const struct
    {
        const char* undone;
        const char* heldName;
        float hold;
        int variation;
    } expected[] = {
        { "PRESET  Gravel", "Hierro Line", 1.0f, 1 },
        { "KNOB", "Hierro Line", 1.0f, 1 },
        { "VARIATION 2", "Hierro Line", 1.0f, 0 },
        { "HOLD  ON", "Hierro Line", 0.0f, 0 },
        { "PRESET  Hierro Line", "INIT", 0.0f, 0 },
    };
    for (const auto& e : expected)
    {
        EXPECT_EQ (lastStep(), e.undone);
        processor->undoManager.undo();
        EXPECT_EQ (processor->held.name, e.heldName) << e.undone;
        EXPECT_EQ (plain (P::hold), e.hold) << e.undone;
        EXPECT_EQ (processor->presetSteps.currentVariation, e.variation) << e.undone;
    }
    EXPECT_NEAR (plain (P::windRow (0, P::wind::level)), paramTable()[(size_t) P::windRow (0, P::wind::level)].defaultValue, 1.0e-5f);
    EXPECT_FALSE (processor->undoManager.canUndo());
}

TEST_F (PresetStepsTest, ALoadKeepsThePerformanceSettings)
{
    // Set before each load. The mix lock is left out because it differs from case to case.
    const std::pair<int, float> globals[] = {
        { P::hold, 1.0f },
        { P::tempo, 90.0f },
        { P::spread, 0.2f },
        { P::width, 1.7f },
        { P::output, -6.0f },
        { P::vaivenOn, 1.0f },
        { P::vaivenPos, 0.5f },
        { P::vaivenRoute, 3.0f },
        { P::vaivenPadY, 0.25f },
    };
    // Two rules are crossed here: the mix survives when MIX LOCK is on, and VAIVÉN survives unless
    // the program is 0. For program 10 without the lock, spread must come from the bank entry
    // while vaivenPos stays at 0.5.
    const struct
    {
        int program;
        bool mixLock;
        bool keepsMix, keepsVaiven;
    } cases[] = {
        { 0, true, true, false }, // INIT: MIX LOCK keeps the mix, VAIVÉN starts over
        { 0, false, false, false },
        { 10, false, false, true }, // any other: VAIVÉN stays, the mix comes from the preset
        { 10, true, true, true },
        { 147, true, true, true },
    };

    for (const auto& c : cases)
    {
        // Each case starts from the same preset, which is none of the programs under test, so no
        // case loads a program over itself.
        processor->loadFactoryPreset (35);
        for (const auto& [i, v] : globals)
            setPlain (i, v);
        setPlain (P::mixLock, c.mixLock ? 1.0f : 0.0f);

        processor->loadFactoryPreset (c.program);
        const auto& entry = bank (c.program).values;
        EXPECT_EQ (plain (P::hold), 1.0f) << c.program;
        EXPECT_NEAR (plain (P::tempo), 90.0f, 0.01f) << c.program;
        EXPECT_EQ (plain (P::mixLock), c.mixLock ? 1.0f : 0.0f) << c.program;
        for (const auto& [i, mine] : { std::pair { (int) P::spread, 0.2f }, { (int) P::width, 1.7f }, { (int) P::output, -6.0f } })
            EXPECT_NEAR (plain (i), c.keepsMix ? mine : entry[(size_t) i], 1.0e-4f) << c.program << " " << i;
        EXPECT_NEAR (plain (P::vaivenPos), c.keepsVaiven ? 0.5f : entry[P::vaivenPos], 1.0e-5f) << c.program;
        EXPECT_EQ (plain (P::vaivenOn), c.keepsVaiven ? 1.0f : entry[P::vaivenOn]) << c.program;
        EXPECT_EQ (plain (P::vaivenRoute), c.keepsVaiven ? 3.0f : entry[P::vaivenRoute]) << c.program;
        setPlain (P::hold, 0.0f);
    }
}

TEST_F (PresetStepsTest, EveryLoadIsAStepEvenOfTheSameSound)
{
    processor->loadFactoryPreset (35);
    processor->loadFactoryPreset (35); // nothing to set, the same rack: still a step
    EXPECT_EQ (steps(), 2);
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 2); // the variations and the held name only
    // The sound before the second load was already this preset, so the name does not change until
    // the next undo.
    processor->undoManager.undo();
    EXPECT_EQ (processor->held.name, "Ceniza Poly");
    processor->undoManager.undo();
    EXPECT_EQ (processor->held.name, "INIT");
}

TEST_F (PresetStepsTest, ValuesAsAStepSetOnlyWhatDiffers)
{
    const auto start = values();
    auto almost = start;
    // A difference this small counts as none, while the 0.0001 used below counts as a change.
    almost[P::resonance] += 0.0000009f;
    processor->applyValuesAsStep (almost, makeHistoryStepName ("SAME"));
    EXPECT_FALSE (processor->undoManager.canUndo());
    // Exact equality on purpose: the parameter must not have been written at all.
    EXPECT_EQ (plain (P::resonance), start[P::resonance]);

    auto different = start;
    different[P::resonance] += 0.0001f;
    different[P::windRow (2, P::wind::pan)] = -0.5f;
    processor->applyValuesAsStep (different, makeHistoryStepName ("TWO"));
    EXPECT_EQ (lastStep(), "TWO");
    // One action for each of the two changed parameters; the equal ones add none.
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 2);
    processor->undoManager.undo();
    expectSameValues (values(), start, "undone");

    // Nothing to set leaves no name pending either: a change that opens no transaction of its
    // own (a host's, say) lands in the one that was pending before.
    processor->parameterState.copyState();
    // This name is only pending. The cutoff change below is the first action after it and so takes
    // it. Had the call in between begun a transaction of its own before finding nothing to set,
    // the step would be called "SAME".
    processor->undoManager.beginNewTransaction (makeHistoryStepName ("BEFORE"));
    EXPECT_FALSE (processor->applyValuesAsStep (almost, makeHistoryStepName ("SAME")));
    setPlain (P::cutoff, 900.0f);
    processor->parameterState.copyState();
    EXPECT_EQ (lastStep(), "BEFORE");
}

TEST_F (PresetStepsTest, SwitchingToAnEmptyVariationCopiesTheSound)
{
    turn (P::windRow (0, P::wind::cutoff), 700.0f);
    const auto sound = values();
    const auto rack = processor->rack;

    processor->selectVariation (2);
    // Labels count from one, so slot 2 is shown as 3.
    EXPECT_EQ (lastStep(), "VARIATION 3");
    EXPECT_EQ (processor->presetSteps.currentVariation, 2);
    const auto& slots = processor->presetSteps.variations;
    // Leaving a variation stores its sound in its own slot, and an empty target receives a copy.
    // Slot 1 took no part and stays empty.
    ASSERT_TRUE (slots[0].has_value() && slots[2].has_value());
    EXPECT_FALSE (slots[1].has_value());
    expectSameValues (slots[0]->values, sound, "slot 1");
    expectSameValues (slots[2]->values, sound, "slot 3");
    EXPECT_EQ (slots[2]->rack, rack);
    expectSameValues (values(), sound, "nothing audible changes");
}

TEST_F (PresetStepsTest, AVariationChangesOnlyTheWindsAndTheRack)
{
    // Slot 0 now keeps the starting sound, and the edits below belong to variation 1.
    processor->selectVariation (1);
    turn (P::cutoff, 5000.0f);
    turn (P::windRow (1, P::wind::level), 0.2f);
    turn (P::macro1, 0.7f);
    auto rack = processor->rack;
    rack.patches[0].modules[5].values[1] = 3000.0f;
    processor->setRack (rack);

    // Leaving variation 1 stores its level of 0.2, its macro of 0.7 and the edited rack before
    // slot 0 is applied.
    processor->selectVariation (0);
    EXPECT_NEAR (plain (P::cutoff), 5000.0f, 0.5f); // THE TALVEN is not part of a variation
    EXPECT_NEAR (plain (P::windRow (1, P::wind::level)), 0.8f, 1.0e-5f);
    EXPECT_NEAR (plain (P::macro1), 0.0f, 1.0e-5f);
    EXPECT_EQ (processor->rack, tessarin::resetWindPatches());

    // Cutoff moves while variation 0 is current. It must still be 800 after the switch, not the
    // 5000 it had when variation 1 was left.
    turn (P::cutoff, 800.0f);
    processor->selectVariation (1);
    EXPECT_NEAR (plain (P::cutoff), 800.0f, 0.5f);
    EXPECT_NEAR (plain (P::windRow (1, P::wind::level)), 0.2f, 1.0e-5f);
    EXPECT_NEAR (plain (P::macro1), 0.7f, 1.0e-5f);
    EXPECT_EQ (processor->rack, rack);

    // Takes back just the last switch: the current slot, the winds and the rack return together.
    processor->undoManager.undo();
    EXPECT_EQ (processor->presetSteps.currentVariation, 0);
    EXPECT_NEAR (plain (P::windRow (1, P::wind::level)), 0.8f, 1.0e-5f);
    EXPECT_EQ (processor->rack, tessarin::resetWindPatches());
}

TEST_F (PresetStepsTest, VariationsOutsideTheSlotsOrAlreadyCurrentDoNothing)
{
    // 0 is valid but already current; -1 and 8 lie just outside the eight slots.
    for (const int n : { 0, -1, 8, 1000 })
        processor->selectVariation (n);
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_EQ (processor->presetSteps.currentVariation, 0);
}

TEST_F (PresetStepsTest, HoldTogglesAsAStep)
{
    const struct
    {
        float before; // HOLD's 0..1 value
        float after;
        const char* step;
    } cases[] = {
        { 0.0f, 1.0f, "HOLD  ON" },
        { 1.0f, 0.0f, "HOLD  OFF" },
        { 0.5f, 0.0f, "HOLD  OFF" }, // half way reads as on
    };
    for (const auto& c : cases)
    {
        // Sets the 0..1 value without naming a step, as a host's change would arrive.
        param (P::hold).setValueNotifyingHost (c.before);
        processor->toggleHold();
        EXPECT_EQ (plain (P::hold), c.after) << c.before;
        EXPECT_EQ (lastStep(), c.step) << c.before;
        // Only the toggle may be undone. In the second row HOLD is set to 1 and toggled to 0, so
        // undo must give 1. If the setting had been merged into the toggle's step, undo would go
        // back to the 0 before it and the check would fail.
        processor->undoManager.undo();
        EXPECT_NE (plain (P::hold), c.after) << c.before;
    }
}
