// Host states and preset files cut short (a crash while writing, a copy that ran out of disk):
// whatever the cut, the sound, the racks, the variations, the shores and the MIDI links stay as
// they were. The framework's parser takes a text cut inside the root's opening tag as a whole
// element with no children, which would load as a sound of defaults; and a tree holding nothing
// to load (only its root, or values that are all nonsense) is refused the same way.
#include "processor/ProcessorFixture.h"
#include "processor/state/HostStateBlocks.h"

#include "params/ParamTable.h"
#include "processor/state/PresetValues.h"

#include <string>
#include <vector>

using namespace vyra;
using namespace vyra::test;

namespace
{
/** A sound that differs from the starting one in every part a state carries. */
void giveSound (VyraCorvessaProcessor& p, int program, float cutoff)
{
    p.loadFactoryPreset (program);
    p.parameters[(size_t) pidx::cutoff]->setValueNotifyingHost (p.parameters[(size_t) pidx::cutoff]->convertTo0to1 (cutoff));
    p.presetSteps.variations[2] = Variation { p.presetSteps.currentValues(), p.rack };
    p.presetSteps.currentVariation = 2;
    ShoreSlots shores;
    shores[3] = Shore { "SHORE " + juce::String (program), {} };
    copyParamDefaults (shores[3]->values.data());
    p.setShores (shores);
    p.channel.store (1 + program % 16);
    p.midiMap->links[(size_t) midiMapSlot (1 + program % 16, 20)].store (pidx::resonance + 1);
}

/** The cut points of a text worth trying: every one up to just past the root's opening tag
    (the declaration included), every one from 64 bytes before its closing tag to the end of
    that tag, and every 499th between. */
struct Cuts
{
    std::vector<int> points;
    int insideOpeningTag = 0;
};

Cuts cutPoints (const std::string& text, const std::string& root)
{
    const auto open = (int) text.find ("<" + root);
    const auto openEnd = (int) text.find ('>', (size_t) open) + 1;
    const auto close = (int) text.rfind ("</" + root + ">");
    const auto whole = close + (int) root.size() + 3;

    Cuts cuts;
    for (int c = 0; c < whole; c += (c <= openEnd || c >= close - 64) ? 1 : 499)
    {
        cuts.points.push_back (c);
        cuts.insideOpeningTag += (c > open && c < openEnd) ? 1 : 0;
    }
    return cuts;
}
} // namespace

TEST_F (ProcessorTest, AHostStateCutAnywhereChangesNothing)
{
    VyraCorvessaProcessor source;
    giveSound (source, 3, 700.0f);
    const auto block = stateOf (source);
    const std::string text (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);

    giveSound (*processor, 7, 2500.0f);
    home.midiMapFile().deleteFile();
    const auto before = stateOf (*processor);

    const auto cuts = cutPoints (text, "VYRA_CORVESSA");
    EXPECT_GE (cuts.insideOpeningTag, 60);

    for (const int cut : cuts.points)
    {
        // The block as a host would hold a cut copy: its length field still names the whole text.
        processor->setStateInformation (block.getData(), 8 + cut);
        ASSERT_EQ (stateOf (*processor), before) << "cut after " << cut << " of " << text.size() << " bytes: ..."
                                                 << text.substr ((size_t) std::max (0, cut - 30), (size_t) std::min (cut, 30));
        ASSERT_FALSE (home.midiMapFile().exists()) << cut;
    }

    // The whole block is taken.
    processor->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (stateOf (*processor), block);
}

TEST_F (ProcessorTest, APresetFileCutAnywhereIsRefusedAndChangesNothing)
{
    VyraCorvessaProcessor source;
    giveSound (source, 3, 700.0f);
    const auto text = source.buildStateTree().createXml()->toString().toStdString();

    giveSound (*processor, 7, 2500.0f);
    const auto before = stateOf (*processor);
    const auto stepsBefore = processor->undoManager.getUndoDescriptions();
    const auto heldBefore = processor->held.name;

    const auto file = home.home.getChildFile ("Cut Short.corvessa");
    const auto cuts = cutPoints (text, "VYRA_CORVESSA");
    EXPECT_GE (cuts.insideOpeningTag, 60);

    for (const int cut : cuts.points)
    {
        ASSERT_TRUE (file.replaceWithData (text.data(), (size_t) cut));
        // The preset menu's load and the shore menu's read both refuse it.
        EXPECT_FALSE (readPresetValues (file).has_value()) << cut;
        EXPECT_FALSE (processor->loadPresetFile (file)) << cut;
        ASSERT_EQ (stateOf (*processor), before) << cut;
    }
    EXPECT_EQ (processor->held.name, heldBefore);
    EXPECT_EQ (processor->undoManager.getUndoDescriptions(), stepsBefore);

    ASSERT_TRUE (file.replaceWithText (text));
    EXPECT_TRUE (processor->loadPresetFile (file));
    EXPECT_NEAR (plain (pidx::cutoff), 700.0f, 0.5f);
}

TEST_F (ProcessorTest, AStateOrPresetHoldingNothingToLoadIsRefused)
{
    giveSound (*processor, 7, 2500.0f);
    home.midiMapFile().deleteFile();
    const auto before = stateOf (*processor);
    const auto file = home.home.getChildFile ("Empty.corvessa");

    const struct
    {
        const char* text;
        bool taken;
    } cases[] = {
        { "<VYRA_CORVESSA/>", false },
        { "<VYRA_CORVESSA presetName=\"X\" factory=\"3\" shownPage=\"2\"></VYRA_CORVESSA>", false },
        { "<VYRA_CORVESSA><PARAM id=\"cutoff\" value=\"abc\"/><PARAM id=\"resonance\" value=\"nan\"/></VYRA_CORVESSA>", false },
        { "<VYRA_CORVESSA><PARAM id=\"cutoff\" value=\"\"/><PARAM id=\"resonance\" value=\"inf\"/><PARAM id=\"poles\" value=\"1x\"/></VYRA_CORVESSA>", false },
        { "<VYRA_CORVESSA><PARAM id=\"cutoff\"/><PARAM id=\"noSuchThing\" value=\"1\"/><OTHER value=\"1\"/></VYRA_CORVESSA>", false },
        { "<VYRA_TESSARIN/>", false },
        // One usable value is a sound (the rest take their defaults).
        { "<VYRA_CORVESSA><PARAM id=\"cutoff\" value=\"abc\"/><PARAM id=\"resonance\" value=\" 0.25 \"/></VYRA_CORVESSA>", true },
        { "<VYRA_CORVESSA><PARAM id=\"cutoff\" value=\"1.5e3\"/></VYRA_CORVESSA>", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        restore (*processor, packedBytes (c.text));
        EXPECT_EQ (stateOf (*processor) != before, c.taken);
        EXPECT_EQ (home.midiMapFile().exists(), false);

        ASSERT_TRUE (file.replaceWithText (c.text));
        EXPECT_EQ (readPresetValues (file).has_value(), c.taken);
        processor->setStateInformation (before.getData(), (int) before.getSize());
        EXPECT_EQ (processor->loadPresetFile (file), c.taken);
        processor->setStateInformation (before.getData(), (int) before.getSize());
        home.midiMapFile().deleteFile();
    }
}
