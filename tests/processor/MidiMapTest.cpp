/*
 * Checks how a MIDI map ties controllers to learn targets, both in memory and in its XML file.
 * Tests put links straight into the map's slots or write a file into the test home, then load,
 * save or forget and compare the links that result. A second map made over the same home reads the
 * file back, which shows what really reached the disk. Throughout, a slot stores its target plus
 * one, so that zero can mean no link while target 0 stays usable. The last test covers the names
 * of targets and needs neither a map nor a file.
 */
#include "processor/MidiMap.h"

#include "params/ParamTable.h"
#include "TestHome.h"

#include <gtest/gtest.h>

using namespace vyra;

namespace
{
// Learn targets shaped like the processor's: one parameter per table row (rows without an
// id yet stay without a parameter), then the four pad axes.
struct TestTargets
{
    // The position in this list is the target number. With the 615 table rows that the expected
    // numbers below imply, rows take 0 to 614 and the pad axes 615 to 618.
    TestTargets()
    {
        for (int i = 0; i < numParams; ++i)
        {
            const auto& id = paramTable()[(size_t) i].id;
            // A row without an id still takes a place. Leaving it out would shift every later
            // target, so that cutoff would no longer be 314 nor padW 618.
            owned.push_back (id.isEmpty() ? nullptr
                                          : std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, 0.0f, 1.0f, 0.0f));
        }
        // The axes must follow the whole table in this order, since targets 615 to 618 are matched
        // to X, Y, Z and W by position alone.
        for (const char* id : { "padX", "padY", "padZ", "padW" })
            owned.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, 0.0f, 1.0f, 0.0f));
    }

    // The pointers do not own their parameters, so this object has to outlive each map built from
    // them. The fixture sees to that: its members outlast the maps that are local to a test body.
    std::vector<juce::RangedAudioParameter*> pointers() const
    {
        std::vector<juce::RangedAudioParameter*> p;
        for (auto& o : owned)
            p.push_back (o.get());
        return p;
    }

    std::vector<std::unique_ptr<juce::AudioParameterFloat>> owned;
};

// A slot written out for comparing: channel from 1 to 16, cc from 0 to 127, and the target without
// the stored plus one.
struct Link
{
    int channel, cc, target;
    bool operator== (const Link& o) const { return channel == o.channel && cc == o.cc && target == o.target; }
};

// Lets a failed comparison print its links readably. It has to sit in the same namespace as Link,
// where GoogleTest finds it by the argument's type.
std::ostream& operator<< (std::ostream& os, const Link& l)
{
    return os << "{ch " << l.channel << ", cc " << l.cc << ", target " << l.target << "}";
}

// Slots are walked upwards, so links come out by channel and then by cc, and expected lists must
// be in that order. Slot 135, for example, is channel 135 / 128 + 1 = 2 and cc 135 % 128 = 7.
std::vector<Link> linksOf (const MidiMap& map)
{
    std::vector<Link> result;
    // Target 0 is a real parameter and -1 means no link, hence the test for zero or more.
    for (int slot = 0; slot < midiMapSlots; ++slot)
        if (const int t = map.targetOfSlot (slot); t >= 0)
            result.push_back ({ slot / 128 + 1, slot % 128, t });
    return result;
}

class MidiMapTest : public ::testing::Test
{
protected:
    // A new map holds no links until it is told to read the file, so a test can use one map to
    // save and another to see what was saved.
    std::unique_ptr<MidiMap> makeMap() { return std::make_unique<MidiMap> (targets.pointers(), "VYRA CORVESSA"); }

    void writeMapFile (const juce::String& text)
    {
        // An ASSERT that fails here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE (home.productFolder().createDirectory());
        ASSERT_TRUE (home.midiMapFile().replaceWithText (text));
    }

    ScopedTestHome home;
    TestTargets targets;
};

// The links go in as they are, without escaping, so a case can hand over any markup it likes,
// broken or not.
juce::String mapFile (const juce::String& links)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MIDI_MAP>" + links + "</MIDI_MAP>";
}
} // namespace

TEST_F (MidiMapTest, StartsEmptyAndIdle)
{
    auto map = makeMap();
    // The count includes rows that have no parameter as well as the four axes.
    EXPECT_EQ (map->targets.size(), (size_t) numLearnTargets);
    EXPECT_EQ (map->folderName, "VYRA CORVESSA");
    EXPECT_TRUE (linksOf (*map).empty());
    // The idle values differ because their contents do: target 0, action 0 and program 0 are all
    // real, so those fields rest at -1, while learned holds a slot plus one and rests at 0.
    EXPECT_EQ (map->learnTarget.load(), -1);
    EXPECT_EQ (map->learned.load(), 0);
    EXPECT_EQ (map->pendingAction.load(), -1);
    EXPECT_EQ (map->pendingProgram.load(), -1);
    for (auto v : map->lastValues)
        ASSERT_EQ (v, 0);
}

TEST_F (MidiMapTest, FileLivesInTheMusicFolder)
{
    EXPECT_EQ (makeMap()->getMidiMapFile(), home.midiMapFile());
}

TEST_F (MidiMapTest, MissingFileLeavesNoLinksAndCreatesNothing)
{
    auto map = makeMap();
    map->readMidiMapFile();
    EXPECT_TRUE (linksOf (*map).empty());
    // Looks at the folder above the product's own, so that even an empty folder left behind by a
    // read would fail.
    EXPECT_FALSE (home.home.getChildFile ("Music").exists());
}

// The file is outside input: whatever it holds, what is valid loads and the rest is ignored.
TEST_F (MidiMapTest, ReadsWhatIsValidFromAnyFile)
{
    // Fixed numbers, so these cases fail if cutoff leaves row 314 or the table changes length,
    // which moves padW.
    const int cutoff = 314, padW = 618;
    // clang-format off
    const struct
    {
        const char* what;
        juce::String text;
        // In slot order, as linksOf gives them. An action is written as 100000 plus its number
        // from 0 to 6, far above the last axis at 618. Once an action attribute is present it
        // alone decides: action 3 beside a param gives 100003, and action 9 beside a good param
        // gives no link at all.
        std::vector<Link> expected;
    } cases[] = {
        { "empty file", "", {} },
        { "not XML", "this is not a map <<< >", {} },
        { "binary", juce::String::fromUTF8 ("\x01\x02\xff\xfe<\x00", 6), {} },
        { "unclosed element", "<MIDI_MAP><LINK channel=\"1\" cc=\"7\" param=\"cutoff\">", {} },
        { "root of another type", "<OTHER><LINK channel=\"1\" cc=\"7\" param=\"cutoff\"/></OTHER>", {} },
        { "plain link", mapFile ("<LINK channel=\"2\" cc=\"7\" param=\"cutoff\"/>"), { { 2, 7, cutoff } } },
        { "pad axis", mapFile ("<LINK channel=\"1\" cc=\"1\" param=\"padW\"/>"), { { 1, 1, padW } } },
        { "later link wins", mapFile ("<LINK channel=\"1\" cc=\"7\" param=\"cutoff\"/><LINK channel=\"1\" cc=\"7\" param=\"padW\"/>"),
          { { 1, 7, padW } } },
        { "spaces around a number", mapFile ("<LINK channel=\" 16 \" cc=\"127 \" param=\"cutoff\"/>"), { { 16, 127, cutoff } } },
        { "action beats param", mapFile ("<LINK channel=\"1\" cc=\"7\" action=\"3\" param=\"cutoff\"/>"), { { 1, 7, 100003 } } },
        { "every action", mapFile ("<LINK channel=\"1\" cc=\"0\" action=\"0\"/><LINK channel=\"1\" cc=\"6\" action=\"6\"/>"), { { 1, 0, 100000 }, { 1, 6, 100006 } } },
        // Malformed entries are skipped whole, never clamped or guessed into another link; the
        // well-formed ones beside them load.
        { "channel 99 with cc -5", mapFile ("<LINK channel=\"99\" cc=\"-5\" param=\"cutoff\"/>"), {} },
        { "channel 1.7 with cc nan", mapFile ("<LINK channel=\"1.7\" cc=\"nan\" param=\"hold\"/>"), {} },
        { "channel 0, 17, -4", mapFile ("<LINK channel=\"0\" cc=\"1\" param=\"cutoff\"/><LINK channel=\"17\" cc=\"2\" param=\"cutoff\"/>"
                                       "<LINK channel=\"-4\" cc=\"3\" param=\"cutoff\"/>"), {} },
        { "cc 128, -1", mapFile ("<LINK channel=\"4\" cc=\"128\" param=\"cutoff\"/><LINK channel=\"4\" cc=\"-1\" param=\"cutoff\"/>"), {} },
        { "channel or cc absent", mapFile ("<LINK cc=\"2\" param=\"cutoff\"/><LINK channel=\"5\" param=\"cutoff\"/>"), {} },
        { "numbers that are not whole numbers", mapFile ("<LINK channel=\"nan\" cc=\"inf\" param=\"cutoff\"/><LINK channel=\"2.9\" cc=\"5\" param=\"cutoff\"/>"
                                                         "<LINK channel=\"2\" cc=\"5x\" param=\"cutoff\"/><LINK channel=\"\" cc=\"5\" param=\"cutoff\"/>"
                                                         "<LINK channel=\"1e1\" cc=\"5\" param=\"cutoff\"/><LINK channel=\"0x2\" cc=\"5\" param=\"cutoff\"/>"), {} },
        { "huge numbers", mapFile ("<LINK channel=\"99999999999999999999999999\" cc=\"-99999999999999999999999\" param=\"cutoff\"/>"
                                   "<LINK channel=\"0000000000000000000001\" cc=\"1\" param=\"cutoff\"/>"), {} },
        { "an element that is not LINK", mapFile ("<THING channel=\"3\" cc=\"4\" param=\"cutoff\"/><link channel=\"3\" cc=\"5\" param=\"cutoff\"/>"), {} },
        { "unknown and empty param", mapFile ("<LINK channel=\"1\" cc=\"7\" param=\"noSuchThing\"/><LINK channel=\"1\" cc=\"8\" param=\"\"/>"
                                              "<LINK channel=\"1\" cc=\"9\"/>"),
          {} },
        { "actions out of range", mapFile ("<LINK channel=\"1\" cc=\"7\" action=\"7\"/><LINK channel=\"1\" cc=\"8\" action=\"-1\"/>"
                                           "<LINK channel=\"1\" cc=\"9\" action=\"99999\"/><LINK channel=\"1\" cc=\"10\" action=\"2147483647\"/>"
                                           "<LINK channel=\"1\" cc=\"11\" action=\"99999999999999999999999\"/>"),
          {} },
        { "actions that are not whole numbers", mapFile ("<LINK channel=\"1\" cc=\"7\" action=\"3.5\"/><LINK channel=\"1\" cc=\"8\" action=\"nan\"/>"
                                                         "<LINK channel=\"1\" cc=\"9\" action=\"\"/><LINK channel=\"1\" cc=\"10\" action=\"1\" param=\"x\" />"),
          { { 1, 10, 100001 } } },
        { "a bad action is not saved by a good param", mapFile ("<LINK channel=\"1\" cc=\"7\" action=\"9\" param=\"cutoff\"/>"), {} },
        { "good and bad side by side", mapFile ("<LINK channel=\"99\" cc=\"-5\" param=\"cutoff\"/><LINK channel=\"2\" cc=\"7\" param=\"cutoff\"/>"
                                                "<THING channel=\"3\" cc=\"4\" param=\"cutoff\"/><LINK channel=\"16\" cc=\"1\" action=\"4\"/>"),
          { { 2, 7, cutoff }, { 16, 1, 100004 } } },
        { "nested children are not links", mapFile ("<LINK channel=\"1\" cc=\"7\" param=\"cutoff\"><LINK channel=\"2\" cc=\"7\" param=\"cutoff\"/></LINK>"),
          { { 1, 7, cutoff } } },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        writeMapFile (c.text);
        // A new map for each case, so links loaded by an earlier row cannot pass for this one's.
        auto map = makeMap();
        map->readMidiMapFile();
        EXPECT_EQ (linksOf (*map), c.expected) << c.what;
    }
}

TEST_F (MidiMapTest, SurvivesDeepNestingAndManyLinks)
{
    // The closing root tag meets 200000 elements still open, and the good link in front of them is
    // lost with the rest. A parser that recursed once per element could run out of stack at such a
    // depth.
    const auto deep = juce::String::repeatedString ("<A>", 200000);
    writeMapFile (mapFile ("<LINK channel=\"1\" cc=\"7\" param=\"cutoff\"/>" + deep));
    auto map = makeMap();
    map->readMidiMapFile(); // unclosed: not a document, so nothing loads, and nothing crashes
    EXPECT_TRUE (linksOf (*map).empty());

    juce::MemoryOutputStream many;
    // The cc runs fastest, then the channel: i = 130 gives channel 2, cc 2, action 4. After 16 *
    // 128 = 2048 links the pairs start again, so 50000 of them fill every slot and overwrite each
    // many times. The action stays within 0 to 6, so no entry is skipped.
    for (int i = 0; i < 50000; ++i)
        many << "<LINK channel=\"" << (i / 128 % 16 + 1) << "\" cc=\"" << (i % 128) << "\" action=\"" << (i % 7) << "\"/>";
    writeMapFile (mapFile (many.toString()));
    map->readMidiMapFile();
    EXPECT_EQ (linksOf (*map).size(), (size_t) midiMapSlots);
}

TEST_F (MidiMapTest, SavesInSlotOrderAndReadsBack)
{
    auto map = makeMap();
    // Stored out of order on purpose of the check below: these are slots 129, 5 and 2047, and the
    // file must list them as 5, 129, 2047.
    map->links[(size_t) midiMapSlot (2, 1)].store (314 + 1);
    map->links[(size_t) midiMapSlot (1, 5)].store (618 + 1);
    map->links[(size_t) midiMapSlot (16, 127)].store (100006 + 1);
    EXPECT_TRUE (map->saveMidiMap());

    const auto text = home.midiMapFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("MIDI_MAP"));
    ASSERT_EQ (xml->getNumChildElements(), 3);
    const auto* first = xml->getChildElement (0);
    EXPECT_EQ (first->getIntAttribute ("channel"), 1);
    EXPECT_EQ (first->getIntAttribute ("cc"), 5);
    // The file names a parameter by its id and not by its number, so 618 is written as padW.
    EXPECT_EQ (first->getStringAttribute ("param"), "padW");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("param"), "cutoff");
    EXPECT_EQ (xml->getChildElement (2)->getIntAttribute ("action"), 6);
    EXPECT_FALSE (xml->getChildElement (2)->hasAttribute ("param"));

    auto reread = makeMap();
    reread->readMidiMapFile();
    EXPECT_EQ (linksOf (*reread), linksOf (*map));
}

TEST_F (MidiMapTest, LinkWithoutTargetParameterKeepsOnlyItsController)
{
    auto map = makeMap();
    // 700 lies between the last axis, 618, and the first action, 100000. It has neither an id nor
    // an action number to write, which leaves channel and cc as the only two properties.
    map->links[(size_t) midiMapSlot (1, 3)].store (700 + 1);
    const auto tree = map->createMidiMapXml();
    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ (tree.getChild (0).getNumProperties(), 2);
}

TEST_F (MidiMapTest, LoadingReplacesLinksAndSavesOnlyWhenAsked)
{
    auto map = makeMap();
    map->links[(size_t) midiMapSlot (1, 1)].store (1);

    // A tree with a foreign root is refused whole: the old link stays, and nothing is written
    // although saving was asked for.
    juce::ValueTree foreign ("SOMETHING");
    map->loadMidiMap (foreign, true);
    EXPECT_EQ (linksOf (*map), (std::vector<Link> { { 1, 1, 0 } }));
    EXPECT_FALSE (home.midiMapFile().exists());

    juce::ValueTree tree ("MIDI_MAP");
    // The numbers are ints here, not text as they come from a file, and must load just the same.
    tree.appendChild (juce::ValueTree ("LINK", { { "channel", 3 }, { "cc", 64 }, { "action", 3 } }), nullptr);
    map->loadMidiMap (tree, false);
    // The link on channel 1 is gone: loading replaces the map and does not merge into it.
    EXPECT_EQ (linksOf (*map), (std::vector<Link> { { 3, 64, 100003 } }));
    EXPECT_FALSE (home.midiMapFile().exists());

    map->loadMidiMap (tree, true);
    EXPECT_TRUE (home.midiMapFile().existsAsFile());
}

TEST_F (MidiMapTest, ForgettingSavesTheRest)
{
    auto map = makeMap();
    map->links[(size_t) midiMapSlot (1, 1)].store (314 + 1);
    map->links[(size_t) midiMapSlot (1, 2)].store (314 + 1);
    map->links[(size_t) midiMapSlot (1, 3)].store (315 + 1);
    // Takes the plain target number, not the stored plus one, and clears every controller linked
    // to it. Nothing was saved before, so the file read back below comes from this call.
    EXPECT_TRUE (map->forgetTarget (314));
    EXPECT_EQ (linksOf (*map), (std::vector<Link> { { 1, 3, 315 } }));

    auto reread = makeMap();
    reread->readMidiMapFile();
    EXPECT_EQ (linksOf (*reread), linksOf (*map));

    EXPECT_TRUE (map->forgetAll());
    // This map still holds the link on cc 3 from its first read, so finding it empty also shows
    // that a read drops what was there before.
    reread->readMidiMapFile();
    EXPECT_TRUE (linksOf (*reread).empty());
}

TEST_F (MidiMapTest, ASaveCopiesAnUnreadableFileAsideBeforeWritingOverIt)
{
    // A damaged or hand-broken map still holds the user's links: it is copied aside, byte for
    // byte, and the next one beside it takes a number; so is one that loaded only in part (an
    // entry skipped or replaced), so the entries the save leaves out are not lost. A map read
    // whole or an empty file is simply written over.
    const auto folder = home.productFolder();
    const auto aside = folder.getChildFile ("MIDI Map (unreadable).xml");
    const struct
    {
        const char* what;
        juce::String text;
        // The copies pile up in one folder over the whole test, so the numbers depend on the order
        // of the rows: a row added or moved changes the names expected after it.
        const char* keptAs; // nullptr: written over
        // Two links on one controller count once, since the later replaces the earlier; with the
        // learned one that makes 2.
        size_t links;       // after loading the file and learning one more
    } cases[] = {
        { "not XML", "this is not a map <<< >", "MIDI Map (unreadable).xml", 1 },
        { "cut short", "<MIDI_MAP><LINK channel=\"1\" cc=\"7\" param=\"cutoff\">", "MIDI Map (unreadable 2).xml", 1 },
        { "root of another type", "<OTHER><LINK channel=\"1\" cc=\"7\" param=\"cutoff\"/></OTHER>", "MIDI Map (unreadable 3).xml", 1 },
        // Partly malformed: its good links load, and the whole file is kept for the rest.
        { "one entry out of range", mapFile ("<LINK channel=\"2\" cc=\"7\" param=\"cutoff\"/><LINK channel=\"99\" cc=\"-5\" param=\"cutoff\"/>"),
          "MIDI Map (unreadable 4).xml", 2 },
        { "an action this version does not know", mapFile ("<LINK channel=\"2\" cc=\"7\" param=\"cutoff\"/><LINK channel=\"2\" cc=\"8\" action=\"7\"/>"),
          "MIDI Map (unreadable 5).xml", 2 },
        { "two links on one controller", mapFile ("<LINK channel=\"2\" cc=\"7\" param=\"cutoff\"/><LINK channel=\"2\" cc=\"7\" param=\"padW\"/>"),
          "MIDI Map (unreadable 6).xml", 2 },
        { "a readable map", mapFile ("<LINK channel=\"2\" cc=\"7\" param=\"cutoff\"/>"), nullptr, 2 },
        { "an empty file", "", nullptr, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeMapFile (c.text);
        // Counted after the case's file is written, so a save that only overwrites it leaves the
        // count alone and a copy set aside adds exactly one.
        const int filesBefore = folder.getNumberOfChildFiles (juce::File::findFiles);
        auto map = makeMap();
        map->readMidiMapFile();
        // No case uses channel 3, cc 9, so this link adds to the loaded ones and never replaces
        // one of them.
        map->links[(size_t) midiMapSlot (3, 9)].store (315 + 1);

        EXPECT_TRUE (map->saveMidiMap());

        auto reread = makeMap();
        reread->readMidiMapFile();
        EXPECT_EQ (linksOf (*reread), linksOf (*map));
        EXPECT_EQ (linksOf (*map).size(), c.links); // what the file gave, and the one learned here
        if (c.keptAs == nullptr)
        {
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), filesBefore);
            continue;
        }
        const auto kept = folder.getChildFile (c.keptAs);
        EXPECT_TRUE (kept.existsAsFile());
        EXPECT_EQ (kept.loadFileAsString(), c.text);

        // The map now written reads whole: the next save keeps nothing more aside.
        EXPECT_TRUE (map->saveMidiMap());
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), filesBefore + 1);
    }
    // The first copy is still there after five more, so the later ones took new names and did not
    // overwrite it.
    EXPECT_TRUE (aside.existsAsFile());
}

TEST_F (MidiMapTest, SaveIsSkippedWhenTheFolderCannotBeMade)
{
    // A plain file in the folder's place makes creating the product folder fail.
    ASSERT_TRUE (home.home.getChildFile ("Music").replaceWithText ("a file where the folder should be"));
    auto map = makeMap();
    map->links[(size_t) midiMapSlot (1, 1)].store (1);
    EXPECT_FALSE (map->saveMidiMap());
    EXPECT_EQ (map->targetOfSlot (midiMapSlot (1, 1)), 0);
    EXPECT_FALSE (home.midiMapFile().exists());

    // Forgetting still forgets, and says the file was not written.
    map->links[(size_t) midiMapSlot (2, 7)].store (5 + 1);
    // The links are cleared in memory even though the result is false, which reports only the
    // failed write. Target 0 on channel 1 must survive, as it is not the one forgotten.
    EXPECT_FALSE (map->forgetTarget (5));
    EXPECT_EQ (map->targetOfSlot (midiMapSlot (2, 7)), -1);
    EXPECT_EQ (map->targetOfSlot (midiMapSlot (1, 1)), 0);
    EXPECT_FALSE (map->forgetAll());
    EXPECT_EQ (map->targetOfSlot (midiMapSlot (1, 1)), -1);
}

TEST (LearnTargetName, NamesEveryKindOfTarget)
{
    // The empty names sit at the edges of the valid ranges: -1 below the first parameter, 619 just
    // past the axes, 99999 and 100007 on either side of the seven actions, and the largest int.
    // Both parameter 352 and action 100003 are called HOLD, so a name alone does not identify a
    // target.
    const struct
    {
        int target;
        juce::String name;
    } cases[] = {
        { -1, "" },
        { 619, "" },
        { 99999, "" },
        { 100007, "" },
        { 2147483647, "" },
        { 615, "WXYZ X" },
        { 616, "WXYZ Y" },
        { 617, "WXYZ Z" },
        { 618, "WXYZ W" },
        { 100000, "RANDOM" },
        { 100001, "NEXT PRESET" },
        { 100002, "PREVIOUS PRESET" },
        { 100003, "HOLD" },
        { 100004, "TIDE" },
        { 100005, "NEXT VARIATION" },
        { 100006, "PREVIOUS VARIATION" },
        { 314, "CUTOFF" },
        { 352, "HOLD" },
        { 0, paramTable()[0].name },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getLearnTargetName (c.target), c.name) << c.target;
}
