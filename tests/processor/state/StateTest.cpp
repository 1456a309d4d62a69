#include "processor/ProcessorFixture.h"
#include "processor/state/HostStateBlocks.h"

#include "params/ParamTable.h"
#include "processor/state/StatePacking.h"
#include "rackmodel/FloorPlaces.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/RackTree.h"
#include "rackmodel/StartingPatch.h"

#include "VyraVersion.h"

#include <string>

using namespace vyra;
using namespace vyra::test;

namespace
{
// Every host parameter's plain value, as the audio thread reads it.
std::vector<float> allValues (VyraCorvessaProcessor& p)
{
    std::vector<float> v;
    for (auto* parameter : p.getParameters())
        v.push_back (p.parameterState.getRawParameterValue (dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID())->load());
    return v;
}
} // namespace

TEST_F (ProcessorTest, StateBytesAreTheTaggedXmlText)
{
    const auto block = stateOf (*processor);
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VYRA_CORVESSA"));

    const auto tree = juce::ValueTree::fromXml (text);
    EXPECT_EQ (tree.getProperty ("presetName").toString(), "INIT");
    EXPECT_EQ ((int) tree.getProperty ("factory"), 0);
    EXPECT_EQ (tree.getProperty ("version").toString(), vyra::productVersion);
    EXPECT_EQ ((int) tree.getProperty ("shownPage"), -1);
    EXPECT_EQ ((int) tree.getProperty ("focusLayer"), 0);

    int params = 0;
    for (const auto& child : tree)
        params += child.hasType ("PARAM") ? 1 : 0;
    EXPECT_EQ (params, numHostParams);
    for (const char* child : { "RACK", "MIDI_MAP", "MIDI_SETTINGS" })
        EXPECT_TRUE (tree.getChildWithName (child).isValid()) << child;

    const auto settings = tree.getChildWithName ("MIDI_SETTINGS");
    EXPECT_EQ (settings.getProperty ("programChange").toString(), "true");
    EXPECT_EQ (settings.getProperty ("thru").toString(), "false");
}

TEST_F (ProcessorTest, StateSavedByOneInstanceRestoresIntoAnother)
{
    // Move a spread of parameters of every kind away from their defaults.
    for (int i = 0; i < numHostParams; i += 7)
    {
        auto* parameter = processor->getParameters()[i];
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.1f : 0.9f);
    }
    processor->held = { "SOMETHING", 0 };
    processor->shownPage = 2;
    processor->focusLayer = 3;
    processor->channel.store (5);
    processor->programChange.store (false);
    processor->thru.store (true);
    processor->outChannel.store (9);
    processor->midiMap->links[(size_t) midiMapSlot (3, 21)].store (pidx::cutoff + 1);
    processor->midiMap->links[(size_t) midiMapSlot (1, 64)].store (100003 + 1);
    auto rack = processor->rack;
    rack.patches[2].modules[0].x = 5.0f;
    rack.patches[1].cables.pop_back();
    processor->setRack (rack);

    const auto saved = stateOf (*processor);
    const auto expected = allValues (*processor);

    VyraCorvessaProcessor other;
    int rackChanges = 0;
    other.onRackChanged = [&] { ++rackChanges; };
    restore (other, saved);

    const auto restored = allValues (other);
    ASSERT_EQ (restored.size(), expected.size());
    for (size_t n = 0; n < expected.size(); ++n)
        EXPECT_NEAR (restored[n], expected[n], 1.0e-5f * std::max (1.0f, std::abs (expected[n]))) << "parameter " << n;

    EXPECT_EQ (other.held.name, "SOMETHING");
    EXPECT_EQ (other.shownPage, 2);
    EXPECT_EQ (other.focusLayer, 3);
    EXPECT_EQ (other.channel.load(), 5);
    EXPECT_FALSE (other.programChange.load());
    EXPECT_TRUE (other.thru.load());
    EXPECT_EQ (other.outChannel.load(), 9);
    EXPECT_EQ (other.midiMap->targetOfSlot (midiMapSlot (3, 21)), (int) pidx::cutoff);
    EXPECT_EQ (other.midiMap->targetOfSlot (midiMapSlot (1, 64)), 100003);
    EXPECT_EQ (other.rack, rack);
    EXPECT_EQ (rackChanges, 1);
    EXPECT_FALSE (other.undoManager.canUndo());
    // The processor keeps these parts itself; the parameter state holds none of them.
    for (const char* child : { "RACK", "VARIATIONS", "MIDI_MAP", "MIDI_SETTINGS", "VAIVEN" })
        EXPECT_FALSE (other.parameterState.state.getChildWithName (child).isValid()) << child;
    // The restored links were written for every later instance.
    EXPECT_TRUE (home.midiMapFile().existsAsFile());
}

TEST_F (ProcessorTest, UnreadableBlocksChangeNothing)
{
    setPlain (pidx::cutoff, 5000.0f);
    processor->channel.store (7);
    const auto good = stateOf (*processor);
    const auto before = allValues (*processor);

    auto withLength = [&] (juce::int32 length) {
        juce::MemoryBlock b (good);
        std::memcpy (static_cast<char*> (b.getData()) + 4, &length, 4);
        return b;
    };
    auto otherMagic = good;
    static_cast<char*> (otherMagic.getData())[0] = 'X';

    const struct
    {
        const char* what;
        juce::MemoryBlock block;
    } cases[] = {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "another magic", otherMagic },
        { "length 0", withLength (0) },
        { "negative length", withLength (-5) },
        { "not XML", [] { juce::MemoryBlock b ("VC2!\x0a\0\0\0not a tree", 18); return b; }() },
        { "first text byte zero", [] { juce::MemoryBlock b ("VC2!\x05\0\0\0\0<A/>", 13); return b; }() },
        { "deep nesting", packedBytes (juce::String::repeatedString ("<A>", 300000).toStdString()) },
    };

    for (const auto& c : cases)
    {
        restore (*processor, c.block);
        EXPECT_EQ (allValues (*processor), before) << c.what;
        EXPECT_EQ (processor->channel.load(), 7) << c.what;
    }
}

namespace
{
/** A rack with everything at its maximum and more than any player patches: 32 modules a wind
    of the type with the most ports, every knob set, every input fed by four cables and every
    module by six dashed ones, every MORPH group on every knob of every module, and each wind's
    sound file at the longest path the system allows, written in characters the XML escapes. */
tessarin::Rack fullestRack()
{
    using namespace tessarin;
    const auto& table = moduleCatalogueTable();
    const auto most = std::max_element (table.begin(), table.end(), [] (const auto& a, const auto& b) {
        return std::tie (a.inputCount, a.paramCount) < std::tie (b.inputCount, b.paramCount);
    });
    const auto type = (int32_t) std::distance (table.begin(), most);

    Rack rack;
    for (int wind = 0; wind < numWinds; ++wind)
    {
        auto& patch = rack.patches[(size_t) wind];
        patch.sample = juce::String::repeatedString ("&", 4096);
        for (int m = 0; m < maxModulesPerPatch; ++m)
        {
            RackModule module;
            module.id = maxModuleId - m;
            module.type = type;
            // Places on the floor (a stored place off it is moved when read), with long fractions.
            const float share = 0.97f - 0.03f * (float) m;
            module.x = (float) (floorColumns - most->width) * share;
            module.y = (float) (floorRows - 1) * share;
            for (int knob = 0; knob < most->paramCount; ++knob)
                module.values[(size_t) knob] = most->params[(size_t) knob].maximum;
            patch.modules.push_back (module);
        }
        patch.nextId = maxModuleId + 1;

        for (int m = 0; m < maxModulesPerPatch; ++m)
        {
            const auto to = patch.modules[(size_t) m].id;
            for (int input = 0; input < most->inputCount; ++input)
                for (int k = 1; k <= 4; ++k)
                    patch.cables.push_back ({ patch.modules[(size_t) ((m + k) % maxModulesPerPatch)].id, 0, to, input, -3.1415927f });
            for (int front = 0; front <= maxFrontIndex; ++front)
                patch.cables.push_back ({ patch.modules[(size_t) ((m + front + 1) % maxModulesPerPatch)].id, 0, to, 0, 1.0f, true, front });
        }

        for (const auto& module : patch.modules)
            for (int knob = 0; knob < numModuleParams; ++knob)
                for (int group = 0; group < numMorphGroups; ++group)
                    rack.morphLinks.push_back ({ wind, module.id, knob, group, -0.987654321f });
    }
    return rack;
}

/** Everything a state can hold, at its maximum: the fullest rack, eight variations of it,
    seven shores, a link on every controller of every channel and a long preset name. */
void fillToTheBrim (VyraCorvessaProcessor& p)
{
    const auto rack = fullestRack();
    p.setRack (rack);
    for (auto& slot : p.presetSteps.variations)
        slot = Variation { p.presetSteps.currentValues(), rack };

    ShoreSlots shores;
    for (int k = 1; k < numShores; ++k)
    {
        Shore shore { juce::String::repeatedString ("<&>", 64), {} };
        for (int i = 0; i < numParams; ++i)
            shore.values[(size_t) i] = fromNormalised (i, 0.123456789f);
        shores[(size_t) k] = shore;
    }
    p.setShores (shores);

    for (int slot = 0; slot < midiMapSlots; ++slot)
        p.midiMap->links[(size_t) slot].store (slot % numHostParams + 1);
    p.held = { juce::String::repeatedString ("<&>", 256), 0 };
}
} // namespace

TEST_F (ProcessorTest, TheFullestStateRestoresAndALargerOneIsRefusedAtOnce)
{
    // The largest state the instrument can write is read whole, and stays under the bound.
    fillToTheBrim (*processor);
    const auto fullest = stateOf (*processor);
    EXPECT_LT (fullest.getSize(), (size_t) maxStateTextBytes);
    VyraCorvessaProcessor other;
    restore (other, fullest);
    EXPECT_EQ (other.rack, processor->rack);
    EXPECT_EQ (stateOf (other), fullest);

    // A state of well-formed text past the bound (one long preset name: read, it would replace
    // the whole sound) is refused unread: at once, and nothing changes.
    const juce::String head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VYRA_CORVESSA presetName=\"";
    const juce::String tail = "\"/>";
    const auto length = maxStateTextBytes + 1;
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt (length);
    out << head;
    out.writeRepeatedByte ('A', (size_t) (length - (int) head.getNumBytesAsUTF8() - (int) tail.getNumBytesAsUTF8()));
    out << tail;
    out.writeByte (0);
    ASSERT_EQ (out.getDataSize(), (size_t) length + 9);

    const auto oversized = out.getMemoryBlock();
    const auto before = stateOf (other);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    restore (other, oversized);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 100.0);
    EXPECT_EQ (stateOf (other), before);
}

TEST_F (ProcessorTest, RestoreClampsAndFillsWhatIsMissing)
{
    setPlain (pidx::cutoff, 5000.0f);
    setPlain (pidx::resonance, 0.9f);
    auto rack = processor->rack;
    rack.patches[0].modules[1].values[0] = 0.5f;
    processor->setRack (rack);

    restore (*processor, packedState ("<VYRA_CORVESSA presetName=\"X\" factory=\"500\" shownPage=\"-7\" focusLayer=\"-1\">"
                                      "<PARAM id=\"resonance\" value=\"nan\"/>"
                                      "<PARAM id=\"osc1Level\" value=\"0.25\"/>"
                                      "<MIDI_SETTINGS channel=\"20\" outChannel=\"0\"/>"
                                      "</VYRA_CORVESSA>"));

    EXPECT_EQ (processor->held.name, "X");
    EXPECT_EQ (processor->held.program, 150); // the last of the 151 programs
    EXPECT_EQ (processor->shownPage, -1);
    EXPECT_EQ (processor->focusLayer, 0);
    EXPECT_EQ (processor->channel.load(), 16);
    EXPECT_EQ (processor->outChannel.load(), 1);
    EXPECT_TRUE (processor->programChange.load());
    EXPECT_FLOAT_EQ (plain (pidx::cutoff), paramTable()[pidx::cutoff].defaultValue);       // absent: default
    EXPECT_FLOAT_EQ (plain (pidx::resonance), paramTable()[pidx::resonance].defaultValue); // not a number: default
    EXPECT_FLOAT_EQ (plain (pidx::osc1Level), 0.25f);
    EXPECT_EQ (processor->rack, tessarin::resetWindPatches()); // no RACK: the starting rack

    restore (*processor, packedState ("<VYRA_CORVESSA shownPage=\"9\" focusLayer=\"7\"><MIDI_SETTINGS channel=\"-3\" outChannel=\"17\"/></VYRA_CORVESSA>"));
    EXPECT_EQ (processor->held.name, "INIT");
    EXPECT_EQ (processor->shownPage, 3);
    EXPECT_EQ (processor->focusLayer, 3);
    EXPECT_EQ (processor->channel.load(), 0);
    EXPECT_EQ (processor->outChannel.load(), 16);
}

TEST_F (ProcessorTest, ForeignStateChangesNothing)
{
    setPlain (pidx::cutoff, 5000.0f);
    processor->held.name = "KEPT";
    processor->channel.store (4);
    processor->thru.store (true);
    processor->midiMap->links[0].store (1);
    const auto before = allValues (*processor);

    // Another product's state, or a tree of another kind, even one carrying MIDI parts, is
    // refused whole: the settings stay, the links stay and the MIDI map file is not written.
    for (const char* text : { "<VYRA_TESSARIN><PARAM id=\"cutoff\" value=\"100\"/></VYRA_TESSARIN>",
                              "<OTHER><MIDI_MAP><LINK channel=\"2\" cc=\"3\" action=\"1\"/></MIDI_MAP>"
                              "<MIDI_SETTINGS channel=\"9\" thru=\"false\"/></OTHER>",
                              "<VYRA_TESSARIN><MIDI_SETTINGS/><VAIVEN/></VYRA_TESSARIN>" })
    {
        restore (*processor, packedState (text));
        EXPECT_EQ (allValues (*processor), before) << text;
        EXPECT_EQ (processor->held.name, "KEPT") << text;
        EXPECT_EQ (processor->channel.load(), 4) << text;
        EXPECT_TRUE (processor->thru.load()) << text;
        EXPECT_EQ (processor->midiMap->targetOfSlot (0), 0) << text;
        EXPECT_EQ (processor->midiMap->targetOfSlot (midiMapSlot (2, 3)), -1) << text;
        EXPECT_FALSE (home.midiMapFile().exists()) << text;
    }
}

TEST_F (ProcessorTest, StoredParameterValuesThatAreNoFiniteNumberTakeTheDefault)
{
    const auto& row = paramTable()[pidx::cutoff];
    const struct
    {
        const char* value;
        float expected;
    } cases[] = {
        // clang-format off
        { "nan", row.defaultValue }, { "-NaN", row.defaultValue }, { "inf", row.defaultValue },
        { "-inf", row.defaultValue }, { "Infinity", row.defaultValue },
        { "1e39", row.maximum }, { "-1e300", row.minimum }, { "4000", 4000.0f },
        { "", row.minimum }, { "abc", row.minimum },   // text that is no number reads 0
        // clang-format on
    };

    for (const auto& c : cases)
    {
        setPlain (pidx::cutoff, 3000.0f);
        // With one good value beside it, so the state holds something to load.
        restore (*processor, packedState (juce::String ("<VYRA_CORVESSA><PARAM id=\"resonance\" value=\"0.5\"/><PARAM id=\"cutoff\" value=\"") + c.value + "\"/></VYRA_CORVESSA>"));
        EXPECT_NEAR (plain (pidx::cutoff), c.expected, 1.0e-4f * c.expected) << c.value;
        EXPECT_FLOAT_EQ (processor->blockValues[pidx::cutoff], paramTable()[pidx::cutoff].defaultValue); // no block ran
    }

    // A value stored as binary data, and one without any value.
    for (const char* attribute : { "base64:value=\"AAAA\"", "" })
    {
        setPlain (pidx::cutoff, 3000.0f);
        restore (*processor, packedState (juce::String ("<VYRA_CORVESSA><PARAM id=\"resonance\" value=\"0.5\"/><PARAM id=\"cutoff\" ") + attribute + "/></VYRA_CORVESSA>"));
        EXPECT_NEAR (plain (pidx::cutoff), row.defaultValue, 1.0e-3f) << attribute;
    }
}

TEST_F (ProcessorTest, AStateThatIsNotUtf8IsRefused)
{
    // The instrument writes UTF-8. Other bytes taken as UTF-8 as they stand made the parser step
    // past the text's end: a lead byte promises characters that are not there.
    processor->held.name = "KEPT";
    setPlain (pidx::cutoff, 900.0f);
    for (const std::string& text : { std::string ("<VYRA_CORVESSA presetName=\"CAF\xc9\"><PARAM id=\"cutoff\" value=\"2000\"/></VYRA_CORVESSA>"),
                                     std::string ("<VYRA_CORVESSA><PARAM id=\"cutoff\" value=\"2000\"/><X a=\"\xf0"),
                                     std::string ("<VYRA_CORVESSA presetName=\"\xff") })
    {
        restore (*processor, packedBytes (text));
        EXPECT_EQ (processor->held.name, "KEPT") << text;
        EXPECT_NEAR (plain (pidx::cutoff), 900.0f, 0.1f) << text;
    }
}

TEST_F (ProcessorTest, DuplicatedChildrenLeaveOneOfEachBehind)
{
    auto rack = tessarin::resetWindPatches();
    rack.patches[0].modules[0].x = 7.0f;
    const auto rackText = tessarin::writeRackTree (rack).toXmlString();

    // Two PARAM children for cutoff (the later one is read, as the framework reads it), and
    // two RACK children (the first is read; the second must not stay in the parameter state).
    restore (*processor, packedState ("<VYRA_CORVESSA><PARAM id=\"cutoff\" value=\"1000\"/><PARAM id=\"cutoff\" value=\"2000\"/>"
                                      + rackText + "<RACK/><MIDI_SETTINGS channel=\"3\"/><MIDI_SETTINGS channel=\"5\"/></VYRA_CORVESSA>"));
    EXPECT_NEAR (plain (pidx::cutoff), 2000.0f, 0.1f);
    EXPECT_EQ (processor->rack, rack);
    EXPECT_EQ (processor->channel.load(), 3);

    const auto saved = juce::ValueTree::fromXml (juce::String::fromUTF8 (static_cast<const char*> (stateOf (*processor).getData()) + 8));
    int cutoffs = 0, racks = 0, settings = 0;
    for (const auto& child : saved)
    {
        cutoffs += child.getProperty ("id").toString() == "cutoff" ? 1 : 0;
        racks += child.hasType ("RACK") ? 1 : 0;
        settings += child.hasType ("MIDI_SETTINGS") ? 1 : 0;
    }
    EXPECT_EQ (cutoffs, 1);
    EXPECT_EQ (racks, 1);
    EXPECT_EQ (settings, 1);
}
