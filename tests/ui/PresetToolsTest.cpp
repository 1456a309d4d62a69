// The preset tools on the instrument's own processor: SAVE (the dialog it opens, the file it
// writes, the name only after a write that worked, the overwrite question, failures reported),
// the preset menu (categories, items, ticks, the user's and the sibling's files and their ids),
// loading from it as one undo step (and refusing an unreadable file aloud), and the arrows.

#include "ToolTestSupport.h"

#include "files/UserFolders.h"
#include "params/ParamIndex.h"
#include "presets/FactoryBank.h"
#include "processor/state/PresetValues.h"
#include "processor/state/StatePacking.h"
#include "ui/tools/PresetTools.h"

namespace ui = vyra::corvessa::ui;
namespace pidx = vyra::pidx;
using ui::PresetTools;
using vyra::test::menuRows;

namespace
{
class PresetToolsTest : public vyra::test::ToolsTest
{
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        tools = makeTools();
    }

    void TearDown() override
    {
        tools.reset();
        ToolsTest::TearDown();
    }

    std::unique_ptr<PresetTools> makeTools()
    {
        PresetTools::Host host;
        host.status = recordStatus();
        host.presetKey = &presetKey;
        host.chooser = &editorChooser;
        host.launchChooser = [this] (juce::FileChooser& chooser, const PresetTools::SaveDialog& dialog,
                                     std::function<void (const juce::File&)> done) {
            launched.push_back ({ &chooser, dialog, std::move (done) });
        };
        host.askOverwrite = [this] (const juce::File& file, std::function<void (bool)> answer) {
            asked.push_back ({ file, std::move (answer) });
        };
        return std::make_unique<PresetTools> (*processor, std::move (host));
    }

    static juce::File userFolder() { return vyra::getUserPresetFolder(); }

    static juce::File writeFile (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    /** A small preset of our own that sets CUTOFF. */
    static juce::String presetText (float cutoff)
    {
        return "<VYRA_CORVESSA><PARAM id=\"cutoff\" value=\"" + juce::String (cutoff) + "\"/></VYRA_CORVESSA>";
    }

    struct Launch
    {
        juce::FileChooser* chooser;
        PresetTools::SaveDialog dialog;
        std::function<void (const juce::File&)> done;
    };
    struct Question
    {
        juce::File file;
        std::function<void (bool)> answer;
    };

    juce::TextButton presetKey;
    std::unique_ptr<juce::FileChooser> editorChooser;
    std::vector<Launch> launched;
    std::vector<Question> asked;
    std::unique_ptr<PresetTools> tools;
};

const juce::String middleDot = juce::String (juce::CharPointer_UTF8 ("   \xc2\xb7 VIENTOS"));
} // namespace

//==============================================================================
TEST_F (PresetToolsTest, SaveOpensTheDialogThenWritesTheFileAndNamesTheSound)
{
    processor->loadFactoryPreset (7);
    const auto name7 = processor->held.name;
    ASSERT_FALSE (userFolder().exists());

    tools->savePreset();
    EXPECT_TRUE (userFolder().isDirectory());
    ASSERT_EQ (launched.size(), 1u);
    const auto& dialog = launched[0].dialog;
    EXPECT_EQ (dialog.title, "Save these settings");
    EXPECT_EQ (dialog.startingFile, userFolder().getChildFile (name7 + ".corvessa"));
    EXPECT_EQ (dialog.pattern, "*.corvessa");
    EXPECT_EQ (dialog.flags, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                 | juce::FileBrowserComponent::warnAboutOverwriting);
    EXPECT_EQ (launched[0].chooser, editorChooser.get()); // the editor's one chooser holds it

    // A typed name gets our extension; the file carries the new name, the program stays.
    launched[0].done (userFolder().getChildFile ("Dark Pad"));
    const auto file = userFolder().getChildFile ("Dark Pad.corvessa");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (userFolder().getChildFile ("Dark Pad").exists());
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("VYRA_CORVESSA"));
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Dark Pad");
    EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));
    EXPECT_EQ (processor->held.name, "Dark Pad");
    EXPECT_EQ (processor->getCurrentProgram(), 7);
    EXPECT_EQ (statuses, juce::StringArray ("SAVED  |  DARK PAD  |  MY PRESETS"));
    EXPECT_TRUE (asked.empty());

    // Saved elsewhere: written and named, but not among MY PRESETS.
    const auto elsewhere = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Elsewhere/Bells");
    elsewhere.getParentDirectory().createDirectory();
    tools->savePreset();
    ASSERT_EQ (launched.size(), 2u);
    EXPECT_EQ (launched[1].dialog.startingFile.getFileName(), "Dark Pad.corvessa");
    launched[1].done (elsewhere);
    EXPECT_TRUE (elsewhere.withFileExtension ("corvessa").existsAsFile());
    EXPECT_EQ (processor->held.name, "Bells");
    const auto menu = tools->buildPresetMenu();
    EXPECT_EQ (menu.files, juce::Array<juce::File> ({ file }));

    // Cancelled: nothing.
    tools->savePreset();
    launched[2].done (juce::File());
    EXPECT_EQ (processor->held.name, "Bells");
    EXPECT_EQ (statuses.size(), 2);
}

TEST_F (PresetToolsTest, AFailedSaveKeepsTheNameAndSaysSo)
{
    processor->held.name = "Mine";
    const auto blocker = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("blocker");
    blocker.replaceWithText ("a file where a folder should be");

    tools->writePreset (blocker.getChildFile ("Lost.corvessa"));
    EXPECT_EQ (processor->held.name, "Mine");
    EXPECT_EQ (statuses, juce::StringArray ("NOT SAVED  |  LOST  |  THE FOLDER OR THE FILE CANNOT BE WRITTEN"));

    // The same when the user preset folder itself cannot be made: the dialog still opens.
    userFolder().getParentDirectory().deleteRecursively();
    writeFile (userFolder(), "a file where the folder should be");
    tools->savePreset();
    ASSERT_EQ (launched.size(), 1u);
    launched[0].done (userFolder().getChildFile ("Mine 2.corvessa"));
    EXPECT_EQ (processor->held.name, "Mine");
    EXPECT_EQ (statuses[1], "NOT SAVED  |  MINE 2  |  THE FOLDER OR THE FILE CANNOT BE WRITTEN");
}

TEST_F (PresetToolsTest, ASoundTheDialogNeverWarnedAboutIsReplacedOnlyWhenTheUserSaysSo)
{
    const auto bells = writeFile (userFolder().getChildFile ("Bells.corvessa"), "my old bells");

    // "Bells" becomes "Bells.corvessa", which the dialog did not ask about.
    tools->savePresetChosen (userFolder().getChildFile ("Bells"));
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].file, bells);
    EXPECT_EQ (bells.loadFileAsString(), "my old bells");
    asked[0].answer (false);
    EXPECT_EQ (bells.loadFileAsString(), "my old bells");
    EXPECT_EQ (processor->held.name, "INIT");
    EXPECT_TRUE (statuses.isEmpty());

    tools->savePresetChosen (userFolder().getChildFile ("Bells"));
    ASSERT_EQ (asked.size(), 2u);
    asked[1].answer (true);
    EXPECT_TRUE (vyra::readPresetFile (bells).has_value());
    EXPECT_EQ (processor->held.name, "Bells");

    // The very file the dialog returned: the dialog asked already. A new name: nothing to ask.
    tools->savePresetChosen (bells);
    tools->savePresetChosen (userFolder().getChildFile ("Fresh"));
    EXPECT_EQ (asked.size(), 2u);
    EXPECT_EQ (statuses, juce::StringArray ({ "SAVED  |  BELLS  |  MY PRESETS", "SAVED  |  BELLS  |  MY PRESETS",
                                              "SAVED  |  FRESH  |  MY PRESETS" }));

    // An answer that comes after the tools are gone does nothing.
    tools->savePresetChosen (userFolder().getChildFile ("Bells"));
    ASSERT_EQ (asked.size(), 3u);
    tools.reset();
    asked[2].answer (true);
    EXPECT_EQ (processor->held.name, "Fresh");
}

TEST_F (PresetToolsTest, EverySoundNameBecomesASafeFileInsideThePresetFolderAndTheSoundKeepsItsName)
{
    const juce::String longName = juce::String::repeatedString ("ab", 150);
    const std::pair<juce::String, juce::String> cases[] = {
        // A dot in a name is no extension: versions stay apart.
        { "Lead v1.2", "Lead v1.2.corvessa" },
        { "Lead v1.3", "Lead v1.3.corvessa" },
        { "Bass.corvessa", "Bass.corvessa" },
        { "Keys.CORVESSA", "Keys.corvessa" },
        // Paths out of the folder, the root, folders that do not exist, hidden and empty names.
        { "../../../escape", "_.._.._escape.corvessa" },
        { "/root sound", "_root sound.corvessa" },
        { "sub/dir/name", "sub_dir_name.corvessa" },
        { "C:\\temp\\x", "C__temp_x.corvessa" },
        { "~nobody", "_~nobody.corvessa" },
        { "", "PRESET.corvessa" },
        { ".", "PRESET.corvessa" },
        { "..", "PRESET.corvessa" },
        { " . ", "PRESET.corvessa" },
        { ".hidden", "hidden.corvessa" },
        { "Pad...", "Pad.corvessa" },
        // Characters no file name holds, device names, the length.
        { "a*b?c\"d<e>f|g", "a_b_c_d_e_f_g.corvessa" },
        { juce::String ("two") + juce::String::charToString (10) + "lines", "two_lines.corvessa" },
        { "con", "_con.corvessa" },
        { "LPT1.x", "_LPT1.x.corvessa" },
        { juce::String (juce::CharPointer_UTF8 ("Ni\xc3\xb1o \xc3\xa1gil")), juce::String (juce::CharPointer_UTF8 ("Ni\xc3\xb1o \xc3\xa1gil.corvessa")) },
        { longName, longName.substring (0, 100) + ".corvessa" },
    };

    juce::Array<juce::File> written;
    for (const auto& [name, fileName] : cases)
    {
        processor->held.name = name;
        statuses.clear();
        tools->savePreset();
        const auto proposed = launched.back().dialog.startingFile;
        EXPECT_EQ (proposed.getParentDirectory(), userFolder()) << name;
        EXPECT_EQ (proposed.getFileName(), fileName) << name;

        // Saved where proposed: the file lies in the folder, the sound keeps its whole name.
        launched.back().done (proposed);
        EXPECT_TRUE (userFolder().getChildFile (fileName).existsAsFile()) << name;
        EXPECT_EQ (processor->held.name, name);
        EXPECT_EQ (statuses, juce::StringArray ("SAVED  |  " + name.toUpperCase() + "  |  MY PRESETS")) << name;
        written.addIfNotAlreadyThere (userFolder().getChildFile (fileName));
    }

    // Nothing was written anywhere else, and the versions did not land on one file.
    const auto files = userFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    EXPECT_EQ (files.size(), written.size());
    for (const auto& file : files)
        EXPECT_TRUE (written.contains (file)) << file.getFullPathName();
    EXPECT_EQ (userFolder().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);
    EXPECT_TRUE (userFolder().getChildFile ("Lead v1.2.corvessa") != userFolder().getChildFile ("Lead v1.3.corvessa"));

    // A name typed in the dialog becomes the sound's, with our extension added after its dots.
    const std::pair<const char*, const char*> typed[] = { { "Lead v2.0", "Lead v2.0" }, { "Name.txt", "Name.txt" }, { "Organ.corvessa", "Organ" } };
    for (const auto& [chosen, soundName] : typed)
    {
        tools->savePreset();
        launched.back().done (userFolder().getChildFile (chosen));
        EXPECT_EQ (processor->held.name, soundName);
        EXPECT_TRUE (userFolder().getChildFile (juce::String (soundName) + ".corvessa").existsAsFile()) << chosen;
    }
}

//==============================================================================
TEST_F (PresetToolsTest, TheFactoryPartGroupsTheBankUnderItsCategories)
{
    const auto& bank = vyra::factoryBank();
    const auto rows = menuRows (tools->buildPresetMenu().menu);

    juce::StringArray headers;
    std::vector<int> seen;
    int lastId = 0;
    for (const auto& row : rows)
    {
        EXPECT_FALSE (row.separator);
        EXPECT_EQ (row.subMenu, nullptr); // no user or sibling files
        if (row.header)
        {
            headers.add (row.text);
            lastId = 0;
            continue;
        }
        ASSERT_TRUE (row.id >= 1 && row.id <= (int) bank.size()) << row.text;
        const auto& preset = bank[(size_t) row.id - 1];
        const auto& category = preset.category;
        const bool plain = category == "INIT" || category == "WINDS" || category == "MORPH" || category == "PATCH";
        EXPECT_EQ (headers[headers.size() - 1], plain ? category : category + "S") << row.text;
        EXPECT_GT (row.id, lastId) << row.text; // bank order within a category
        lastId = row.id;
        EXPECT_EQ (row.text, preset.name + (preset.fromRackBank ? middleDot : juce::String()));
        EXPECT_TRUE (row.enabled);
        EXPECT_EQ (row.ticked, row.id == 1) << row.text; // INIT is loaded
        seen.push_back (row.id);
    }
    std::sort (seen.begin(), seen.end());
    ASSERT_EQ (seen.size(), bank.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ (seen[i], (int) i + 1);
    EXPECT_EQ (headers, juce::StringArray ({ "INIT", "BASSS", "SEQUENCES", "EVOLVES", "DRONES", "PADS", "LEADS", "PERCS", "TEXTURES",
                                             "PLUCKS", "KEYSS", "ARPS", "PATCH", "WINDS", "MORPH" }));
}

TEST_F (PresetToolsTest, OnlyTheLoadedPresetUnderItsOwnNameIsTicked)
{
    auto ticked = [this] {
        std::vector<int> ids;
        for (const auto& row : menuRows (tools->buildPresetMenu().menu))
            if (row.ticked)
                ids.push_back (row.id);
        return ids;
    };

    processor->loadFactoryPreset (5);
    EXPECT_EQ (ticked(), std::vector<int> { 6 });
    tools->writePreset (userFolder().getChildFile ("Renamed.corvessa"));
    EXPECT_TRUE (ticked().empty());
    processor->loadFactoryPreset (150);
    EXPECT_EQ (ticked(), std::vector<int> { 151 });
}

TEST_F (PresetToolsTest, FilesFollowTheFactoryPartWithIdsFrom1000)
{
    writeFile (userFolder().getChildFile ("Alpha.corvessa"), presetText (500));
    writeFile (userFolder().getChildFile ("Beta.corvessa"), presetText (600));
    writeFile (userFolder().getChildFile ("Notes.txt"), "not listed");
    writeFile (userFolder().getChildFile ("Old/Deep.corvessa"), presetText (700)); // no sub-folders
    writeFile (vyra::getSiblingPresetFolder().getChildFile ("Hielo.tessarin"), "<VYRA_TESSARIN/>");
    writeFile (vyra::getSiblingPresetFolder().getChildFile ("Stray.corvessa"), presetText (800));

    const auto built = tools->buildPresetMenu();
    const auto mine = userFolder().findChildFiles (juce::File::findFiles, false, "*.corvessa");
    ASSERT_EQ (built.files.size(), 3);
    EXPECT_EQ (built.files[0], mine[0]); // the folder listing's order
    EXPECT_EQ (built.files[1], mine[1]);
    EXPECT_EQ (built.files[2], vyra::getSiblingPresetFolder().getChildFile ("Hielo.tessarin"));

    const auto rows = menuRows (built.menu);
    ASSERT_GE (rows.size(), 2u);
    const auto& myPresets = rows[rows.size() - 2];
    const auto& sibling = rows.back();
    EXPECT_EQ (myPresets.text, "MY PRESETS");
    EXPECT_EQ (sibling.text, "FROM VYRA TESSARIN");
    ASSERT_NE (myPresets.subMenu, nullptr);
    ASSERT_NE (sibling.subMenu, nullptr);
    const auto mineRows = menuRows (*myPresets.subMenu);
    ASSERT_EQ (mineRows.size(), 2u);
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_EQ (mineRows[(size_t) k].id, 1000 + k);
        EXPECT_EQ (mineRows[(size_t) k].text, mine[k].getFileNameWithoutExtension());
        EXPECT_TRUE (mineRows[(size_t) k].enabled);
        EXPECT_FALSE (mineRows[(size_t) k].ticked);
    }
    const auto theirs = menuRows (*sibling.subMenu);
    ASSERT_EQ (theirs.size(), 1u);
    EXPECT_EQ (theirs[0].id, 1002);
    EXPECT_EQ (theirs[0].text, "Hielo");

    // Only the sibling's files: its submenu alone, from 1000.
    userFolder().deleteRecursively();
    const auto builtAgain = tools->buildPresetMenu();
    const auto onlyTheirs = menuRows (builtAgain.menu);
    EXPECT_EQ (onlyTheirs.back().text, "FROM VYRA TESSARIN");
    EXPECT_NE (onlyTheirs[onlyTheirs.size() - 2].text, "MY PRESETS");
    EXPECT_EQ (menuRows (*onlyTheirs.back().subMenu)[0].id, 1000);
}

//==============================================================================
TEST_F (PresetToolsTest, ChoicesLoadAsOneUndoStepAndReport)
{
    const auto file = writeFile (userFolder().getChildFile ("Warm Pad.corvessa"), presetText (555));
    const auto broken = writeFile (userFolder().getChildFile ("Broken.corvessa"), "<NOT_A_PRESET/>");
    // Cut off inside its root's opening tag: the framework's parser alone would take it.
    const auto cut = writeFile (userFolder().getChildFile ("Cut.corvessa"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VYRA_CORVESSA presetName=\"Cut\" factory=\"0\"");
    const juce::Array<juce::File> files { file, broken, cut };
    setPlain (pidx::cutoff, 4000.0f);
    forgetHistory();

    tools->presetMenuResult (11, files);
    EXPECT_EQ (processor->getCurrentProgram(), 10);
    EXPECT_EQ (statuses[statuses.size() - 1], "PRESET  |  " + vyra::factoryBank()[10].name.toUpperCase() + "  |  UNDO BRINGS BACK WHAT YOU HAD");

    tools->presetMenuResult (1000, files);
    EXPECT_EQ (statuses[statuses.size() - 1], "PRESET  |  WARM PAD");
    EXPECT_EQ (processor->held.name, "Warm Pad");
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_NEAR (plain (pidx::cutoff), 555.0f, 0.5f);
    EXPECT_EQ (steps(), 2);

    // An unreadable file is refused aloud and changes nothing.
    tools->presetMenuResult (1001, files);
    EXPECT_EQ (statuses[statuses.size() - 1], "PRESET  |  BROKEN  |  NOT A PRESET CORVESSA CAN READ: NOTHING CHANGED");
    EXPECT_EQ (processor->held.name, "Warm Pad");
    EXPECT_EQ (steps(), 2);
    tools->presetMenuResult (1002, files);
    EXPECT_EQ (statuses[statuses.size() - 1], "PRESET  |  CUT  |  NOT A PRESET CORVESSA CAN READ: NOTHING CHANGED");
    EXPECT_EQ (processor->held.name, "Warm Pad");
    EXPECT_NEAR (plain (pidx::cutoff), 555.0f, 0.5f);
    EXPECT_EQ (steps(), 2);

    // Dismissed, or ids no item has: nothing.
    for (const int id : { 0, -1, 152, 999, 1003, 5000 })
        tools->presetMenuResult (id, files);
    EXPECT_EQ (statuses.size(), 4);
    EXPECT_EQ (steps(), 2);

    processor->undoManager.undo();
    EXPECT_EQ (processor->getCurrentProgram(), 10);
    processor->undoManager.undo();
    EXPECT_NEAR (plain (pidx::cutoff), 4000.0f, 0.5f);
    EXPECT_EQ (processor->held.name, "INIT");
}

TEST_F (PresetToolsTest, TheShownMenuAnswersFromTheListItShowed)
{
    vyra::test::CaughtMenus menus;
    const auto first = writeFile (userFolder().getChildFile ("First.corvessa"), presetText (321));

    tools->showPresetMenu();
    ASSERT_EQ (menus.shown.size(), 1u);
    EXPECT_EQ (menus.shown[0].anchor, &presetKey);

    // The folder changes while the menu is open: the answer still means what was shown.
    writeFile (userFolder().getChildFile ("Another.corvessa"), presetText (999));
    menus.shown[0].answer (1001);
    EXPECT_EQ (processor->held.name, "INIT");
    EXPECT_TRUE (statuses.isEmpty());
    menus.shown[0].answer (1000);
    EXPECT_NEAR (plain (pidx::cutoff), 321.0f, 0.5f);
    EXPECT_EQ (processor->held.name, "First");

    // The tools are gone (the editor closed) when the answer comes: nothing.
    tools->showPresetMenu();
    tools.reset();
    menus.shown[1].answer (2);
    EXPECT_EQ (processor->held.name, "First");
}

TEST_F (PresetToolsTest, TheArrowsStepThroughTheBankAndWrap)
{
    const int last = (int) vyra::factoryBank().size() - 1;
    const struct
    {
        int from, delta, to;
    } cases[] = { { 0, 1, 1 }, { 5, -1, 4 }, { last, 1, 0 }, { 0, -1, last }, { last, -1, last - 1 } };
    for (const auto& c : cases)
    {
        processor->loadFactoryPreset (c.from);
        statuses.clear();
        tools->stepPreset (c.delta);
        EXPECT_EQ (processor->getCurrentProgram(), c.to) << c.from << " " << c.delta;
        EXPECT_EQ (statuses, juce::StringArray ("PRESET  |  " + vyra::factoryBank()[(size_t) c.to].name.toUpperCase()
                                                + "  |  UNDO BRINGS BACK WHAT YOU HAD"));
    }

    // From a user preset (program 0) the arrows go on from the start of the bank.
    const auto file = writeFile (userFolder().getChildFile ("Mine.corvessa"), presetText (400));
    tools->presetMenuResult (1000, { file });
    tools->stepPreset (1);
    EXPECT_EQ (processor->getCurrentProgram(), 1);
    tools->presetMenuResult (1000, { file });
    tools->stepPreset (-1);
    EXPECT_EQ (processor->getCurrentProgram(), last);
}

TEST_F (PresetToolsTest, APresetFromALaterVersionSaysWhatItLeftOut)
{
    // Wind 0: a SINE, a module of a type this version does not know (with the cables to and from
    // it), a SINE stored far off the floor, and an OUT.
    const auto rack = "<RACK version=\"3\"><PATCH layer=\"0\" next=\"9\">"
                      "<M id=\"1\" type=\"2\" x=\"0\" y=\"0\"/><M id=\"2\" type=\"61\" x=\"1\" y=\"0\"/>"
                      "<M id=\"3\" type=\"2\" x=\"33\" y=\"12\"/><M id=\"4\" type=\"32\" x=\"3\" y=\"0\"/>"
                      "<C a=\"1\" ap=\"0\" b=\"2\" bp=\"0\"/><C a=\"2\" ap=\"0\" b=\"4\" bp=\"0\"/><C a=\"3\" ap=\"0\" b=\"4\" bp=\"1\"/>"
                      "</PATCH></RACK>";
    const auto file = writeFile (userFolder().getChildFile ("From The Future.corvessa"),
                                 juce::String ("<VYRA_CORVESSA><PARAM id=\"cutoff\" value=\"700\"/>") + rack + "</VYRA_CORVESSA>");
    const auto plain = writeFile (userFolder().getChildFile ("Plain.corvessa"), presetText (900));

    tools->presetMenuResult (1000, { file, plain });
    EXPECT_EQ (statuses.strings.getLast(), "PRESET  |  FROM THE FUTURE  |  LEFT OUT: 1 MODULE OF A LATER VERSION, 2 CABLES  |  "
                                           "1 MODULE MOVED ONTO THE FLOOR");
    const auto& patch = processor->rack.patches[0];
    ASSERT_EQ (patch.modules.size(), 3u);
    ASSERT_NE (patch.findModule (3), nullptr);
    EXPECT_LT (patch.findModule (3)->x, 8.0f);
    EXPECT_LT (patch.findModule (3)->y, 4.0f);
    EXPECT_EQ (patch.cables.size(), 1u);

    // A preset that kept everything says only its name.
    tools->presetMenuResult (1001, { file, plain });
    EXPECT_EQ (statuses.strings.getLast(), "PRESET  |  PLAIN");

    // The same rack in a project: the restore leaves a note, which the editor's tick puts on the
    // status line once (tested with the editor); here, the note and that it is taken once.
    juce::MemoryBlock state;
    {
        VyraCorvessaProcessor other;
        juce::MemoryBlock blank;
        other.getStateInformation (blank);
        auto xml = vyra::unpackStateXml (blank.getData(), (int) blank.getSize());
        ASSERT_NE (xml, nullptr);
        xml->deleteAllChildElementsWithTagName ("RACK");
        xml->addChildElement (juce::parseXML (rack).release());
        vyra::packStateXml (*xml, state);
    }
    processor->restoredNote.take();
    processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (processor->restoredNote.take(), "PROJECT  |  LEFT OUT: 1 MODULE OF A LATER VERSION, 2 CABLES  |  1 MODULE MOVED ONTO THE FLOOR");
    EXPECT_EQ (processor->restoredNote.take(), "");
}
