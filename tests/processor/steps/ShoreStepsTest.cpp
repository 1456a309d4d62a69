// Shore changes from the shore menu and the RESET dock's resets, each one named undo step.
#include "processor/ProcessorFixture.h"
#include "processor/ShoreSides.h"

#include "params/ParamTable.h"
#include "processor/steps/HistoryStepName.h"
#include "rackmodel/StartingPatch.h"

using namespace vyra;

namespace
{
class ShoreStepsTest : public ProcessorTest
{
protected:
    juce::StringArray stepLabels()
    {
        // Parameter changes reach the state tree lazily; copying the state flushes them, so the
        // history is complete when its names are read.
        processor->parameterState.copyState();
        juce::StringArray labels;
        for (const auto& name : processor->undoManager.getUndoDescriptions())
            labels.insert (0, historyStepLabel (name));
        return labels;
    }

    // The flush must come before the clearing. Otherwise values just set by a test would be
    // recorded afterwards and show up as something to undo.
    void startAfresh()
    {
        processor->parameterState.copyState();
        processor->undoManager.clearUndoHistory();
    }

    // Every value starts at its default and the cutoff is written over it last, so two shores made
    // here differ only in name and cutoff.
    static Shore shoreNamed (const juce::String& name, float cutoff)
    {
        Shore s;
        s.name = name;
        copyParamDefaults (s.values.data());
        s.values[pidx::cutoff] = cutoff;
        return s;
    }

    /** A rack moved away from the start in every wind, with a morph link in NORTE and in SUR. */
    tessarin::Rack editedRack()
    {
        auto r = processor->rack;
        for (auto& patch : r.patches)
            patch.modules[2].values[3] = 0.77f;
        // The links take real module ids from winds 0 and 1, one each, and winds 2 and 3 have
        // none. The link counts expected of the resets rest on this.
        r.morphLinks.push_back ({ 0, r.patches[0].modules[2].id, 1, 0, 0.5f });
        r.morphLinks.push_back ({ 1, r.patches[1].modules[2].id, 1, 2, -0.5f });
        return r;
    }
};
} // namespace

TEST_F (ShoreStepsTest, ShoreMenuChangesAreOneStepEachWay)
{
    const auto version = messageSide (processor->vaiven.shoreExchange).version;
    ShoreSlots slots;
    slots[3] = shoreNamed ("C", 2000.0f);
    processor->changeShores (slots, "SHORE C  FROM KNOBS");

    ASSERT_TRUE (processor->shores[3].has_value());
    EXPECT_EQ (processor->shores[3]->name, "C");
    // The message side of the exchange must follow the processor's slots when a shore is filled,
    // undone and redone, so it is checked along with them.
    EXPECT_TRUE (messageSide (processor->vaiven.shoreExchange).present[3]);
    EXPECT_EQ (messageSide (processor->vaiven.shoreExchange).version, version + 7);
    EXPECT_EQ (stepLabels(), juce::StringArray ("SHORE C  FROM KNOBS"));

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_FALSE (processor->shores[3].has_value());
    EXPECT_FALSE (messageSide (processor->vaiven.shoreExchange).present[3]);
    ASSERT_TRUE (processor->undoManager.redo());
    EXPECT_EQ (processor->shores[3]->values[pidx::cutoff], 2000.0f);
}

TEST_F (ShoreStepsTest, ResetPutsGroupsBackAndNamesOnlyWhatChanged)
{
    setPlain (pidx::hold, 1.0f);
    setPlain (pidx::voiceMode, 3.0f);
    setPlain (pidx::cutoff, 800.0f);
    setPlain (pidx::tempo, 90.0f);
    // Makes the values just set the base of the history, so UNDO returns to them and not to the
    // defaults.
    startAfresh();

    // OSC is at its start already and BOGUS names nothing: neither is named, and UNDO takes
    // back only what the reset did.
    const auto names = processor->applyReset ({ "VOICES", "OSC", "BOGUS", "", "FILTER", "VOICES", "LFO" }, -1);
    // VOICES is asked for twice but named once, and LFO is left out like OSC because it is already
    // at its start.
    EXPECT_EQ (names, juce::StringArray ("VOICES", "FILTER"));
    EXPECT_EQ (stepLabels(), juce::StringArray ("RESET  VOICES FILTER"));
    EXPECT_FLOAT_EQ (plain (pidx::hold), 1.0f); // HOLD is never reset
    EXPECT_FLOAT_EQ (plain (pidx::voiceMode), paramTable()[pidx::voiceMode].defaultValue);
    EXPECT_FLOAT_EQ (plain (pidx::cutoff), paramTable()[pidx::cutoff].defaultValue);
    EXPECT_NEAR (plain (pidx::tempo), 90.0f, 1.0e-4f); // no group resets TEMPO

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_NEAR (plain (pidx::cutoff), 800.0f, 0.01f);
    EXPECT_FLOAT_EQ (plain (pidx::voiceMode), 3.0f);

    // Nothing left to reset: no names, no step (the dock then says so).
    ASSERT_TRUE (processor->undoManager.redo());
    // Drops the redone reset from the history, so canUndo can be true below only if one of the
    // empty resets made a step.
    startAfresh();
    for (const auto& nothing : { juce::StringArray ("OSC"), juce::StringArray ("SHORES"), juce::StringArray ("VOICES", "FILTER", "MORPH"),
                                 juce::StringArray ("NOT A GROUP"), juce::StringArray() })
    {
        EXPECT_TRUE (processor->applyReset (nothing, -1).isEmpty()) << nothing.joinIntoString (",");
        EXPECT_FALSE (processor->undoManager.canUndo());
    }
}

TEST_F (ShoreStepsTest, RackAndMorphResetsReachTheWindOnThePage)
{
    const auto edited = editedRack();
    const auto start = tessarin::makeDefaultPatch();

    const struct
    {
        const char* group;
        int page;
        // True where the wind's patch must equal the starting patch after the reset.
        std::array<bool, 4> patchReset;
        // Counted from the two links of the edited rack. RACK on page 0 drops wind 0's and leaves
        // 1; page 9 lands on wind 3, which has none, and leaves 2.
        size_t linksLeft;
    } cases[] = {
        { "RACK", 0, { true, false, false, false }, 1 },
        { "RACK", -1, { true, true, true, true }, 0 },
        { "MORPH", 1, { false, false, false, false }, 1 },
        { "MORPH", -1, { false, false, false, false }, 0 },
        { "LAYERS", 1, { true, true, true, true }, 0 },  // every wind, whatever the page
        { "RACK", 9, { false, false, false, true }, 2 }, // a page past the last wind is the last
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.group) + " from page " + juce::String (c.page));
        processor->setRack (edited);
        // Wind 2's cutoff is a parameter outside the rack, and only LAYERS puts it back. RACK and
        // MORPH must leave it at 300.
        setPlain (pidx::windRow (2, pidx::wind::cutoff), 300.0f);
        startAfresh();

        EXPECT_EQ (processor->applyReset (juce::StringArray (c.group), c.page), juce::StringArray (c.group));
        // Compares "is at the start" with the table in both directions, so a wind reset by mistake
        // fails as surely as one left alone. It works because the edited rack differs from the
        // start in all four winds.
        for (int w = 0; w < 4; ++w)
            EXPECT_EQ (processor->rack.patches[(size_t) w] == start, c.patchReset[(size_t) w]) << "wind " << w;
        EXPECT_EQ (processor->rack.morphLinks.size(), c.linksLeft);
        const bool layers = juce::String (c.group) == "LAYERS";
        const auto windCutoff = pidx::windRow (2, pidx::wind::cutoff);
        EXPECT_NEAR (plain (windCutoff), layers ? paramTable()[(size_t) windCutoff].defaultValue : 300.0f, 0.01f);

        ASSERT_TRUE (processor->undoManager.undo());
        // Whole-rack equality covers the links as well as the patches, so a reset that dropped
        // links must bring them back in the same step.
        EXPECT_EQ (processor->rack, edited);
    }

    // MORPH from a wind's page with no link there resets nothing.
    processor->setRack (edited);
    startAfresh();
    // Page 3 is a wind without links; those of winds 0 and 1 must not count as something to reset.
    EXPECT_TRUE (processor->applyReset (juce::StringArray ("MORPH"), 3).isEmpty());
    EXPECT_FALSE (processor->undoManager.canUndo());
}

TEST_F (ShoreStepsTest, ResettingShoresEmptiesThemInTheSameStep)
{
    ShoreSlots slots;
    slots[1] = shoreNamed ("B", 1000.0f);
    slots[3] = shoreNamed ("D", 3000.0f);
    processor->setShores (slots);
    setPlain (pidx::fbAmount, 0.9f);
    // Filling the shores and turning the feedback are setup, so they are cleared away and the
    // reset is the only step.
    startAfresh();

    EXPECT_EQ (processor->applyReset ({ "FEEDBACK", "SHORES" }, -1), juce::StringArray ("FEEDBACK", "SHORES"));
    EXPECT_EQ (stepLabels(), juce::StringArray ("RESET  FEEDBACK SHORES"));
    for (const auto& slot : processor->shores)
        EXPECT_FALSE (slot.has_value());
    EXPECT_FALSE (messageSide (processor->vaiven.shoreExchange).present[1]);

    // Read after the reset, so the check below shows that UNDO itself publishes the shores again
    // with a higher version.
    const auto version = messageSide (processor->vaiven.shoreExchange).version;
    ASSERT_TRUE (processor->undoManager.undo());
    // Asserted, not merely expected, because the lines below read through the optional in slot 3.
    ASSERT_TRUE (processor->shores[1].has_value() && processor->shores[3].has_value());
    EXPECT_EQ (processor->shores[3]->name, "D");
    EXPECT_EQ (processor->shores[3]->values[pidx::cutoff], 3000.0f);
    EXPECT_TRUE (messageSide (processor->vaiven.shoreExchange).present[3]);
    EXPECT_GT (messageSide (processor->vaiven.shoreExchange).version, version);
    EXPECT_NEAR (plain (pidx::fbAmount), 0.9f, 1.0e-6f);
}
