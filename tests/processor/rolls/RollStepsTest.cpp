// The roll, the ORIGINAL key and the reset as the processor's undo steps: one named step per
// roll that undo takes back whole, the dock's notes, what a roll never writes, the knobs of
// the modules added on a floor (every module type), the ORIGINAL / BACK TO RANDOM state
// machine with the preset name and program, the RESET dock's texts, and rolled sounds that
// play a finite, audible chord through the processor.

#include "RollTestSupport.h"

#include "params/ParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/rolls/RackRoll.h"
#include "processor/rolls/RollSteps.h"
#include "processor/steps/HistoryStepName.h"
#include "rackmodel/ModuleCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rolls = vyra::rolls;
namespace pidx = vyra::pidx;
using Values = std::array<float, pidx::numParams>;

namespace
{
const juce::String fixedTail = "   (OUT, HOLD, TEMPO, VAIVEN, ON AND KEYS NEVER CHANGE; NO FM, EVER)";

class RollSteps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<VyraCorvessaProcessor>();
        processor->roll.generator.setSeed (20261216);
    }

    juce::RangedAudioParameter& param (int index) { return *processor->parameters[(size_t) index]; }
    float plain (int index) { return param (index).convertFrom0to1 (param (index).getValue()); }
    void setPlain (int index, float value) { param (index).setValueNotifyingHost (param (index).convertTo0to1 (value)); }
    Values values() { return processor->presetSteps.currentValues(); }

    /** Whether two sounds match, up to the rounding of the parameters' 0..1 round trip. */
    static ::testing::AssertionResult sameSound (const Values& a, const Values& b)
    {
        for (int i = 0; i < pidx::numParams; ++i)
            if (std::abs (a[(size_t) i] - b[(size_t) i]) > 1.0e-5f * std::max (1.0f, std::abs (b[(size_t) i])))
                return ::testing::AssertionFailure() << vyra::paramTable()[(size_t) i].name << ": " << a[(size_t) i] << " vs " << b[(size_t) i];
        return ::testing::AssertionSuccess();
    }

    /** Closes whatever the test set up into the history, then forgets it. */
    void settle()
    {
        processor->parameterState.copyState();
        processor->undoManager.clearUndoHistory();
    }

    juce::String lastStepLabel()
    {
        processor->parameterState.copyState();
        return vyra::historyStepLabel (processor->undoManager.getUndoDescription());
    }

    int steps()
    {
        processor->parameterState.copyState();
        return processor->undoManager.getUndoDescriptions().size();
    }

    /** NORTE on with one module of its own on its floor (an LFO with a choice, a switch and
        continuous knobs), and a cable to it. */
    void addFloorModule()
    {
        setPlain (pidx::windRow (0, pidx::wind::on), 1.0f);
        auto rack = processor->rack;
        auto& patch = rack.patches[0];
        patch.modules.push_back (vyra::tessarin::newModule (patch, vyra::tessarin::ModuleType::lfo, 6, 3,
                                                            vyra::tessarin::ModuleRole::none));
        processor->setRack (rack);
        settle();
    }

    std::unique_ptr<VyraCorvessaProcessor> processor;
};
} // namespace

//==============================================================================
TEST_F (RollSteps, ARollIsOneNamedStepThatUndoTakesBackWhole)
{
    addFloorModule();
    setPlain (pidx::hold, 1.0f);
    setPlain (pidx::tempo, 97.0f);
    setPlain (pidx::output, -6.0f);
    processor->held = { "MY SOUND", 5 };
    settle();
    const auto before = values();
    const auto rackBefore = processor->rack;

    const juce::StringArray names { "OSC", "FILTER", "WINDS", "RACK" };
    const auto outcome = rolls::rollRandom (*processor, names, 1.0f, 0);

    EXPECT_EQ (outcome.note, "RANDOM  OSC FILTER WINDS RACK  (NORTE)" + fixedTail);
    EXPECT_TRUE (outcome.hasRoll);
    EXPECT_FALSE (outcome.showingOriginal);
    EXPECT_EQ (steps(), 1);
    EXPECT_EQ (lastStepLabel(), "RANDOM  OSC FILTER WINDS RACK");

    const auto rolled = values();
    EXPECT_NE (rolled, before);
    EXPECT_NE (processor->rack, rackBefore);
    EXPECT_EQ (processor->held.name, "MY SOUND"); // a roll names no preset
    EXPECT_EQ (processor->held.program, 5);
    // Never rolled: the shared rows, a wind's ON, key range and OSC LEVEL, the floor's cables
    // and the front's own modules (the wind rows move those).
    for (const int i : { (int) pidx::hold, (int) pidx::tempo, (int) pidx::output, (int) pidx::echoOn, (int) pidx::spaceLevel,
                         (int) pidx::vaivenOn, (int) pidx::mixLock, pidx::windRow (0, pidx::wind::on),
                         pidx::windRow (0, pidx::wind::keyHigh), pidx::windRow (0, pidx::wind::oscLevel), pidx::macro1,
                         pidx::morphSource (1) })
        EXPECT_EQ (rolled[(size_t) i], before[(size_t) i]) << vyra::paramTable()[(size_t) i].name;
    EXPECT_EQ (processor->rack.patches[0].cables, rackBefore.patches[0].cables);
    EXPECT_EQ (processor->rack.patches[1], rackBefore.patches[1]); // SUR: not on this page
    EXPECT_NE (processor->rack.patches[0].modules.back(), rackBefore.patches[0].modules.back());

    processor->undoManager.undo();
    EXPECT_TRUE (sameSound (values(), before));
    EXPECT_EQ (processor->rack, rackBefore);
    processor->undoManager.redo();
    EXPECT_TRUE (sameSound (values(), rolled));
}

TEST_F (RollSteps, TheNoteNamesTheWindOnlyForWindsOrRackOnAWindsPage)
{
    struct Case
    {
        juce::StringArray names;
        int page;
        juce::String expected;
    };
    const Case cases[] = {
        { { "VETAS" }, -1, "RANDOM  VETAS" + fixedTail },
        { { "VETAS", "WINDS" }, -1, "RANDOM  VETAS WINDS" + fixedTail },
        { { "RACK" }, 2, "RANDOM  RACK  (ORIENTE)" + fixedTail },
        { { "WINDS" }, 3, "RANDOM  WINDS  (PONIENTE)" + fixedTail },
        { { "OSC", "LFO" }, 1, "RANDOM  OSC LFO" + fixedTail },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (rolls::rollRandom (*processor, c.names, 0.5f, c.page).note, c.expected);
    }
}

TEST_F (RollSteps, ARollThatChangesNothingLeavesNoStepButIsStillARoll)
{
    settle();
    const auto before = values();
    // From THE TALVEN's page with every wind off, WINDS and RACK reach nothing.
    const auto outcome = rolls::rollRandom (*processor, { "WINDS", "RACK" }, 1.0f, -1);
    EXPECT_TRUE (sameSound (values(), before));
    EXPECT_EQ (steps(), 0);
    EXPECT_TRUE (outcome.hasRoll);
    EXPECT_EQ (outcome.note, "RANDOM  WINDS RACK" + fixedTail);
    EXPECT_TRUE (processor->roll.keptValues.has_value());

    // Nor does it leave its name pending for a change that opens no transaction of its own.
    processor->undoManager.beginNewTransaction (vyra::makeHistoryStepName ("BEFORE"));
    rolls::rollRandom (*processor, { "WINDS", "RACK" }, 1.0f, -1);
    setPlain (pidx::cutoff, 900.0f);
    EXPECT_EQ (lastStepLabel(), "BEFORE");
}

TEST_F (RollSteps, ARollOfTheFloorAloneIsStillANamedStep)
{
    addFloorModule();
    const auto before = values();
    rolls::rollRandom (*processor, { "RACK" }, 1.0f, 0);
    EXPECT_TRUE (sameSound (values(), before)); // only the rack moved
    EXPECT_EQ (steps(), 1);
    EXPECT_EQ (lastStepLabel(), "RANDOM  RACK");
}

TEST_F (RollSteps, OriginalAndBackToRandomSwapWholeSounds)
{
    // No roll yet: the key changes nothing.
    auto outcome = rolls::toggleOriginal (*processor);
    EXPECT_EQ (outcome.note, "BACK TO THE ROLL");
    EXPECT_FALSE (outcome.hasRoll);
    EXPECT_EQ (steps(), 0);

    setPlain (pidx::cutoff, 1000.0f);
    processor->held = { "MY SOUND", 5 };
    settle();
    const auto original = values();

    rolls::rollRandom (*processor, { "FILTER" }, 1.0f, -1);
    rolls::rollRandom (*processor, { "FILTER" }, 1.0f, -1); // a series keeps the first ORIGINAL
    const auto secondRoll = values();
    processor->held = { "SAVED AS", 9 }; // a SAVE after the roll names the sound
    setPlain (pidx::resonance, 0.33f);   // a knob turned after the roll
    settle();
    auto afterRoll = secondRoll;
    afterRoll[pidx::resonance] = plain (pidx::resonance);

    outcome = rolls::toggleOriginal (*processor);
    EXPECT_EQ (outcome.note, "ORIGINAL: WHAT YOU HAD BEFORE YOU ROLLED");
    EXPECT_TRUE (outcome.hasRoll);
    EXPECT_TRUE (outcome.showingOriginal);
    EXPECT_TRUE (sameSound (values(), original));
    EXPECT_EQ (processor->held.name, "MY SOUND");
    EXPECT_EQ (processor->held.program, 5);
    EXPECT_EQ (lastStepLabel(), "ORIGINAL");

    // Undo takes the swap back whole, name and program included; redo makes it again.
    processor->undoManager.undo();
    EXPECT_TRUE (sameSound (values(), afterRoll));
    EXPECT_EQ (processor->held.name, "SAVED AS");
    processor->undoManager.redo();
    EXPECT_TRUE (sameSound (values(), original));
    EXPECT_EQ (processor->held.program, 5);

    setPlain (pidx::resonance, 0.11f); // turned while the ORIGINAL shows: BACK TO RANDOM replaces it
    settle();
    outcome = rolls::toggleOriginal (*processor);
    EXPECT_EQ (outcome.note, "BACK TO THE ROLL");
    EXPECT_FALSE (outcome.showingOriginal);
    EXPECT_TRUE (sameSound (values(), afterRoll));
    EXPECT_EQ (processor->held.name, "SAVED AS");
    EXPECT_EQ (lastStepLabel(), "BACK TO RANDOM");

    rolls::toggleOriginal (*processor);
    EXPECT_TRUE (sameSound (values(), original)); // as it was taken, without the 0.11

    // A roll while the ORIGINAL shows starts a new series from it.
    setPlain (pidx::cutoff, 2000.0f);
    settle();
    const auto newOriginal = values();
    rolls::rollRandom (*processor, { "FILTER" }, 1.0f, -1);
    EXPECT_FALSE (processor->roll.keptShowing);
    rolls::toggleOriginal (*processor);
    EXPECT_TRUE (sameSound (values(), newOriginal));

    // A preset load forgets the ORIGINAL.
    processor->loadFactoryPreset (1);
    EXPECT_FALSE (rolls::rollState (*processor).hasRoll);
    EXPECT_FALSE (rolls::rollState (*processor).showingOriginal);
}

TEST_F (RollSteps, ASwapToTheSoundAlreadyShowingMakesNoStepAndKeepsRedo)
{
    setPlain (pidx::cutoff, 1000.0f);
    settle();
    const auto original = values();
    rolls::rollRandom (*processor, { "FILTER" }, 1.0f, -1);
    const auto rolled = values();
    rolls::toggleOriginal (*processor);
    ASSERT_TRUE (sameSound (values(), original));
    ASSERT_EQ (steps(), 2);

    // UNDO takes the ORIGINAL back; the key still reads BACK TO RANDOM, and the roll it brings
    // back is what shows already.
    ASSERT_TRUE (processor->undoManager.undo());
    ASSERT_TRUE (processor->roll.keptShowing);
    const auto outcome = rolls::toggleOriginal (*processor);
    EXPECT_FALSE (outcome.showingOriginal);
    EXPECT_EQ (outcome.note, "BACK TO THE ROLL");
    EXPECT_TRUE (sameSound (values(), rolled));
    EXPECT_EQ (steps(), 1);                         // nothing that UNDO would take back for nothing
    EXPECT_TRUE (processor->undoManager.canRedo()); // and REDO still has the ORIGINAL
    ASSERT_TRUE (processor->undoManager.redo());
    EXPECT_TRUE (sameSound (values(), original));

    // A roll that changed nothing: its ORIGINAL is the sound showing, so the key makes no step.
    settle();
    processor->roll.forget();                              // a new series, as after a preset load
    rolls::rollRandom (*processor, { "WINDS" }, 1.0f, -1); // every wind off: nothing to roll
    EXPECT_TRUE (rolls::toggleOriginal (*processor).showingOriginal);
    EXPECT_EQ (steps(), 0);
    EXPECT_FALSE (rolls::toggleOriginal (*processor).showingOriginal);
    EXPECT_EQ (steps(), 0);
}

TEST_F (RollSteps, ASwapToTheSoundUndoBroughtBackMakesNoStepThoughUndoRoundsIt)
{
    // Undo puts a value back through the parameter's 0..1 form, which is not exact in floats:
    // ENV 2 RELEASE's default comes back a ten-thousandth of a millisecond off. That is still
    // the sound showing, so the key must neither file a step nor throw REDO away.
    struct Case
    {
        const char* what;
        bool originalFirst; // roll, ORIGINAL, UNDO, then BACK TO RANDOM (else roll, UNDO, ORIGINAL)
    };
    for (const auto& c : { Case { "ORIGINAL after undoing the roll", false }, Case { "BACK TO RANDOM after undoing ORIGINAL", true } })
    {
        SetUp();
        settle();
        rolls::rollRandom (*processor, { "ENVELOPES" }, 1.0f, -1);
        if (c.originalFirst)
            rolls::toggleOriginal (*processor);
        ASSERT_TRUE (processor->undoManager.undo()) << c.what;
        const auto showing = values();
        const int stepsBefore = steps();

        rolls::toggleOriginal (*processor);
        EXPECT_EQ (steps(), stepsBefore) << c.what;
        EXPECT_TRUE (processor->undoManager.canRedo()) << c.what;
        EXPECT_TRUE (sameSound (values(), showing)) << c.what;
    }
}

TEST (RollRackKnobs, EveryModuleTypeStaysInRangeAndMovesByTheAmount)
{
    using namespace vyra::tessarin;
    Rack start;
    for (int type = 0; type < ModuleType::count; ++type)
        start.patches[1].modules.push_back (newModule (start.patches[1], type, (float) (type % 8), (float) (type / 8), ModuleRole::none));
    auto withRole = newModule (start.patches[1], ModuleType::filter, 0, 5, ModuleRole::filter);
    start.patches[1].modules.push_back (withRole);
    start.patches[2] = start.patches[1];

    vyra::rolls::WindRowValues rows {};
    rows[(size_t) (pidx::rowsPerWind * 1)] = 1.0f; // SUR on, ORIENTE off

    for (const float amount : { 0.0f, 1.0f, 0.4f })
    {
        int choicesPicked = 0, choiceKnobs = 0;
        for (int seed = 0; seed < 60; ++seed)
        {
            auto rack = start;
            auto generator = vyra::test::mixedSeed (seed);
            rolls::rollRackKnobs (rack, rows, -1, amount, generator);

            EXPECT_EQ (rack.patches[2], start.patches[2]);                               // ORIENTE is off
            EXPECT_EQ (rack.patches[1].modules.back(), start.patches[1].modules.back()); // the front's own

            for (size_t i = 0; i + 1 < rack.patches[1].modules.size(); ++i)
            {
                const auto& was = start.patches[1].modules[i];
                const auto& now = rack.patches[1].modules[i];
                EXPECT_EQ (now.x, was.x);
                for (int m = 0; m < moduleCatalogue (was.type).paramCount; ++m)
                {
                    const auto& spec = moduleParamSpec (was.type, m);
                    const float v = now.values[(size_t) m];
                    ASSERT_GE (v, spec.minimum) << moduleCatalogue (was.type).name << " " << spec.name;
                    ASSERT_LE (v, spec.maximum) << moduleCatalogue (was.type).name << " " << spec.name;
                    if (spec.kind == ModuleParamKind::choice || spec.kind == ModuleParamKind::toggle)
                    {
                        EXPECT_EQ (v, std::round (v));
                        ++choiceKnobs;
                        choicesPicked += v != was.values[(size_t) m] ? 1 : 0;
                    }
                    else if (spec.kind == ModuleParamKind::continuous)
                    {
                        const float moved = std::abs (moduleParamToNormalised (was.type, m, v) - moduleParamToNormalised (was.type, m, was.values[(size_t) m]));
                        EXPECT_LE (moved, 0.5f * amount + 0.08f + 1.0e-5f) << spec.name;
                    }
                }
            }
        }
        if (amount == 0.0f)
        {
            EXPECT_EQ (choicesPicked, 0);
        }
        else
            EXPECT_GT (choicesPicked, 0);
        EXPECT_LT (choicesPicked, choiceKnobs * 0.2 * amount + 1); // picked again with chance 0.2 x amount, sometimes the same
    }
}

TEST_F (RollSteps, TheResetDockSaysWhatWasResetAndNothingWhenNothingWas)
{
    struct Case
    {
        juce::StringArray names;
        std::function<void()> setUp;
        juce::String note;
        juce::String step; // empty: no step made
    };
    const Case cases[] = {
        { {}, [] {}, "NOTHING TICKED", {} },
        { { "SHORES" }, [] {}, "NOTHING TO RESET", {} },
        { { "OSC" }, [] {}, "NOTHING TO RESET", {} }, // already at the start: no step, no claim
        // Also where a default reads back a hair off through its 0..1 position (HEAT TONE,
        // TAPS TONE, the envelope times, the winds' CUTOFF): a claim without a step would let
        // UNDO take back an earlier edit.
        { { "HEAT" }, [] {}, "NOTHING TO RESET", {} },
        { { "TAPS", "ENVELOPES" }, [] {}, "NOTHING TO RESET", {} },
        { { "LAYERS" }, [] {}, "NOTHING TO RESET", {} },
        // A host may leave a switch anywhere in 0..1: ECHO at 0.3 is off, its start.
        { { "ECHO" }, [this] { param (pidx::echoOn).setValueNotifyingHost (0.3f); }, "NOTHING TO RESET", {} },
        { { "SHORES", "OSC" }, [this] { setPlain (pidx::osc1Level, 0.2f); }, "RESET  OSC  (UNDO takes it back)", "RESET  OSC" },
        { { "RACK" }, [this] { addFloorModule(); }, "RESET  RACK  (UNDO takes it back)", "RESET  RACK" }, // the rack alone
        // clang-format off
        { { "FILTER", "LFO" }, [this] { setPlain (pidx::cutoff, 500.0f); setPlain (pidx::lfo2Depth, -0.5f); },
          "RESET  FILTER LFO  (UNDO takes it back)", "RESET  FILTER LFO" },
        // clang-format on
    };
    for (const auto& c : cases)
    {
        c.setUp();
        settle();
        EXPECT_EQ (rolls::resetTicked (*processor, c.names, -1), c.note);
        EXPECT_EQ (steps(), c.step.isEmpty() ? 0 : 1) << c.note;
        if (c.step.isNotEmpty())
        {
            EXPECT_EQ (lastStepLabel(), c.step);
        }
    }
}

TEST_F (RollSteps, RolledSoundsPlayAFiniteAudibleChord)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    const juce::StringArray everything { "VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES",
                                         "TAPS", "ECHO", "SPACE", "MIXER", "LFO", "WINDS", "RACK" };
    juce::Random amounts (11);
    for (int roll = 0; roll < 16; ++roll)
    {
        // THE TALVEN alone, then with every wind on.
        for (int w = 0; w < pidx::numWinds; ++w)
            setPlain (pidx::windRow (w, pidx::wind::on), roll < 8 ? 0.0f : 1.0f);
        const float amount = roll % 8 < 2 ? (float) (roll % 8) : amounts.nextFloat();
        rolls::rollRandom (*processor, everything, amount, -1);
        processor->prepareToPlay (rate, block);

        juce::MidiBuffer midi;
        for (const int note : { 48, 55, 60, 64 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        float peak = 0.0f;
        bool finite = true;
        juce::AudioBuffer<float> buffer (2, block);
        for (int b = 0; b < (int) (1.0 * rate / block); ++b)
        {
            buffer.clear();
            processor->processBlock (buffer, midi);
            midi.clear();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                {
                    finite = finite && std::isfinite (buffer.getSample (ch, i));
                    peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
                }
        }
        EXPECT_TRUE (finite) << "roll " << roll;
        EXPECT_GT (peak, 0.01f) << "roll " << roll << " amount " << amount;
        processor->releaseResources();
    }
}
