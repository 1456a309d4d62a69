// User preset files: writing one in the format users keep, and loading one (ours or the sibling
// product's) as one undo step that one UNDO takes back whole.
#include "processor/ProcessorFixture.h"

#include "params/ParamTable.h"
#include "processor/steps/HistoryStepName.h"
#include "presets/FactoryBank.h"
#include "rackmodel/RackTree.h"
#include "rackmodel/StartingPatch.h"

using namespace vyra;
namespace P = vyra::pidx;

namespace
{
using Values = std::array<float, P::numParams>;

// Each test gets a "presets" folder under the fixture's home. The tests note values, rack and step
// count before a load and compare them afterwards, so a refused file and an accepted one are
// judged by the same helpers.
class PresetFileTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the folder is placed under its home.
        ProcessorTest::SetUp();
        folder = home.home.getChildFile ("presets");
        folder.createDirectory();
    }

    Values values() { return processor->presetSteps.currentValues(); }
    // The undo manager lists one description per undoable transaction, so the difference between
    // two calls is the number of steps added between them.
    int steps() { return processor->undoManager.getUndoDescriptions().size(); }

    // Writes the text as it stands, without writePresetFile, so a test can hold content the
    // instrument would not save. An earlier file of that name is replaced.
    juce::File write (const char* name, const juce::String& text)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    /** A sound of one's own in every part a preset carries, saved as `name` in the folder. */
    juce::File saveASound (const char* name, tessarin::Rack& rackSaved)
    {
        setPlain (P::cutoff, 2500.0f);
        setPlain (P::osc1Level, 0.25f);
        setPlain (P::windRow (2, P::wind::cutoff), 700.0f);
        // The caller gets this rack back through rackSaved and compares it with the one a later
        // load brings in. The processor is left holding the same sound.
        rackSaved = processor->rack;
        rackSaved.patches[1].modules[2].values[4] = 0.9f;
        rackSaved.patches[3].sample = "/nowhere/missing.wav";
        processor->setRack (rackSaved);
        const auto file = folder.getChildFile (name);
        // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void and
        // this one returns the file.
        EXPECT_TRUE (writePresetFile (processor->buildStateTree(), file));
        return file;
    }

    juce::File folder;
};
} // namespace

TEST_F (PresetFileTest, WritesTheFrameworksTextFormatAndReplacesOnlyWhole)
{
    const auto file = folder.getChildFile ("Deep/Er/Dark Pad.corvessa");
    ASSERT_TRUE (writePresetFile (processor->buildStateTree(), file)); // missing folders are made
    const auto text = file.loadFileAsString();
    // The space after the root's name matters: it holds only when the root carries at least one
    // attribute.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VYRA_CORVESSA "));
    EXPECT_FALSE (text.contains ("<!DOCTYPE"));
    // Once the CR LF pairs are gone, a line feed still present had no CR before it: "a\r\nb\n"
    // becomes "ab\n", which gives index 2 instead of -1.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1); // every line ends in CR LF
    EXPECT_TRUE (readPresetFile (file).has_value());

    // Where the file cannot be written nothing is, and what was there stays.
    const auto blocker = folder.getChildFile ("NotAFolder");
    // A plain file stands where a folder is needed, so the folder for X.corvessa cannot be made.
    blocker.replaceWithText ("a file");
    EXPECT_FALSE (writePresetFile (processor->buildStateTree(), blocker.getChildFile ("X.corvessa")));
    const auto taken = folder.getChildFile ("Taken.corvessa");
    // create() makes the parent as well, so Taken.corvessa becomes a folder with a file in it.
    // Writing a preset under that name must fail and leave the inner file alone.
    taken.getChildFile ("inside").create();
    EXPECT_FALSE (writePresetFile (processor->buildStateTree(), taken));
    EXPECT_TRUE (taken.getChildFile ("inside").existsAsFile());
}

TEST_F (PresetFileTest, LoadingAFileIsOneStepThatOneUndoTakesBack)
{
    tessarin::Rack saved;
    const auto file = saveASound ("Dark Pad.corvessa", saved);
    // Read now, because the edits below replace the sound that the file holds.
    const auto savedValues = values();

    // Something else: a factory sound, a variation, HOLD on, a roll remembered.
    processor->loadFactoryPreset (12);
    processor->selectVariation (3);
    setPlain (P::hold, 1.0f);
    // Set by hand so that the load has a remembered roll to clear; with none, the checks on
    // keptValues and keptShowing would pass whatever the load did.
    processor->roll.keptValues = values();
    processor->roll.keptShowing = true;
    // This snapshot and the step count come after the edits above, which may add steps of their
    // own. The undo has to return to exactly this point, not to the saved sound.
    const auto before = values();
    const auto rackBefore = processor->rack;
    const auto heldBefore = processor->held;
    const int stepsBefore = steps();

    ASSERT_TRUE (processor->loadPresetFile (file));
    EXPECT_EQ (steps(), stepsBefore + 1);
    EXPECT_EQ (historyStepLabel (processor->undoManager.getUndoDescription()), "PRESET  Dark Pad");
    EXPECT_EQ (processor->held.name, "Dark Pad");
    // A user file leaves the program number at 0, whatever was loaded before; the undo further
    // down has to bring back 12.
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->rack, saved);
    EXPECT_EQ (processor->presetSteps.currentVariation, 3); // the variations are the sound's, not the file's
    EXPECT_FALSE (processor->roll.keptValues.has_value());
    EXPECT_FALSE (processor->roll.keptShowing);
    EXPECT_EQ (plain (P::hold), 1.0f); // a load keeps HOLD
    for (const int i : { (int) P::cutoff, (int) P::osc1Level, (int) P::windRow (2, P::wind::cutoff) })
        EXPECT_NEAR (plain (i), savedValues[(size_t) i], 1.0e-3f) << i;
    const auto loaded = values();

    ASSERT_TRUE (processor->undoManager.undo());
    const auto undone = values();
    // The tolerance grows with each parameter's range: one running from 20 to 16000 may be off by
    // about 0.16, one from 0 to 1 by 0.00001. ASSERT stops at the first mismatch.
    for (int i = 0; i < P::numParams; ++i)
        ASSERT_NEAR (undone[(size_t) i], before[(size_t) i], 1.0e-5f * (paramTable()[(size_t) i].maximum - paramTable()[(size_t) i].minimum)) << i;
    EXPECT_EQ (processor->rack, rackBefore);
    EXPECT_EQ (processor->held.name, heldBefore.name);
    EXPECT_EQ (processor->getCurrentProgram(), 12);

    ASSERT_TRUE (processor->undoManager.redo());
    // Redo has to restore the name and the rack along with the values, as all three belong to the
    // one step.
    EXPECT_EQ (processor->held.name, "Dark Pad");
    EXPECT_EQ (processor->rack, saved);
    EXPECT_NEAR (values()[P::cutoff], loaded[P::cutoff], 1.0e-3f);
}

TEST_F (PresetFileTest, SiblingFilesAndFilesWithoutARack)
{
    // The sibling's file: THE TALVEN off, its own rack.
    auto rack = tessarin::resetWindPatches();
    // One knob is moved off the default rack, so a load that ignored the file's rack and used the
    // default would be noticed.
    rack.patches[0].modules[1].values[2] = 0.125f;
    juce::ValueTree theirs ("VYRA_TESSARIN");
    theirs.appendChild (juce::ValueTree ("PARAM", { { "id", "l1On" }, { "value", 1 } }), nullptr);
    theirs.appendChild (tessarin::writeRackTree (rack), nullptr);
    const auto sibling = write ("Hielo.tessarin", theirs.toXmlString());

    ASSERT_TRUE (processor->loadPresetFile (sibling));
    // The file says nothing of talvenOn, so the 0 comes from loading a sibling's file. Its l1On
    // arrives as the first wind's switch.
    EXPECT_EQ (plain (P::talvenOn), 0.0f);
    EXPECT_EQ (plain (P::windBase (0)), 1.0f);
    EXPECT_EQ (processor->rack, rack);
    EXPECT_EQ (processor->held.name, "Hielo");

    // Ours without a rack: the default one.
    ASSERT_TRUE (processor->loadPresetFile (write ("Bare.corvessa", "<VYRA_CORVESSA><PARAM id=\"cutoff\" value=\"900\"/></VYRA_CORVESSA>")));
    // The sibling's load above left a rack that is not the default, so this shows that the load
    // resets the rack and does not merely keep the current one.
    EXPECT_EQ (processor->rack, tessarin::resetWindPatches());
    EXPECT_NEAR (plain (P::cutoff), 900.0f, 0.5f);
}

TEST_F (PresetFileTest, WhatIsNoReadablePresetChangesNothing)
{
    // A factory sound gives the processor a known name to keep, compared with the bank's entry 20
    // at the end.
    processor->loadFactoryPreset (20);
    const auto before = values();
    const auto rack = processor->rack;
    const int stepsBefore = steps();

    // Each entry fails in its own way: a foreign root around otherwise usable children, plain
    // text, a state cut after 300 characters, 100000 nested tags that are never closed, a path
    // with no file, and a folder.
    const juce::File refused[] = {
        write ("Other.corvessa", "<OTHER><PARAM id=\"cutoff\" value=\"100\"/><RACK/></OTHER>"),
        write ("Text.corvessa", "not xml at all"),
        write ("Cut.corvessa", processor->buildStateTree().toXmlString().substring (0, 300)),
        write ("Deep.corvessa", juce::String::repeatedString ("<VYRA_CORVESSA>", 100000)),
        folder.getChildFile ("Missing.corvessa"),
        folder,
    };
    for (const auto& file : refused)
    {
        EXPECT_FALSE (processor->loadPresetFile (file)) << file.getFileName();
        // Counted after each file, so a stray step is reported under the name of the file that
        // caused it.
        EXPECT_EQ (steps(), stepsBefore) << file.getFileName();
    }
    // Compared exactly, without a tolerance: a refused load must not write any value, not even the
    // same one rounded.
    EXPECT_EQ (values(), before);
    EXPECT_EQ (processor->rack, rack);
    EXPECT_EQ (processor->held.name, factoryBank()[20].name);
}
