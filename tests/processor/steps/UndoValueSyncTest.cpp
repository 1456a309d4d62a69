// What an UNDO puts back must not come back as a new change: REDO stays possible.
#include "processor/ProcessorFixture.h"

#include "params/ParamTable.h"
#include "processor/steps/HistoryStepName.h"

#include <functional>

using namespace vyra;
namespace P = vyra::pidx;

TEST_F (ProcessorTest, AnUndoneStepCanBeRedoneAfterTheStateCopiesItsValues)
{
    // Some plain values do not survive the trip to 0..1 and back bit for bit (ENV 2 RELEASE's
    // default among them), so a value an undo puts back into the stored state can leave the
    // parameter a few ulps off it. The parameter state copies parameters into the history
    // lazily, from its timer (copyState does the same at once): that copy must not take those
    // ulps for a new change, which would file an unnamed step and throw the redo away.
    const auto& release = param (P::env2Release);
    const auto start = plain (P::env2Release);
    ASSERT_NE (release.convertFrom0to1 (release.convertTo0to1 (start)), start) << "the fixture needs a value that does not come back exactly";

    const struct
    {
        const char* step;
        std::function<void (VyraCorvessaProcessor&)> make;
    } cases[] = {
        { "KNOB", [this] (VyraCorvessaProcessor& p) { p.undoManager.beginNewTransaction (makeHistoryStepName ("KNOB")); setPlain (P::env2Release, 400.0f); } },
        { "PRESET  Pulse Chamber", [] (VyraCorvessaProcessor& p) { p.loadFactoryPreset (12); } },
        { "RESET  ENVELOPES", [this] (VyraCorvessaProcessor& p) {
             p.undoManager.beginNewTransaction (makeHistoryStepName ("KNOB"));
             setPlain (P::env2Release, 400.0f);
             p.applyReset ({ "ENVELOPES" }, -1);
         } },
    };

    for (const auto& c : cases)
    {
        processor = std::make_unique<VyraCorvessaProcessor>();
        auto& history = processor->undoManager;
        const auto stepsBefore = [&history] { return history.getUndoDescriptions().size(); };

        c.make (*processor);
        processor->parameterState.copyState();
        const auto made = stepsBefore();
        const auto after = processor->presetSteps.currentValues();
        EXPECT_EQ (historyStepLabel (history.getUndoDescription()), c.step);

        if (! history.undo())
        {
            ADD_FAILURE() << c.step << " cannot be undone";
            continue;
        }
        processor->parameterState.copyState();
        EXPECT_TRUE (history.canRedo()) << c.step;
        EXPECT_EQ (stepsBefore(), made - 1) << c.step << ": " << historyStepLabel (history.getUndoDescription());

        if (! history.redo())
            continue; // the expectations above have failed
        processor->parameterState.copyState();
        EXPECT_EQ (stepsBefore(), made) << c.step;
        EXPECT_EQ (historyStepLabel (history.getUndoDescription()), c.step);
        EXPECT_NEAR (plain (P::env2Release), after[P::env2Release], 1.0e-3f) << c.step;
    }
}

TEST_F (ProcessorTest, AValueAHostAutomatedToNotANumberCanBeUndoneAndRedone)
{
    // A host may automate a knob or a pad axis to not-a-number; the state copies it into the
    // history like any value. Putting it back by an undo or redo must settle, not echo between
    // the stored value and the parameter for ever (not-a-number equals nothing, itself included).
    auto& history = processor->undoManager;
    auto& state = processor->parameterState;
    for (auto* target : { &param (P::cutoff), state.getParameter ("padX") })
    {
        SCOPED_TRACE (target->getName (20).toStdString());
        const float before = target->getValue();
        history.beginNewTransaction ("HOST");
        target->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        state.copyState();

        ASSERT_TRUE (history.undo());
        EXPECT_FLOAT_EQ (target->getValue(), before);
        ASSERT_TRUE (history.redo());
        ASSERT_TRUE (history.undo());
        EXPECT_FLOAT_EQ (target->getValue(), before);
    }
}
