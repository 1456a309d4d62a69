// The MIDI key's menu: the listed links (at most 48, in slot order, named), the learn and
// forget items, the MIDI settings with their ticks and statuses, and PORTS in the standalone
// application only.

#include "ToolTestSupport.h"

#include "params/ParamIndex.h"
#include "ui/tools/MidiLinksMenu.h"
#include "ui/tools/MidiMenus.h"

namespace ui = vyra::corvessa::ui;
namespace pidx = vyra::pidx;
using vyra::midiMapSlot;
using vyra::test::menuRows;
using vyra::test::MenuRow;
using vyra::test::rowsWithId;

namespace
{
// The processor, the status recorder and the undo count come from ToolsTest. This fixture adds a
// way to write links straight into the map, to read the menu as rows, and to hand an item's id to
// the menu's handler, so most tests here need no popup on screen.
class MidiLinksMenuTest : public vyra::test::ToolsTest
{
protected:
    void link (int channel, int controller, int target)
    {
        // A slot holds the target plus one, so a link to parameter 0 is stored as 1. Only the slot
        // in memory is written: nothing here saves the map file or tells the host.
        processor->midiMap->links[(size_t) midiMapSlot (channel, controller)].store (target + 1);
    }

    /** The menu's rows; the menu is kept until the next build, as its rows point into it. */
    std::vector<MenuRow> build (bool ports = false)
    {
        menu = ui::buildMidiLinksMenu (*processor, ports);
        return menuRows (menu);
    }

    // Takes the place of a click: the id goes to the handler as if the menu had returned it.
    // `openPorts` matters only for the PORTS item, so the other tests leave it null.
    void choose (int id, std::function<void()> openPorts = nullptr)
    {
        ui::midiLinksResult (*processor, id, recordStatus(), openPorts);
    }

    juce::PopupMenu menu;

    // Matches the whole text and returns the first row that has it, or null. The result points
    // into `rows`, so the vector must be kept in a variable, and the pointer is dead once that
    // vector is assigned again.
    static const MenuRow* find (const std::vector<MenuRow>& rows, const juce::String& text)
    {
        for (const auto& r : rows)
            if (r.text == text)
                return &r;
        return nullptr;
    }
};
} // namespace

TEST_F (MidiLinksMenuTest, ListsAtMost48LinksInSlotOrder)
{
    // 50 links, made out of order: channel 2 first, then channel 1's in reverse.
    for (int cc = 0; cc < 25; ++cc)
        link (2, cc, pidx::cutoff);
    // CC 7 gets a target that is no parameter, 100001, to show that the list names preset actions
    // as well.
    for (int cc = 24; cc >= 0; --cc)
        link (1, cc, cc == 7 ? 100001 : pidx::resonance);

    const auto rows = build();
    // An ASSERT, as the fixed row numbers up to 51 below would read past the end of a shorter
    // menu. The expected order is the hint, 48 links, the count of the rest, a separator and the
    // program change line.
    ASSERT_GT (rows.size(), 51u);
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "Right-click any knob, switch or fader > MIDI LEARN");
    for (int i = 0; i < 48; ++i)
    {
        const auto& row = rows[(size_t) i + 1];
        // Slot order puts channel 1 before channel 2. Row i = 24 is channel 1, CC 24; i = 25 is
        // channel 2, CC 0; the last, i = 47, is channel 2, CC 22. That leaves CC 23 and 24 of
        // channel 2 for the "2 more".
        const int channel = i < 25 ? 1 : 2, cc = i % 25;
        const juce::String name = channel == 2 ? "CUTOFF" : (cc == 7 ? "NEXT PRESET" : "RESONANCE");
        EXPECT_EQ (row.text, "CC " + juce::String (cc) + "  ch " + juce::String (channel) + "   >   " + name) << i;
        EXPECT_FALSE (row.enabled);
    }
    EXPECT_EQ (rows[49].text, "... and 2 more");
    EXPECT_FALSE (rows[49].enabled);
    EXPECT_TRUE (rows[50].separator);
    EXPECT_EQ (rows[51].text, "PROGRAM CHANGE picks a factory preset");
    EXPECT_FALSE (rows[51].enabled);
    EXPECT_EQ (find (rows, "Nothing learned yet"), nullptr);
    ASSERT_EQ (rowsWithId (ui::buildMidiLinksMenu (*processor, false), 1).size(), 1u);
    EXPECT_TRUE (rowsWithId (ui::buildMidiLinksMenu (*processor, false), 1)[0].enabled);
}

TEST_F (MidiLinksMenuTest, WithoutLinksAndWhileLearning)
{
    auto rows = build();
    ASSERT_NE (find (rows, "Nothing learned yet"), nullptr);
    EXPECT_FALSE (find (rows, "Nothing learned yet")->enabled);
    const auto* forget = find (rows, "Forget all MIDI learn");
    ASSERT_NE (forget, nullptr);
    EXPECT_EQ (forget->id, 1);
    // With nothing to forget the item stays in the menu but cannot be chosen.
    EXPECT_FALSE (forget->enabled);
    EXPECT_EQ (find (rows, "CANCEL MIDI LEARN"), nullptr);

    processor->midiMap->learnTarget.store (pidx::cutoff);
    // Assigning `rows` ends the life of the rows `forget` points to, so the item is looked up
    // again below.
    rows = build();
    const auto* cancel = find (rows, "CANCEL MIDI LEARN");
    ASSERT_NE (cancel, nullptr);
    EXPECT_EQ (cancel->id, 2);
    // Both pointers lead into the same vector, so comparing the addresses compares the positions
    // in the menu.
    EXPECT_LT (cancel, find (rows, "Forget all MIDI learn")); // cancel comes first

    choose (2);
    // -1 is the value for no learn being armed; 0 would not do, as targets are parameter indices.
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);
    EXPECT_EQ (statuses, juce::StringArray ("MIDI LEARN  |  CANCELLED"));
}

TEST_F (MidiLinksMenuTest, ForgettingAllSavesTheEmptyMapOrSaysItCouldNot)
{
    link (1, 1, pidx::cutoff);
    // Channel 16 with controller 127 is the top end of both MIDI ranges, so a clearing loop that
    // stops short would leave this link behind.
    link (16, 127, 100003);
    choose (1);
    EXPECT_TRUE (ui::collectMidiLinks (*processor->midiMap).empty());
    const auto xml = juce::parseXML (processor->midiMap->getMidiMapFile());
    // A missing file would parse to null. A root element without children therefore shows that the
    // empty map was really written.
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 0);

    link (2, 2, pidx::cutoff);
    const auto folder = processor->midiMap->getMidiMapFile().getParentDirectory();
    folder.deleteRecursively();
    // A plain file now has the folder's name, so the folder cannot be made again and the save
    // fails. The folder has to be deleted first, as text cannot be written over a directory.
    ASSERT_TRUE (folder.replaceWithText ("a file where the folder should be"));
    choose (1);
    // The links in memory go even when the save fails; only the status differs.
    EXPECT_TRUE (ui::collectMidiLinks (*processor->midiMap).empty());
    EXPECT_EQ (statuses, juce::StringArray ({ "MIDI LEARN  |  ALL LINKS FORGOTTEN",
                                              "MIDI LEARN  |  ALL LINKS FORGOTTEN HERE, BUT THE MIDI MAP FILE COULD NOT BE WRITTEN" }));
}

TEST_F (MidiLinksMenuTest, TheSettingsTickAndAnnounceTheirState)
{
    // Ids 1000 to 1016 set the channel to id - 1000, with 0 for OMNI, and 1020 flips program
    // change. Each case also checks that the setting it does not touch keeps its value, and the
    // status names both settings whichever one changed.
    const struct
    {
        int id;
        int channelBefore;
        bool programChangeBefore;
        int channelAfter;
        bool programChangeAfter;
        const char* status;
    } cases[] = {
        { 1005, 0, false, 5, false, "MIDI  |  CHANNEL 5  |  PROGRAM CHANGE OFF" },
        { 1000, 9, true, 0, true, "MIDI  |  CHANNEL OMNI  |  PROGRAM CHANGE ON" },
        { 1016, 1, true, 16, true, "MIDI  |  CHANNEL 16  |  PROGRAM CHANGE ON" },
        { 1020, 3, true, 3, false, "MIDI  |  CHANNEL 3  |  PROGRAM CHANGE OFF" },
        { 1020, 0, false, 0, true, "MIDI  |  CHANNEL OMNI  |  PROGRAM CHANGE ON" },
    };
    for (const auto& c : cases)
    {
        // Stored directly, so the starting state makes no status of its own.
        processor->channel.store (c.channelBefore);
        processor->programChange.store (c.programChangeBefore);
        statuses.clear();
        choose (c.id);
        EXPECT_EQ (processor->channel.load(), c.channelAfter) << c.id;
        EXPECT_EQ (processor->programChange.load(), c.programChangeAfter) << c.id;
        EXPECT_EQ (statuses, juce::StringArray (c.status)) << c.id;

        // The menu now shows what was chosen.
        const auto rows = build();
        const auto* header = find (rows, "MIDI SETTINGS  (kept with the project)");
        ASSERT_NE (header, nullptr);
        EXPECT_TRUE (header->header);
        const auto* listens = find (rows, "LISTENS ON:  " + (c.channelAfter == 0 ? juce::String ("OMNI") : juce::String (c.channelAfter)));
        ASSERT_NE (listens, nullptr) << c.id;
        ASSERT_NE (listens->subMenu, nullptr);
        // The submenu belongs to the fixture's `menu`, so it must be read before the next round
        // builds another.
        const auto channels = menuRows (*listens->subMenu);
        ASSERT_EQ (channels.size(), 17u);
        for (int n = 0; n <= 16; ++n)
        {
            EXPECT_EQ (channels[(size_t) n].id, 1000 + n);
            EXPECT_EQ (channels[(size_t) n].text, n == 0 ? juce::String ("OMNI  (every channel)") : "CHANNEL " + juce::String (n));
            // Checked for all 17 rows, so the old channel's tick must be gone as well as the new
            // one set.
            EXPECT_EQ (channels[(size_t) n].ticked, n == c.channelAfter) << c.id << " " << n;
        }
        const auto* programs = find (rows, "PROGRAM CHANGE PICKS PRESETS");
        ASSERT_NE (programs, nullptr);
        EXPECT_EQ (programs->id, 1020);
        EXPECT_EQ (programs->ticked, c.programChangeAfter);
    }
    EXPECT_EQ (steps(), 0); // settings are no undo steps
}

TEST_F (MidiLinksMenuTest, PortsOnlyInTheStandalone)
{
    const auto plugin = build (false);
    const auto* note = find (plugin, "PORTS: the host's (in a DAW or SELVORA, the host routes MIDI)");
    ASSERT_NE (note, nullptr);
    EXPECT_EQ (note->id, 1063);
    EXPECT_FALSE (note->enabled);
    EXPECT_EQ (plugin.back().text, note->text);
    // In a plug-in the item that opens the devices is left out, not just disabled; a disabled note
    // with another id takes its place.
    EXPECT_TRUE (rowsWithId (ui::buildMidiLinksMenu (*processor, false), 1041).empty());

    const auto standalone = build (true);
    EXPECT_EQ (standalone.back().id, 1041);
    EXPECT_EQ (standalone.back().text, "PORTS ...  (the standalone's audio and MIDI devices)");
    EXPECT_TRUE (standalone.back().enabled);
    EXPECT_EQ (find (standalone, note->text), nullptr);

    int opened = 0;
    choose (1041, [&opened] { ++opened; });
    EXPECT_EQ (opened, 1);
    EXPECT_EQ (statuses, juce::StringArray ("MIDI  |  PORTS"));

    // Dismissed, the disabled lines, ids no item has: nothing.
    for (const int id : { 0, -1, 1063, 3, 1017, 1019, 1021, 999 })
        choose (id, [&opened] { ++opened; });
    // Both counts are still those of the one real choice above. Among the ids tried, 1017 lies
    // just past channel 16, and 1019 and 1021 lie on either side of the program change item.
    EXPECT_EQ (opened, 1);
    EXPECT_EQ (statuses.size(), 1);

    // A processor made for a plug-in (or by a test) is no standalone application.
    EXPECT_FALSE (ui::standalonePortsAvailable (*processor));
}

TEST_F (MidiLinksMenuTest, TheShownMenuCarriesTheChoiceThrough)
{
    // Stands in for the screen: it keeps each shown menu with its anchor, and answer() passes an
    // id on as the user's choice. This checks the joining of menu and handler, which build() and
    // choose() go around.
    vyra::test::CaughtMenus menus;
    juce::TextButton midiKey;
    ui::showMidiLinks (*processor, &midiKey, recordStatus());
    ASSERT_EQ (menus.shown.size(), 1u);
    EXPECT_EQ (menus.shown[0].anchor, &midiKey);
    // showMidiLinks is given no ports flag, so the plug-in note in last place shows that it found
    // out for itself.
    EXPECT_EQ (menuRows (menus.shown[0].menu).back().id, 1063);
    menus.shown[0].answer (1007);
    EXPECT_EQ (processor->channel.load(), 7);
    EXPECT_EQ (statuses.size(), 1);
}

// The links and the settings are saved with the project but are no parameters: each change is
// told to the host (so that it offers to save), and what changes nothing is not.
TEST_F (MidiLinksMenuTest, ChangesToTheLinksAndSettingsAreToldToTheHost)
{
    struct Marks final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            // Only changes flagged as non-parameter state count; other notices, such as a new
            // program, are passed over.
            count += details.nonParameterStateChanged ? 1 : 0;
        }
        int count = 0;
    } marks;
    processor->addListener (&marks);

    // The cases run in order on one processor, and the last one cancels the learn that the one
    // before it armed.
    const struct
    {
        const char* what;
        std::function<void()> choose;
        bool told;
    } cases[] = {
        { "channel 5", [this] { choose (1005); }, true },
        { "program change off", [this] { choose (1020); }, true },
        { "one target forgotten", [this] { ui::midiMenuResult (*processor, pidx::cutoff, "CUTOFF", recordStatus(), 2); }, true },
        { "a group's target forgotten",
          [this] { ui::midiMenuForResult (*processor, { pidx::resonance }, recordStatus(), 101); }, true },
        { "all forgotten", [this] { choose (1); }, true },
        { "learn armed", [this] { ui::midiMenuResult (*processor, pidx::cutoff, "CUTOFF", recordStatus(), 1); }, false },
        { "learn cancelled", [this] { choose (2); }, false },
    };
    for (const auto& c : cases)
    {
        // Written again for each case, as the forget cases remove links and a later forget needs
        // something to remove.
        link (1, 74, pidx::cutoff);
        link (1, 75, pidx::resonance);
        // Reset after the links are made, so that only what the choice itself does is counted.
        marks.count = 0;
        c.choose();
        // Asks whether the host was told, not how often.
        EXPECT_EQ (marks.count > 0, c.told) << c.what;
    }
    // `marks` lives on this test's stack, so it must be taken off before the processor can call it
    // again. The loop uses EXPECT only, so a failed case still gets here.
    processor->removeListener (&marks);
}
