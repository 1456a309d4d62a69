// The whole instrument through the host state: everything a state carries comes back in a fresh
// instance, and the restored instance saves the very same bytes.
#include "processor/ProcessorFixture.h"
#include "processor/state/HostStateBlocks.h"

#include "pad/PadEngine.h"
#include "params/ParamTable.h"
#include "processor/state/StatePacking.h"
#include "rackmodel/RackTree.h"
#include "rackmodel/StartingPatch.h"

#include <cmath>

using namespace vyra;
using namespace vyra::test;

namespace
{
// Packs hand-written XML the way a host would hand it over, so a test can feed the restore path
// text that no save would produce.
void restoreText (VyraCorvessaProcessor& p, const juce::String& xmlText)
{
    restore (p, packedState (xmlText));
}

// Reads the parameter's atomic directly, in plain units and with no clean-up, so a not-a-number
// set by the host shows here as it is.
float plainOf (VyraCorvessaProcessor& p, int index)
{
    return p.rawValues[(size_t) index]->load();
}

void expectClose (float actual, float expected, const juce::String& what)
{
    // The tolerance is absolute up to 1 and relative above it: an expected 0.5 allows 0.00001, an
    // expected 2500 allows 0.025. A not-a-number on either side fails, since no comparison with it
    // is true.
    EXPECT_NEAR (actual, expected, 1.0e-5f * std::max (1.0f, std::abs (expected))) << what;
}

// Names the parameters whose restored shore value is expected to be the default, whatever was in
// the shore before saving. The last test is a range over indices, both ends included, so a
// parameter inserted between vaivenOn and tempo joins it.
bool neverInAShore (int i)
{
    return i == pidx::hold || i == pidx::mixLock || (i >= pidx::vaivenOn && i <= pidx::tempo);
}

void setHostValues (VyraCorvessaProcessor& p, int seed)
{
    // The fixed seed makes each run repeat the same values. Switches and stepped parameters also
    // get any fraction of 0..1, not just their own steps.
    juce::Random random (seed);
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());
}
} // namespace

TEST_F (ProcessorTest, AFullRoundTripKeepsEverythingAndSavesTheSameBytes)
{
    auto& a = *processor;
    setHostValues (a, 41);

    // Edits a copy and hands it over with setRack; the copy stays behind as the expected value for
    // the restored instance.
    auto rack = a.rack;
    rack.patches[0].modules[3].x = 6.0f; // a free place of the floor
    rack.patches[1].cables[0].muted = true;
    // The literal is split after \xb1 because a hex escape takes every hex digit that follows, and
    // the next letter, a, is one. The path also carries & and < >, which XML must escape.
    rack.patches[2].sample = juce::String::fromUTF8 ("/muestras/ca\xc3\xb1"
                                                     "a & <eco>.wav");
    rack.morphLinks.push_back ({ 3, rack.patches[3].modules[2].id, 4, 6, -0.75f });
    a.setRack (rack);

    // Two variations with winds and racks of their own; the fifth is current.
    for (const int k : { 1, 4 })
    {
        Variation v { a.presetSteps.currentValues(), tessarin::resetWindPatches() };
        // Only values from firstWindRow on are replaced; those below stay as the instance has them
        // now. The remainder spreads them over 0..1: i + k = 10 gives 3.7, hence 0.7, and the two
        // variations differ because k shifts the sequence.
        for (int i = pidx::firstWindRow; i < numParams; ++i)
            v.values[(size_t) i] = fromNormalised (i, std::fmod (0.37f * (float) (i + k), 1.0f));
        // Marks a different patch in each rack: variation 1 changes patch 1 to the value 1,
        // variation 4 changes patch 0 to the value 4, so swapped racks would be noticed.
        v.rack.patches[(size_t) k % 4].modules[1].values[0] = (float) k;
        a.presetSteps.variations[(size_t) k] = v;
    }
    a.presetSteps.currentVariation = 4;

    // Two shores, named with characters XML must escape.
    ShoreSlots shores;
    for (const int k : { 2, 6 })
    {
        Shore s;
        s.name = k == 2 ? juce::String ("B & <C> \"D\"") : juce::String::fromUTF8 ("ORILLA \xc3\x91");
        // Fills every parameter, also those neverInAShore names, so that their return as defaults
        // below shows they were left out and not just never set.
        for (int i = 0; i < numParams; ++i)
            s.values[(size_t) i] = fromNormalised (i, std::fmod (0.61f * (float) (i + 3 * k), 1.0f));
        shores[(size_t) k] = s;
    }
    a.setShores (shores);

    a.held = { "A SOUND", 7 };
    a.shownPage = 2;
    a.focusLayer = 3;
    a.channel.store (11);
    a.programChange.store (false);
    a.thru.store (true);
    a.outChannel.store (4);
    // A link holds its target plus one, for a parameter index and for an action counted from
    // actionTargetBase alike. Slots (16, 127) and (1, 0) try both ends of the MIDI channel and
    // controller ranges.
    a.midiMap->links[(size_t) midiMapSlot (4, 33)].store (pidx::resonance + 1);
    a.midiMap->links[(size_t) midiMapSlot (16, 127)].store (actionTargetBase + 6 + 1);
    a.midiMap->links[(size_t) midiMapSlot (1, 0)].store (pidx::padZ + 1);
    a.padEngine->setPadProperty ("size", 0.3f);
    a.padEngine->setPadProperty ("t2", paramTable()[pidx::heat].id);
    // A ValueTree is a reference to shared data, so a deep copy is needed to keep the expected pad
    // as it was at the save.
    const auto pad = a.parameterState.state.getChildWithName ("PAD").createCopy();
    // Two invalid trees count as equivalent, so without this check a missing PAD would let the
    // later comparison pass.
    ASSERT_TRUE (pad.isValid());

    const auto first = stateOf (a);
    VyraCorvessaProcessor b;
    restore (b, first);

    for (int i = 0; i < numHostParams; ++i)
    {
        auto* pa = dynamic_cast<juce::RangedAudioParameter*> (a.getParameters()[i]);
        auto* pb = dynamic_cast<juce::RangedAudioParameter*> (b.getParameters()[i]);
        expectClose (b.parameterState.getRawParameterValue (pb->getParameterID())->load(),
                     a.parameterState.getRawParameterValue (pa->getParameterID())->load(), "parameter " + pa->getParameterID());
    }
    EXPECT_EQ (b.held.name, "A SOUND");
    EXPECT_EQ (b.held.program, 7);
    EXPECT_EQ (b.shownPage, 2);
    EXPECT_EQ (b.focusLayer, 3);
    EXPECT_EQ (b.rack, rack);

    EXPECT_EQ (b.presetSteps.currentVariation, 4);
    for (int k = 0; k < numVariations; ++k)
    {
        // Stops the test on a mismatch, because the lines below dereference the optional. The
        // other slots must come back empty.
        ASSERT_EQ (b.presetSteps.variations[(size_t) k].has_value(), k == 1 || k == 4) << k;
        if (k != 1 && k != 4)
            continue;
        const auto& stored = *a.presetSteps.variations[(size_t) k];
        const auto& restored = *b.presetSteps.variations[(size_t) k];
        EXPECT_EQ (restored.rack, stored.rack);
        // Values below firstWindRow are expected to equal what the restored instance itself holds
        // now.
        for (int i = 0; i < numParams; ++i) // only the winds, macros and morph sources are kept
            expectClose (restored.values[(size_t) i], i >= pidx::firstWindRow ? stored.values[(size_t) i] : plainOf (b, i),
                         "variation " + juce::String (k) + " value " + juce::String (i));
    }

    EXPECT_EQ (b.channel.load(), 11);
    EXPECT_FALSE (b.programChange.load());
    EXPECT_TRUE (b.thru.load());
    EXPECT_EQ (b.outChannel.load(), 4);
    // Goes through every slot, not just the three that were set, so a link that lands in a wrong
    // slot is noticed too.
    for (int slot = 0; slot < midiMapSlots; ++slot)
        EXPECT_EQ (b.midiMap->targetOfSlot (slot), a.midiMap->targetOfSlot (slot)) << slot;

    std::array<float, numParams> defaults {};
    copyParamDefaults (defaults.data());
    for (int k = 0; k < numShores; ++k)
    {
        ASSERT_EQ (b.shores[(size_t) k].has_value(), k == 2 || k == 6) << k;
        if (k != 2 && k != 6)
            continue;
        EXPECT_EQ (b.shores[(size_t) k]->name, shores[(size_t) k]->name);
        for (int i = 0; i < numParams; ++i)
            expectClose (b.shores[(size_t) k]->values[(size_t) i], neverInAShore (i) ? defaults[(size_t) i] : shores[(size_t) k]->values[(size_t) i],
                         "shore " + juce::String (k) + " value " + juce::String (i));
    }

    // JUCE timers fire from the message loop, which does not run here, so the callback is called
    // by hand before the tree is compared.
    b.padEngine->timerCallback();
    EXPECT_TRUE (b.parameterState.state.getChildWithName ("PAD").isEquivalentTo (pad));

    // Saved last, after the pad's callback has run. In the failure message the XML text starts
    // eight bytes into each block, hence the offset.
    const auto second = stateOf (b);
    EXPECT_EQ (second, first) << "first:\n"
                              << juce::String::fromUTF8 ((const char*) first.getData() + 8)
                              << "\nsecond:\n"
                              << juce::String::fromUTF8 ((const char*) second.getData() + 8);
}

TEST_F (ProcessorTest, RandomHostValuesComeBackInAFreshInstance)
{
    // Float parameters keep their plain value and are set through 0..1, a round trip that is
    // not exact in floats; what is saved is what a restore keeps, so nothing drifts.
    for (const int seed : { 20240611, 1, 2, 3, 4, 5, 6, 7 })
    {
        SCOPED_TRACE (seed);
        VyraCorvessaProcessor a;
        setHostValues (a, seed);
        const auto first = stateOf (a);

        VyraCorvessaProcessor b;
        restore (b, first);
        for (int n = 0; n < numHostParams; ++n)
        {
            auto* pa = dynamic_cast<juce::RangedAudioParameter*> (a.getParameters()[n]);
            auto* pb = dynamic_cast<juce::RangedAudioParameter*> (b.getParameters()[n]);
            expectClose (b.parameterState.getRawParameterValue (pb->getParameterID())->load(),
                         a.parameterState.getRawParameterValue (pa->getParameterID())->load(), pa->getParameterID());
            // Only float parameters are compared in 0..1: a switch set to 0.4 is off and comes
            // back as 0, equal in plain value but not here.
            if (dynamic_cast<juce::AudioParameterFloat*> (pa) != nullptr)
            {
                EXPECT_NEAR (pb->getValue(), pa->getValue(), 1.0e-6f) << pa->getParameterID();
            }
        }
        // Values may differ within the tolerance, yet the bytes must match exactly.
        EXPECT_EQ (stateOf (b), first);
    }
}

TEST_F (ProcessorTest, AStateRestoredIntoTheInstanceThatSavedItPutsEveryParameterAtTheStatesValue)
{
    // A switch holds any 0..1 a host sends (0.4 is off). Restoring an "off" over such a 0.4 must
    // leave it at 0, as every parameter at the 0..1 of the state's value: that is what a host reads.
    auto& p = *processor;
    for (const int seed : { 7, 8, 9, 10 })
    {
        SCOPED_TRACE (seed);
        setHostValues (p, seed);
        const auto block = stateOf (p);
        // Moves every parameter to other values first (seed 7 is followed by 107), so the restore
        // has something to overwrite.
        setHostValues (p, seed + 100);
        restore (p, block);

        // The expected values are read from the saved block itself, not from the processor under
        // test.
        const auto xml = unpackStateXml (block.getData(), (int) block.getSize());
        ASSERT_NE (xml, nullptr);
        int checked = 0;
        for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        {
            auto* parameter = p.parameterState.getParameter (child->getStringAttribute ("id"));
            ASSERT_NE (parameter, nullptr) << child->getStringAttribute ("id");
            // Exact equality is meant: the parameter must hold the very result of converting the
            // saved value.
            EXPECT_EQ (parameter->getValue(), parameter->convertTo0to1 ((float) child->getDoubleAttribute ("value")))
                << child->getStringAttribute ("id");
            ++checked;
        }
        // Without the count, a state with few or no PARAM elements would pass the loop unchecked.
        EXPECT_EQ (checked, numHostParams);
    }
}

TEST_F (ProcessorTest, StoredVariationsAreReadWithCare)
{
    auto rack = tessarin::resetWindPatches();
    rack.patches[2].modules[0].y = 3.0f; // a free place of the floor
    // The rack text is placed inside a VARIATION element, where an XML declaration would make the
    // document malformed.
    const auto rackText = tessarin::writeRackTree (rack).toXmlString (juce::XmlElement::TextFormat().withoutHeader());
    const int sharedCutoff = pidx::cutoff, windCutoff = pidx::windRow (0, pidx::wind::cutoff);
    const auto windId = paramTable()[(size_t) windCutoff].id;
    const auto& windRow = paramTable()[(size_t) windCutoff];

    // Gives the roll something kept, so the checks after the restore show that loading a state
    // drops it.
    processor->roll.keptValues.emplace();
    processor->roll.keptShowing = true;
    restoreText (*processor, "<VYRA_CORVESSA><PARAM id=\"cutoff\" value=\"2500\"/><PARAM id=\"" + windId + "\" value=\"900\"/>"
                                                                                                           // clang-format off
                             "<VARIATIONS current=\"12\">"
                             "<VARIATION index=\"8\" values=\"" + windId + "=100\"/>"
                             "<VARIATION index=\"-1\" values=\"" + windId + "=100\"/>"
                             "<OTHER index=\"2\" values=\"" + windId + "=100\"/>"
                             "<VARIATION index=\"3\" values=\"" + windId + "=1000\">" + rackText + "</VARIATION>"
                             "<VARIATION index=\"3\" values=\"cutoff=50 " + windId + "=nan " + windId + "=inf\"/>"
                             "<VARIATION index=\"5\" values=\"" + windId + "=1e39 l1On=-2\"/>"
                             "</VARIATIONS></VYRA_CORVESSA>");
    // clang-format on

    const auto& slots = processor->presetSteps.variations;
    // The current index 12 lies past the last slot and is held at 7, not reset to the first.
    EXPECT_EQ (processor->presetSteps.currentVariation, 7);
    // Indices 8 and -1 are out of range and OTHER is not a variation, so none of them fills a
    // slot; slot 2 stays empty.
    for (int k = 0; k < numVariations; ++k)
        EXPECT_EQ (slots[(size_t) k].has_value(), k == 3 || k == 5) << k;

    // The later slot 3 wins: no rack of its own, the shared CUTOFF not taken, and entries that
    // are no finite number leave the value just restored.
    EXPECT_EQ (slots[3]->rack, tessarin::resetWindPatches());
    // The 2500 comes from the PARAM element; the variation's cutoff=50 is ignored.
    EXPECT_NEAR (slots[3]->values[(size_t) sharedCutoff], 2500.0f, 0.01f);
    EXPECT_NEAR (slots[3]->values[(size_t) windCutoff], 900.0f, 0.01f);
    // 1e39 is finite as a double but too large for a float, so it is limited to the maximum,
    // unlike inf, which is skipped. In the same way l1On=-2 ends at 0.
    EXPECT_EQ (slots[5]->values[(size_t) windCutoff], windRow.maximum);
    EXPECT_EQ (slots[5]->values[(size_t) pidx::windBase (0)], 0.0f);
    EXPECT_FALSE (processor->roll.keptValues.has_value());
    EXPECT_FALSE (processor->roll.keptShowing);

    // Without "VARIATIONS" every slot is empty and the first is current.
    restoreText (*processor, "<VYRA_CORVESSA><PARAM id=\"cutoff\" value=\"1000\"/></VYRA_CORVESSA>");
    // The name slots refers to the processor's own array, so it already shows the result of this
    // second restore.
    for (const auto& slot : slots)
        EXPECT_FALSE (slot.has_value());
    EXPECT_EQ (processor->presetSteps.currentVariation, 0);

    // A shore's entries that are no finite number leave the default.
    restoreText (*processor, "<VYRA_CORVESSA><VAIVEN><SHORE index=\"2\" values=\"cutoff=nan resonance=-inf width=1e39\"/></VAIVEN></VYRA_CORVESSA>");
    ASSERT_TRUE (processor->shores[2].has_value());
    EXPECT_EQ (processor->shores[2]->values[pidx::cutoff], paramTable()[pidx::cutoff].defaultValue);
    EXPECT_EQ (processor->shores[2]->values[pidx::resonance], paramTable()[pidx::resonance].defaultValue);
    // As in the variations, 1e39 counts as a number and is limited to the maximum, while nan and
    // -inf leave the default.
    EXPECT_EQ (processor->shores[2]->values[pidx::width], paramTable()[pidx::width].maximum);
}

TEST_F (ProcessorTest, AHostsNotANumberIsSavedAsTheValueThatPlays)
{
    // A host may automate a parameter to not-a-number; the audio keeps the last usable value,
    // and a state saved then must carry that value, not one that restores as the default.
    const int indices[] = { pidx::cutoff, pidx::poles, pidx::hold };
    for (const int i : indices)
        processor->parameters[(size_t) i]->setValueNotifyingHost (0.3f);
    // The plain values are noted before the not-a-number arrives, because it replaces them in the
    // atomics.
    std::array<float, 3> playing {};
    for (size_t k = 0; k < 3; ++k)
        playing[k] = plainOf (*processor, indices[k]);
    for (const int i : indices)
        processor->parameters[(size_t) i]->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    // Makes sure the not-a-number really reached the raw value; otherwise the test would prove
    // nothing.
    ASSERT_TRUE (std::isnan (plainOf (*processor, pidx::cutoff)));

    VyraCorvessaProcessor restored;
    restore (restored, stateOf (*processor));
    for (size_t k = 0; k < 3; ++k)
        expectClose (plainOf (restored, indices[k]), playing[k], paramTable()[(size_t) indices[k]].id);
}
