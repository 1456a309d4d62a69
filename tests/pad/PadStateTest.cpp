// The "PAD" properties: reading them, naming targets by id, and the writers.
#include "PadTestRig.h"

using namespace vyra;
using namespace vyra::pad;

namespace
{
juce::ValueTree padOf (padtest::PadRig& rig) { return rig.state.state.getChildWithName ("PAD"); }
} // namespace

TEST (PadState, ReadersGiveTheirDefaultsAndMakeThePadOutsideTheHistory)
{
    // A state that has never had a pad engine: no "PAD" child yet.
    vyra::test::StubProcessor processor;
    juce::UndoManager undo;
    juce::AudioProcessorValueTreeState state { processor, &undo, "VYRA_CORVESSA", createHostParameterLayout() };
    ASSERT_FALSE (state.state.getChildWithName ("PAD").isValid());

    EXPECT_EQ (readPadRate (state), 2);
    ASSERT_TRUE (state.state.getChildWithName ("PAD").isValid());
    EXPECT_EQ (state.state.getChildWithName ("PAD").getNumProperties(), 0);
    EXPECT_FALSE (undo.canUndo());

    EXPECT_TRUE (readPadOn (state));
    EXPECT_FALSE (readPadCorners (state));
    EXPECT_FALSE (readPadHold (state));
    EXPECT_FALSE (readPadDrive (state));
    EXPECT_EQ (readPadShape (state), 0);
    EXPECT_FLOAT_EQ (readPadSize (state), 0.7f);
    EXPECT_EQ (readPadTemplateName (state), "");
    EXPECT_FALSE (readCornerDown (state, 1));
    int pads = 0;
    for (const auto& child : state.state)
        pads += child.hasType ("PAD") ? 1 : 0;
    EXPECT_EQ (pads, 1); // made once, then found
}

TEST (PadState, StoredValuesReadThroughTheirConversions)
{
    // A restored host state brings every property back as text.
    padtest::PadRig rig;
    const struct
    {
        const char* key;
        juce::var stored;
        std::function<juce::var()> read;
        juce::var expected;
    } cases[] = {
        { "on", "0", [&] { return readPadOn (rig.state); }, false },
        { "corners", "1", [&] { return readPadCorners (rig.state); }, true },
        { "rate", "4", [&] { return readPadRate (rig.state); }, 4 },
        { "rate", "3.9", [&] { return readPadRate (rig.state); }, 3 },
        { "rate", 5.7, [&] { return readPadRate (rig.state); }, 5 },
        { "rate", 1.0e300, [&] { return readPadRate (rig.state); }, std::numeric_limits<int>::max() },
        { "shape", "-2", [&] { return readPadShape (rig.state); }, -2 },
        { "size", "0.25", [&] { return (double) readPadSize (rig.state); }, 0.25 },
        { "template", "THE WALL", [&] { return readPadTemplateName (rig.state); }, "THE WALL" },
        { "d2", "1", [&] { return readCornerDown (rig.state, 2); }, true },
    };
    for (const auto& c : cases)
    {
        padOf (rig).setProperty (c.key, c.stored, nullptr);
        EXPECT_EQ (c.read(), c.expected) << c.key << " = " << c.stored.toString();
    }
}

TEST (PadState, TargetsAreNamedByIdAndFoundByPosition)
{
    padtest::PadRig rig;
    auto& e = *rig.engine;
    const struct
    {
        const char* id;
        int expected;
    } cases[] = {
        { "cutoff", rig.position (pidx::cutoff) }, // its place among the targets, not 314
        { "l4ArpGate", 202 },
        { "osc1Pitch", -1 }, // a parameter, but no target
        { "hold", -1 },      // a switch
        { "padX", -1 },      // the axes never are targets
        { "CUTOFF", -1 },    // ids are compared exactly
        { "noSuchParameter", -1 },
        { "", -1 },
    };
    ASSERT_NE (rig.position (pidx::cutoff), pidx::cutoff);

    for (const auto& c : cases)
    {
        padOf (rig).setProperty ("t0", c.id, nullptr);
        padOf (rig).setProperty ("c3", c.id, nullptr);
        EXPECT_EQ (e.readAxisTarget (0), c.expected) << c.id;
        EXPECT_EQ (e.readCornerTarget (3), c.expected) << c.id;
        EXPECT_EQ (padOf (rig).getProperty ("t0").toString(), c.id); // the text stays as it was
    }

    // The active target follows the mode.
    padOf (rig).setProperty ("t1", "resonance", nullptr);
    padOf (rig).setProperty ("c1", "heat", nullptr);
    e.setPadProperty ("corners", false);
    EXPECT_EQ (e.readActiveTarget (1), rig.position (pidx::resonance));
    e.setPadProperty ("corners", true);
    EXPECT_EQ (e.readActiveTarget (1), rig.position (pidx::heat));
}

TEST (PadState, TheDefaultTemplateGoesToAPadWithoutTargets)
{
    padtest::PadRig rig;
    auto& e = *rig.engine;

    // A new engine gives a new state THE MELT, outside the history.
    EXPECT_EQ (readPadTemplateName (rig.state), "THE MELT");
    EXPECT_EQ (e.readAxisTarget (0), rig.position (pidx::cutoff));
    EXPECT_EQ (e.readAxisTarget (3), rig.position (pidx::envAmount));
    EXPECT_FALSE (rig.undo.canUndo());

    // Targets set to nothing on purpose stay nothing.
    for (int i = 0; i < 4; ++i)
        padOf (rig).setProperty (axisTargetKey (i), "", nullptr);
    padOf (rig).setProperty ("template", "", nullptr);
    rig.tick();
    EXPECT_EQ (e.readAxisTarget (0), -1);
    EXPECT_EQ (readPadTemplateName (rig.state), "");

    // Without "t0" the corners' "c0" is enough to keep the setup.
    padOf (rig).removeProperty ("t0", nullptr);
    padOf (rig).setProperty ("c0", "", nullptr);
    rig.tick();
    EXPECT_EQ (readPadTemplateName (rig.state), "");

    // Without either the next tick puts the default back.
    padOf (rig).removeProperty ("c0", nullptr);
    rig.tick();
    EXPECT_EQ (readPadTemplateName (rig.state), "THE MELT");
    EXPECT_EQ (e.readAxisTarget (0), rig.position (pidx::cutoff));
}

TEST (PadState, ApplyingATemplateWritesEveryPropertyIntoTheOpenTransaction)
{
    padtest::PadRig rig;
    auto& e = *rig.engine;
    const auto intoTheMelt = e.setup.builtInTemplates[8];

    rig.undo.beginNewTransaction ("TEMPLATE");
    const int countBefore = e.changeCount;
    e.applyPadTemplate (intoTheMelt, true);

    EXPECT_TRUE (readPadCorners (rig.state));
    EXPECT_EQ (readPadTemplateName (rig.state), "INTO THE MELT");
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE (padOf (rig).hasProperty (axisTargetKey (i)));
        EXPECT_EQ (padOf (rig).getProperty (axisTargetKey (i)).toString(), "") << i;
    }
    EXPECT_EQ (e.readCornerTarget (1), rig.position (pidx::filterDrive));
    EXPECT_GT (e.changeCount, countBefore);

    // One step of the history takes it back to THE MELT.
    EXPECT_GT (rig.undo.getNumActionsInCurrentTransaction(), 0);
    rig.undo.undo();
    EXPECT_EQ (readPadTemplateName (rig.state), "THE MELT");
    EXPECT_FALSE (readPadCorners (rig.state));

    // Without undo nothing joins the history.
    rig.undo.clearUndoHistory();
    e.applyPadTemplate (intoTheMelt, false);
    EXPECT_FALSE (rig.undo.canUndo());
    EXPECT_EQ (readPadTemplateName (rig.state), "INTO THE MELT");

    // A property written on its own joins the open transaction too.
    rig.undo.beginNewTransaction ("SHAPE");
    e.setPadProperty ("shape", 3);
    EXPECT_EQ (readPadShape (rig.state), 3);
    EXPECT_EQ (rig.undo.getNumActionsInCurrentTransaction(), 1);
}

TEST (PadState, DriveSwitchesOnFromTheDotAndOnlyWhenItChanges)
{
    padtest::PadRig rig;
    auto& e = *rig.engine;
    rig.axis (0).setValueNotifyingHost (0.2f);
    rig.axis (1).setValueNotifyingHost (0.9f);
    e.freePhase = 3.0;
    e.driftStep = 7;

    rig.undo.beginNewTransaction ("DRIVE");
    e.setDrive (true);
    EXPECT_TRUE (readPadDrive (rig.state));
    EXPECT_FLOAT_EQ (e.driveCentreX, 0.2f);
    EXPECT_FLOAT_EQ (e.driveCentreY, 0.9f);
    EXPECT_EQ (e.freePhase, 0.0);
    EXPECT_EQ (e.driftStep, -1);
    EXPECT_EQ (rig.undo.getNumActionsInCurrentTransaction(), 1);

    // Switching on again moves nothing and records nothing.
    rig.axis (0).setValueNotifyingHost (0.6f);
    rig.undo.beginNewTransaction ("AGAIN");
    e.setDrive (true);
    EXPECT_FLOAT_EQ (e.driveCentreX, 0.2f);
    EXPECT_EQ (rig.undo.getNumActionsInCurrentTransaction(), 0);

    // Switching off closes the gesture DRIVE kept open.
    rig.tick();
    ASSERT_TRUE (e.gestureActive);
    e.setDrive (false);
    EXPECT_FALSE (e.gestureActive);
    EXPECT_EQ (rig.gestures.totalBegins(), rig.gestures.totalEnds());
}
