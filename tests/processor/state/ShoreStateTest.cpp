// The shores in the host state: saved in "VAIVEN", restored through setShores.
#include "processor/ProcessorFixture.h"
#include "processor/state/HostStateBlocks.h"
#include "processor/ShoreSides.h"

#include "params/ParamTable.h"
#include "processor/state/ShoreTree.h"
#include "processor/state/StatePacking.h"

#include <cmath>

using namespace vyra;
using namespace vyra::test;

namespace
{
// Takes XML text instead of a block. Text that does not parse fails the test in packedState and
// restores an empty block.
void restore (VyraCorvessaProcessor& p, const juce::String& xmlText)
{
    // The qualified name is needed: inside this namespace the function being defined hides the
    // helper of the same name, and a block does not convert to a string.
    vyra::test::restore (p, packedState (xmlText));
}

// Names the parameters a saved shore leaves out, whose values come back as defaults.
bool neverStored (int i)
{
    // The last part covers a run of neighbouring indices, both ends included, so a parameter added
    // between vaivenOn and tempo counts as not stored too.
    return i == pidx::hold || i == pidx::mixLock || (i >= pidx::vaivenOn && i <= pidx::tempo);
}
} // namespace

TEST_F (ProcessorTest, ShoresSurviveSavingAndRestoring)
{
    // Two shores with every parameter away from its default (within its range).
    const auto& table = paramTable();
    ShoreSlots slots;
    // Slots with gaps around them show that a shore returns to its own index and not to the next
    // free one.
    for (int k : { 2, 5 })
    {
        Shore shore;
        // The literal is split because a hex escape takes in every hex digit after it, and the A
        // of "AND" would join \x91. The other name holds characters that XML has to escape.
        shore.name = k == 2 ? juce::String::fromUTF8 ("TIERRA \xc3\x91"
                                                      "AND\xc3\x9a")
                            : juce::String ("B & <C>");
        for (int i = 0; i < numParams; ++i)
        {
            const auto& row = table[(size_t) i];
            // The fraction is 0.213 for slot 2 and 0.513 for slot 5, so the two shores cannot be
            // swapped unnoticed. Other kinds take a whole number near the middle: a range of 0 to
            // 1 gives floor (0.5) = 0.
            shore.values[(size_t) i] = row.kind == ParamKind::Float
                                           ? row.minimum + (row.maximum - row.minimum) * (0.1f * k + 0.013f)
                                           : std::floor (row.minimum + (row.maximum - row.minimum) * 0.5f);
        }
        slots[(size_t) k] = shore;
    }
    processor->setShores (slots);

    juce::MemoryBlock block;
    processor->getStateInformation (block);
    VyraCorvessaProcessor second;
    // Read before the restore, since the check below is on how far the version moves.
    const auto versionBefore = messageSide (second.vaiven.shoreExchange).version;
    second.setStateInformation (block.getData(), (int) block.getSize());

    std::vector<float> defaults ((size_t) numParams);
    copyParamDefaults (defaults.data());
    for (int k = 0; k < numShores; ++k)
    {
        // ASSERT stops the test at a wrong slot, before an empty one could be read.
        ASSERT_EQ (second.shores[(size_t) k].has_value(), k == 2 || k == 5) << k;
        if (! second.shores[(size_t) k].has_value())
            continue;
        const auto& restored = *second.shores[(size_t) k];
        EXPECT_EQ (restored.name, slots[(size_t) k]->name);
        for (int i = 0; i < numParams; ++i)
        {
            // The saved shores held other numbers for these parameters too, so a default here
            // shows they were left out.
            const float expected = neverStored (i) ? defaults[(size_t) i] : slots[(size_t) k]->values[(size_t) i];
            // A relative part and a fixed part: 1000 may differ by about 0.01, while an expected 0
            // still has a margin of 0.000001.
            EXPECT_NEAR (restored.values[(size_t) i], expected, std::abs (expected) * 1e-5f + 1e-6f) << k << " " << table[(size_t) i].id;
        }
    }
    // The version moves by exactly seven though two shores are filled, so an extra or a skipped
    // publication shows up.
    EXPECT_EQ (messageSide (second.vaiven.shoreExchange).version, versionBefore + 7);
    EXPECT_TRUE (messageSide (second.vaiven.shoreExchange).present[5]);

    // Another product's state is refused whole and leaves them; one of ours without "VAIVEN"
    // empties them all.
    restore (second, "<VYRA_TESSARIN/>");
    EXPECT_TRUE (second.shores[5].has_value());
    EXPECT_TRUE (messageSide (second.vaiven.shoreExchange).present[5]);
    restore (second, "<VYRA_CORVESSA><PARAM id=\"cutoff\" value=\"1000\"/></VYRA_CORVESSA>");
    for (const auto& slot : second.shores)
        EXPECT_FALSE (slot.has_value());
    // The exchange is checked as well as the slots, because emptying one without the other would
    // leave the two sides disagreeing.
    EXPECT_FALSE (messageSide (second.vaiven.shoreExchange).present[5]);
}

TEST_F (ProcessorTest, StoredShoresAreReadWithCare)
{
    // Indices 0 and 8, a missing index and a foreign tag must all be passed over. Slot 1 is given
    // twice, and its second text mixes a double space, an unknown id, values out of range and an
    // id without a value.
    restore (*processor, "<VYRA_CORVESSA><VAIVEN>"
                         "<SHORE index=\"0\" name=\"zero\" values=\"cutoff=100\"/>"
                         "<SHORE index=\"8\" name=\"eight\" values=\"cutoff=100\"/>"
                         "<SHORE name=\"none\" values=\"cutoff=100\"/>"
                         "<OTHER index=\"4\" values=\"cutoff=100\"/>"
                         "<SHORE index=\"1\" name=\"first\" values=\"cutoff=100\"/>"
                         "<SHORE index=\"1\" name=\"later\" values=\"cutoff=99999  resonance=-4 nosuch=3 hold=1 osc1Pitch=7 cutoff\"/>"
                         "<SHORE index=\"3\" values=\"resonance=0.5 resonance=0.25 poles=abc cutoff=99999\"/>"
                         "</VAIVEN></VYRA_CORVESSA>");

    std::vector<float> defaults ((size_t) numParams);
    copyParamDefaults (defaults.data());
    const auto& s = processor->shores;
    for (int k : { 0, 2, 4, 5, 6, 7 })
        EXPECT_FALSE (s[(size_t) k].has_value()) << k;

    ASSERT_TRUE (s[1].has_value());
    EXPECT_EQ (s[1]->name, "later");                 // a later child takes the slot
    // The same text says cutoff=99999 earlier; had that entry won, the result would be 16000.
    EXPECT_EQ (s[1]->values[pidx::cutoff], 20.0f);   // the id alone reads as 0, clamped up
    EXPECT_EQ (s[1]->values[pidx::resonance], 0.0f); // clamped into the range
    EXPECT_EQ (s[1]->values[pidx::osc1Pitch], 7.0f);
    EXPECT_EQ (s[1]->values[pidx::hold], 1.0f); // read, though never written
    // Not named in the text, so it keeps its default.
    EXPECT_EQ (s[1]->values[pidx::spread], defaults[pidx::spread]);

    ASSERT_TRUE (s[3].has_value());
    EXPECT_EQ (s[3]->name, "");
    EXPECT_EQ (s[3]->values[pidx::resonance], 0.25f); // the later entry wins
    // This differs from a PARAM element, where a value that is no number is ignored.
    EXPECT_EQ (s[3]->values[pidx::poles], 0.0f);      // no number reads as 0
    EXPECT_EQ (s[3]->values[pidx::cutoff], 16000.0f); // clamped to the maximum
}

// Calls the writer directly, without a processor, to pin the text that saved projects hold.
TEST (ShoreTree, WritesTheStoredParametersOfFilledSlotsInOrder)
{
    ShoreSlots slots;
    slots[0] = Shore { "knobs", {} }; // slot 0 is never stored
    Shore shore { "X", {} };
    // Starts from the defaults, so the three values set next are the ones that differ.
    copyParamDefaults (shore.values.data());
    shore.values[pidx::cutoff] = 1000.0f;
    shore.values[pidx::resonance] = 0.00001f;
    shore.values[pidx::osc1Fine] = 0.55f;
    slots[6] = shore;

    const auto tree = writeShoresTree (slots);
    EXPECT_TRUE (tree.hasType ("VAIVEN"));
    // Two slots are filled but one child is written, as slot 0 is left out.
    ASSERT_EQ (tree.getNumChildren(), 1);
    const auto child = tree.getChild (0);
    EXPECT_TRUE (child.hasType ("SHORE"));
    EXPECT_EQ ((int) child.getProperty ("index"), 6);
    EXPECT_EQ (child.getProperty ("name").toString(), "X");

    const auto entries = juce::StringArray::fromTokens (child.getProperty ("values").toString(), " ", "");
    // Adding or removing a stored parameter changes this count.
    EXPECT_EQ (entries.size(), 602);
    // Entries follow the parameter order, so the first belongs to index 0.
    EXPECT_EQ (entries[0], "seqOn=" + juce::String (shore.values[0]));
    EXPECT_TRUE (entries.contains ("cutoff=1000"));
    EXPECT_TRUE (entries.contains ("resonance=1e-05"));
    EXPECT_TRUE (entries.contains ("osc1Fine=0.55"));
    // This is a plain substring search; the equals sign keeps longer ids that merely begin with
    // one of these from matching.
    for (const char* absent : { "hold=", "mixLock=", "vaivenOn=", "vaivenPadY=", "tempo=" })
        EXPECT_FALSE (child.getProperty ("values").toString().contains (absent)) << absent;
}
