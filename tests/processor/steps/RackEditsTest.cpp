/*
 * Rack edits are driven through the processor and checked against its rack, its undo history and a
 * count of rack changes. applyRackAsStep sets a rack and records the step in one call. A drag
 * instead sets racks freely with setRackIfChanged or setMorphLink, then hands the rack from before
 * it to commitRackEdit, which makes one step of the whole move. The later tests cover which host
 * parameter plays a knob and how morph links are clamped, replaced and dropped.
 */
#include "processor/ProcessorFixture.h"

#include "processor/steps/HistoryStepName.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/StartingPatch.h"

#include <functional>

using namespace vyra;
using tessarin::Rack;

namespace
{
class RackEditsTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        // Captures the fixture, so the count follows each rack change the processor reports, undo
        // and redo included.
        processor->onRackChanged = [this] { ++compiles; };
    }

    // The labels of the steps in the history, oldest first.
    juce::StringArray stepLabels()
    {
        juce::StringArray labels;
        // JUCE lists the step UNDO would take next first, so inserting at the front turns the list
        // round.
        for (const auto& name : processor->undoManager.getUndoDescriptions())
            labels.insert (0, historyStepLabel (name));
        return labels;
    }

    // Runs on for the whole test, so a test that wants one stretch of it takes the count before
    // and compares the difference.
    int compiles = 0;
};

// The rack must have a module with this role in that wind, as the result is dereferenced
// unchecked. The reference points into `rack` and lasts only while that patch's modules stay where
// they are.
const tessarin::RackModule& moduleWithRole (const Rack& rack, int wind, int role)
{
    return *rack.patches[(size_t) wind].findModuleWithRole (role);
}

// Edits a view might hand back, each a change of some part of the rack.
const struct
{
    const char* what;
    // Must leave the rack unequal to the one it is given, because an equal rack makes no step. The
    // test asserts this before going on.
    std::function<void (Rack&)> edit;
} rackEdits[] = {
    { "cable muted", [] (Rack& r) { r.patches[1].cables[2].muted = true; } },
    { "module added", [] (Rack& r) { r.patches[0].modules.push_back (tessarin::newModule (r.patches[0], 20, 8.0f, 3.0f, -1)); } },
    { "module removed", [] (Rack& r) {
         auto& p = r.patches[3];
         // The id is copied before the erase, which shifts later modules down. Cables name their
         // modules by id, so those with either end on the removed one go too.
         const auto id = p.modules[3].id;
         p.modules.erase (p.modules.begin() + 3);
         std::erase_if (p.cables, [id] (const tessarin::Cable& c) { return c.fromModule == id || c.toModule == id; });
     } },
    { "knob turned", [] (Rack& r) { r.patches[2].modules[4].values[1] = 123.0f; } },
    { "module moved", [] (Rack& r) { r.patches[2].modules[0].x = 9.0f; } },
    { "sample chosen", [] (Rack& r) { r.patches[0].sample = "/nowhere/x.wav"; } },
    { "morph link", [] (Rack& r) { r.morphLinks.push_back ({ 1, 3, 2, 5, -0.5f }); } },
};
} // namespace

TEST_F (RackEditsTest, EveryEditIsOneNamedStepThatUndoesAndRedoesExactly)
{
    for (const auto& c : rackEdits)
    {
        for (const bool asDrag : { false, true })
        {
            SCOPED_TRACE (juce::String (c.what) + (asDrag ? " (drag)" : ""));
            // Leaves only this case's step in the history, so the label check can expect exactly
            // one entry.
            processor->undoManager.clearUndoHistory();
            const auto before = processor->rack;
            auto after = before;
            c.edit (after);
            ASSERT_NE (after, before);

            if (asDrag)
            {
                // Every move of a drag sets the rack; only the release makes a step.
                auto halfway = after;
                processor->setRackIfChanged (halfway);
                processor->setRackIfChanged (after);
                processor->setRackIfChanged (after);
                EXPECT_FALSE (processor->undoManager.canUndo());
                // The live rack already holds the result, so the step needs the rack from before
                // the drag to know what UNDO must bring back.
                processor->commitRackEdit (before, "MOVE  IT");
            }
            else
            {
                processor->applyRackAsStep (after, "CABLE  IT");
            }

            EXPECT_EQ (processor->rack, after);
            EXPECT_EQ (stepLabels(), juce::StringArray (asDrag ? "MOVE  IT" : "CABLE  IT"));

            // Taken after the edit, so only the undo and the redo count: one compile each, two in
            // all.
            const int compilesBefore = compiles;
            ASSERT_TRUE (processor->undoManager.undo());
            EXPECT_EQ (processor->rack, before);
            ASSERT_TRUE (processor->undoManager.redo());
            EXPECT_EQ (processor->rack, after);
            EXPECT_EQ (compiles, compilesBefore + 2);

            // Puts the starting rack back, so the next case doesn't build on this edit.
            ASSERT_TRUE (processor->undoManager.undo());
            EXPECT_EQ (processor->rack, before);
        }
    }
}

TEST_F (RackEditsTest, AnEditThatChangesNothingMakesNoStepAndNoCompile)
{
    const auto same = processor->rack;

    processor->applyRackAsStep (same, "NOTHING");
    processor->setRackIfChanged (same);
    // The rack given as "before" equals the live one, so there is nothing to record.
    processor->commitRackEdit (same, "NOTHING");

    // A drag that ends where it began.
    auto moved = same;
    moved.patches[0].modules[2].values[2] = 7.0f;
    processor->setRackIfChanged (moved);
    processor->setRackIfChanged (same);
    // The three calls with an equal rack add nothing; moving away and back adds one each, giving
    // 2. The commit then compares the ends of the drag, finds them alike and must leave the count
    // there.
    const int compilesAfterDrag = compiles;
    processor->commitRackEdit (same, "MOVE  BACK");

    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_EQ (compilesAfterDrag, 2); // only the drag's two moves compiled
    EXPECT_EQ (compiles, 2);
    EXPECT_EQ (processor->rack, same);
}

TEST_F (RackEditsTest, ARackStepKeepsAKnobTurnedBeforeItInItsOwnStep)
{
    // The parameter state records knob changes lazily; a rack step opened right after a knob
    // turn must not swallow it, or one UNDO would take back both.
    processor->undoManager.beginNewTransaction (makeHistoryStepName ("CUTOFF"));
    setPlain (pidx::cutoff, 4000.0f);

    auto muted = processor->rack;
    muted.patches[0].cables[0].muted = true;
    processor->applyRackAsStep (muted, "CABLE  MUTE");

    EXPECT_EQ (stepLabels(), juce::StringArray ({ "CUTOFF", "CABLE  MUTE" }));
    // One UNDO takes back the mute alone. Had the cutoff been recorded in the cable's step, it
    // would have left 4000 here.
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_FALSE (processor->rack.patches[0].cables[0].muted);
    EXPECT_NEAR (plain (pidx::cutoff), 4000.0f, 0.5f);
}

TEST_F (RackEditsTest, AStepMadeByHandForgetsAKeptRollAndADragCommitDoesNot)
{
    auto edited = processor->rack;
    edited.patches[0].cables[0].muted = true;

    // An optional filled with default values is enough here, since the test asks only whether it
    // is still filled.
    processor->roll.keptValues.emplace();
    processor->roll.keptShowing = true;
    const auto before = processor->rack;
    processor->setRackIfChanged (edited);
    processor->commitRackEdit (before, "MOVE  X");
    EXPECT_TRUE (processor->roll.keptValues.has_value());
    EXPECT_TRUE (processor->roll.keptShowing);

    // The live rack still has the muted cable, so going back to `before` is a real change and not
    // an ignored equal rack.
    processor->applyRackAsStep (before, "CABLE  UNMUTE");
    EXPECT_FALSE (processor->roll.keptValues.has_value());
    EXPECT_FALSE (processor->roll.keptShowing);
}

TEST_F (RackEditsTest, KnobsPlayedByHostRowsShowTheRowsValue)
{
    for (int wind = 0; wind < 4; ++wind)
    {
        SCOPED_TRACE (wind);
        const auto& osc = moduleWithRole (processor->rack, wind, tessarin::ModuleRole::osc);
        const auto& lfo = moduleWithRole (processor->rack, wind, tessarin::ModuleRole::lfo);
        const int base = pidx::windBase (wind);

        // A host row is found from the module's role and the knob's index, counted from the wind's
        // base row. The answer -1 means no row plays the knob: LFO knob 4 has none, knob 12 is
        // past the last one (11), and no module has id 9999.
        EXPECT_EQ (processor->hostParamForKnob (wind, osc.id, 2), base + 14); // OSC PITCH
        EXPECT_EQ (processor->hostParamForKnob (wind, lfo.id, 3), base + 42); // LFO AMOUNT
        EXPECT_EQ (processor->hostParamForKnob (wind, lfo.id, 4), -1);
        EXPECT_EQ (processor->hostParamForKnob (wind, osc.id, 12), -1);
        EXPECT_EQ (processor->hostParamForKnob (wind, 9999, 2), -1);

        setPlain (base + 14, 7.0f);
        // The host row was set, not the module, so reading 7 shows that the row wins over the
        // module's stored value.
        EXPECT_FLOAT_EQ (processor->knobValue (wind, osc.id, 2), 7.0f);
    }

    // Once the module loses its role, its own stored value shows again.
    auto rack = processor->rack;
    auto* osc = rack.patches[1].findModuleWithRole (tessarin::ModuleRole::osc);
    // Differs from the 7 left in the host row, so the check below can tell which of the two is
    // read.
    osc->values[2] = -5.0f;
    osc->role = tessarin::ModuleRole::none;
    processor->setRack (rack);
    EXPECT_EQ (processor->hostParamForKnob (1, osc->id, 2), -1);
    EXPECT_FLOAT_EQ (processor->knobValue (1, osc->id, 2), -5.0f);
    EXPECT_FLOAT_EQ (processor->knobValue (1, osc->id, 40), osc->values[11]); // knob clamped

    // Winds run from 0 to 3; outside them a lookup gives -1 and a value reads as 0, as it does for
    // an unknown module id.
    for (const int wind : { -1, 4, 1000 })
    {
        EXPECT_EQ (processor->hostParamForKnob (wind, 1, 0), -1);
        EXPECT_EQ (processor->knobValue (wind, 1, 0), 0.0f);
    }
    EXPECT_EQ (processor->knobValue (0, 9999, 0), 0.0f);
}

TEST_F (RackEditsTest, MorphReachesAreSetReplacedAndRemovedWithoutSteps)
{
    const int oscId = moduleWithRole (processor->rack, 2, tessarin::ModuleRole::osc).id;
    const int oscPitch = pidx::windBase (2) + 14;

    // The arguments are wind, module id, knob, morph and reach. A reach of 1.7 is clamped to 1.0
    // before it is stored.
    processor->setMorphLink (2, oscId, 2, 3, 1.7f);
    ASSERT_EQ (processor->rack.morphLinks.size(), 1u);
    EXPECT_EQ (processor->rack.morphLinks[0], (tessarin::MorphLink { 2, oscId, 2, 3, 1.0f }));
    EXPECT_FLOAT_EQ (processor->morphRangeForHostParam (oscPitch, 3), 1.0f);
    EXPECT_FLOAT_EQ (processor->morphRangeForHostParam (oscPitch, 4), 0.0f);
    EXPECT_FLOAT_EQ (processor->morphRangeForHostParam (pidx::windBase (1) + 14, 3), 0.0f);

    processor->setMorphLink (2, oscId, 0, 1, -0.25f);
    // A link with the same wind, module, knob and morph is taken out and appended again, so the
    // knob 0 link moves to index 0 and this one to index 1.
    processor->setMorphLink (2, oscId, 2, 3, 0.5f); // moves to the end
    ASSERT_EQ (processor->rack.morphLinks.size(), 2u);
    EXPECT_EQ (processor->rack.morphLinks[1].range, 0.5f);
    EXPECT_EQ (processor->rack.morphLinks[1].param, 2);

    // The same reach again, and everything out of range, changes nothing and compiles nothing.
    const auto links = processor->rack.morphLinks;
    const int compilesBefore = compiles;
    processor->setMorphLink (2, oscId, 2, 3, 0.5f);
    // clang-format off
    for (const auto& bad : { std::array<int, 4> { 4, oscId, 2, 3 }, { -1, oscId, 2, 3 }, { 2, oscId, 12, 3 },
                             { 2, oscId, -1, 3 }, { 2, oscId, 2, 8 }, { 2, oscId, 2, -1 }, { 2, 9999, 2, 3 } })
        // clang-format on
        processor->setMorphLink (bad[0], bad[1], bad[2], bad[3], 0.7f);
    // Not a number counts as no reach, and there is no such link in wind 1 to remove. Further down
    // the same value removes a link that does exist.
    processor->setMorphLink (1, oscId, 0, 0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (processor->rack.morphLinks, links);
    EXPECT_EQ (compiles, compilesBefore);

    // A reach this close to zero removes the link instead of storing it, which leaves only the one
    // on knob 0.
    processor->setMorphLink (2, oscId, 2, 3, 0.004f);
    ASSERT_EQ (processor->rack.morphLinks.size(), 1u);
    EXPECT_EQ (processor->rack.morphLinks[0].param, 0);
    processor->setMorphLink (2, oscId, 0, 1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (processor->rack.morphLinks.empty());
    EXPECT_FALSE (processor->undoManager.canUndo());

    // With no module holding OSC, OSC PITCH reaches nothing.
    auto rack = processor->rack;
    // The host row finds its module through the role, so dropping the role cuts the row off from
    // the module's links.
    rack.patches[0].findModuleWithRole (tessarin::ModuleRole::osc)->role = tessarin::ModuleRole::none;
    processor->setRack (rack);
    EXPECT_FLOAT_EQ (processor->morphRangeForHostParam (pidx::firstWindRow + 14, 0), 0.0f);
    for (const int outside : { 412, 605, -3 })
        EXPECT_FLOAT_EQ (processor->morphRangeForHostParam (outside, 0), 0.0f);
}

TEST_F (RackEditsTest, AMorphDragCommitsAsOneStep)
{
    const int oscId = moduleWithRole (processor->rack, 0, tessarin::ModuleRole::osc).id;
    const auto before = processor->rack;
    // Each reach replaces the one before, so the drag ends with a single link at 0.6 and no step
    // until the commit. One UNDO then takes back all three moves.
    for (const float reach : { 0.1f, 0.3f, 0.6f })
        processor->setMorphLink (0, oscId, 2, 0, reach);
    processor->commitRackEdit (before, "MORPH 1  OSC PITCH");

    EXPECT_EQ (stepLabels(), juce::StringArray ("MORPH 1  OSC PITCH"));
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_TRUE (processor->rack.morphLinks.empty());
    ASSERT_TRUE (processor->undoManager.redo());
    EXPECT_FLOAT_EQ (processor->morphRangeForHostParam (pidx::firstWindRow + 14, 0), 0.6f);
}
