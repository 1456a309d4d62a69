// The pad panel's menus: a target key's menu (sections, ticks, MIDI LEARN, NOTHING, what a
// choice writes) and the templates menu (built-in and user templates, applying, deleting and
// saving, the "SAVE THE PAD" prompt), with failed writes reported as failures and ids that
// cannot mix up applying and deleting.
#include "PadPanelTestRig.h"

using namespace vyra;
using namespace vyra::pad;
using namespace vyra::padtest;

namespace
{
using Ids = Panel::TemplateIds;

// Looks at the top level of the menu, so a submenu nested inside another one would not be listed.
// The items come back as copies in menu order, which lets callers compare section names as a
// sequence.
std::vector<juce::PopupMenu::Item> submenusOf (const juce::PopupMenu& menu)
{
    std::vector<juce::PopupMenu::Item> subs;
    for (const auto& item : menuItems (menu))
        if (item.subMenu != nullptr)
            subs.push_back (item);
    return subs;
}

// The second argument makes menuItems go down into submenus as well, so a tick inside a section
// counts. Ids keep menu order, and an empty result means that nothing is ticked anywhere.
std::vector<int> tickedIds (const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (const auto& item : menuItems (menu, true))
        if (item.isTicked)
            ids.push_back (item.itemID);
    return ids;
}

// Fills in the name and the four axis targets and leaves the other fields at their defaults. Tests
// pass a different t0 where they must tell one template from another by what it wrote to the pad.
PadTemplate userTemplate (const juce::String& name, const juce::String& t0 = "heat")
{
    PadTemplate t;
    t.name = name;
    t.t = { t0, "spread", "", "" };
    return t;
}

// Keeps order and duplicates, so a comparison also catches a template that moved or was stored
// twice.
juce::StringArray namesOf (const std::vector<PadTemplate>& list)
{
    juce::StringArray names;
    for (const auto& t : list)
        names.add (t.name);
    return names;
}
} // namespace

//==============================================================================
TEST (PadPanelTargetMenu, AxesMenuHasItsHintMidiLearnNothingAndSeventeenSections)
{
    PanelRig rig;
    auto& p = *rig.panel;
    const char* headers[4] { "X (left / right)", "Y (down / up)", "Z (scroll, Alt-drag)", "W (Shift+scroll, Shift-drag)" };
    for (int i = 0; i < 4; ++i)
    {
        const auto items = menuItems (p.buildTargetMenu (i));
        // Stops the test here if the four fixed entries are not there, since the lines below index
        // them directly.
        ASSERT_GE (items.size(), 4u);
        EXPECT_TRUE (items[0].isSectionHeader);
        EXPECT_EQ (items[0].text, headers[i]);
        EXPECT_EQ (items[1].itemID, Panel::midiLearnId);
        // Indexing the literal picks one letter for the axis: i = 2 gives Z, so the text starts
        // with "MIDI LEARN Z".
        EXPECT_EQ (items[1].text, juce::String ("MIDI LEARN ") + "XYZW"[i] + "  -  right-click the pad for all four");
        EXPECT_EQ (items[2].itemID, Panel::nothingId);
        EXPECT_EQ (items[2].text, "NOTHING");
        EXPECT_TRUE (items[3].isSeparator);
    }

    const juce::StringArray sections { "LAS VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES",
                                       "TAPS", "ECHO SPACE", "THE MIXER", "LFO", "THE LAYERS", "NORTE", "SUR", "ORIENTE",
                                       "PONIENTE" };
    const auto menu = p.buildTargetMenu (0);
    juce::StringArray shown;
    size_t count = 0;
    // Adds up the entries of all sections while collecting their names. The sum must equal the
    // length of the target list, so a target that no section took in, or one that two sections
    // list, shows up as a wrong count.
    for (const auto& sub : submenusOf (menu))
    {
        shown.add (sub.text);
        count += menuItems (*sub.subMenu).size();
    }
    EXPECT_EQ (shown, sections);
    EXPECT_EQ (count, rig.engine->setup.targetParams.size());

    // X moves CUTOFF: that one item is ticked, NOTHING is not; Z set to an unknown id: NOTHING.
    const int cutoff = rig.position (pidx::cutoff);
    // A target's id is its position in the target list plus one, because a popup menu reports 0
    // when it is dismissed. The target at position 0 therefore has id 1.
    EXPECT_EQ (tickedIds (menu), std::vector<int> { cutoff + 1 });
    for (const auto& item : menuItems (menu, true))
    {
        if (item.itemID == cutoff + 1)
        {
            EXPECT_EQ (item.text, "CUTOFF");
        }
    }
    rig.store ("t2", "noSuchParameter");
    EXPECT_EQ (tickedIds (p.buildTargetMenu (2)), std::vector<int> { Panel::nothingId });
}

// With no MIDI LEARN entry, NOTHING moves up from index 2 to index 1. The inner loop searches the
// submenus too, so the entry cannot hide in a section.
TEST (PadPanelTargetMenu, CornersMenuNamesTheCornerAndOffersNoMidiLearn)
{
    PanelRig rig;
    rig.store ("corners", true);
    const char* corners[4] { "CORNER W", "CORNER X", "CORNER Y", "CORNER Z" };
    for (int i = 0; i < 4; ++i)
    {
        const auto items = menuItems (rig.panel->buildTargetMenu (i));
        EXPECT_EQ (items[0].text, corners[i]);
        EXPECT_EQ (items[1].itemID, Panel::nothingId);
        for (const auto& item : menuItems (rig.panel->buildTargetMenu (i), true))
            EXPECT_NE (item.itemID, Panel::midiLearnId);
    }
}

// Five targets are enough to show both layouts. When no name is given at all, the targets follow
// the fixed entries directly; as soon as one section has a name, the unnamed targets are gathered
// under OTHER, ahead of FILTER here.
TEST (PadPanelTargetMenu, UnnamedSectionsGiveAFlatListOrAnOtherSubmenu)
{
    for (const bool mixed : { false, true })
    {
        SCOPED_TRACE (mixed ? "one unnamed section among named ones" : "every section unnamed");
        PanelRig rig;
        rig.remakeWithSetup ([mixed] (PadSetup& s) {
            s.targetParams.resize (5);
            s.sectionName = [mixed] (int n) { return mixed && n >= 3 ? juce::String ("FILTER") : juce::String(); };
        });
        const auto menu = rig.panel->buildTargetMenu (0);
        const auto subs = submenusOf (menu);
        if (mixed)
        {
            ASSERT_EQ (subs.size(), 2u);
            EXPECT_EQ (subs[0].text, "OTHER");
            EXPECT_EQ (subs[1].text, "FILTER");
        }
        else
        {
            EXPECT_TRUE (subs.empty());
            // Four fixed entries (header, MIDI LEARN, NOTHING, separator) plus the five targets.
            EXPECT_EQ (menuItems (menu).size(), 4u + 5u);
        }
    }
}

// Each case starts with a template name stored and an axis gesture open, then passes a menu result
// straight to the panel. The choice must store the target, clear the template name and end the
// gesture.
TEST (PadPanelTargetMenu, AChoiceWritesTheModesTargetAndClearsTheTemplate)
{
    PanelRig rig;
    auto& e = *rig.engine;
    // The menu's answer arrives after the menu has closed, when the panel may be gone, so the
    // result functions take a pointer that turns null with the panel.
    const juce::Component::SafePointer<Panel> alive (rig.panel.get());
    const int heat = rig.position (pidx::heat);

    struct Case
    {
        const char* what;
        bool corners;
        int index, id;
        const char* property;
        const char* stored;
    };
    // The property is "t" plus the index for axes and "c" plus the index for corners. The same
    // index means different letters: axes run X, Y, Z, W and corners W, X, Y, Z, so index 3 is W
    // in the second case and Z in the fourth. Choosing the stored target again must still clear
    // the template, and an id past the end of the list stores an empty target, as NOTHING does.
    const Case cases[] = {
        { "HEAT on Y", false, 1, heat + 1, "t1", "heat" },
        { "NOTHING on W", false, 3, Panel::nothingId, "t3", "" },
        { "the same again", false, 1, heat + 1, "t1", "heat" },
        { "corner Z", true, 3, heat + 1, "c3", "heat" },
        { "beyond the list", true, 0, 100000, "c0", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        rig.store ("corners", c.corners);
        rig.store ("template", "THE MELT");
        // Jumps to the other half of the range, so the axis moves by at least 0.4 whatever the
        // previous case left: 0.1 goes to 0.9, and 0.9 goes back to 0.1. Without a real movement
        // the tick would have no gesture to open.
        rig.setAxis (0, rig.axisValue (0) < 0.5f ? 0.9f : 0.1f);
        rig.tick();
        ASSERT_TRUE (e.gestureActive);

        Panel::targetMenuResult (alive, c.index, c.id);
        EXPECT_EQ (rig.property (c.property).toString(), c.stored);
        EXPECT_EQ (rig.property ("template").toString(), "");
        EXPECT_FALSE (e.gestureActive);
    }
    // The last case left CORNERS on and wrote c0, so c3 still holds HEAT from the case before it
    // and the fourth key shows it.
    EXPECT_EQ (rig.panel->targetKeys[3].getButtonText(), "Z   HEAT AMOUNT");
}

TEST (PadPanelTargetMenu, MidiLearnAsksForThatAxisAndDismissalsOrClosedPanelsDoNothing)
{
    PanelRig rig;
    const juce::Component::SafePointer<Panel> alive (rig.panel.get());
    // A ValueTree is a handle to shared data, so a plain copy would follow later changes and
    // always compare equal. The deep copy is taken before MIDI LEARN, which therefore must not
    // change the pad either.
    const auto before = rig.pad().createCopy();

    Panel::targetMenuResult (alive, 2, Panel::midiLearnId);
    ASSERT_EQ (rig.midiCalls.size(), 1u);
    EXPECT_EQ (rig.midiCalls[0].axes, std::vector<int> { 2 });
    EXPECT_EQ (rig.midiCalls[0].title, "PAD Z");
    EXPECT_EQ (rig.midiCalls[0].target, &rig.panel->targetKeys[2]);

    // A result of 0 is a dismissed menu; a negative one must be ignored in the same way.
    Panel::targetMenuResult (alive, 1, 0);
    Panel::targetMenuResult (alive, 1, -1);
    rig.panel.reset();
    Panel::targetMenuResult (alive, 1, Panel::nothingId);
    EXPECT_TRUE (rig.pad().isEquivalentTo (before));
    EXPECT_EQ (rig.midiCalls.size(), 1u);
}

//==============================================================================
TEST (PadPanelTemplates, TheMenuListsBuiltInsThenYoursAndTicksTheNamedOnes)
{
    PanelRig rig;
    auto& p = *rig.panel;

    // No file: the header, twelve built-ins, a separator and SAVE.
    auto items = menuItems (p.buildTemplatesMenu (readUserPadTemplates (*rig.engine)));
    ASSERT_EQ (items.size(), 15u);
    EXPECT_EQ (items[0].text, "PAD TEMPLATES");
    EXPECT_EQ (items[1].text, "THE MELT");
    EXPECT_TRUE (items[1].isTicked);
    // The header takes index 0, so the built-in at index 8 is shown at index 9 with id 9. A
    // template that uses the corners gets the suffix in the menu text, not in its name.
    EXPECT_EQ (items[9].text, "INTO THE MELT   (CORNERS)");
    EXPECT_EQ (items[12].itemID, 12);
    EXPECT_TRUE (items[13].isSeparator);
    EXPECT_EQ (items[14].itemID, Ids::save);
    EXPECT_EQ (items[14].text, "SAVE THIS PAD AS A TEMPLATE...");

    // Yours, one named like a built-in: both ticked; the delete submenu ticks nothing.
    const std::vector<PadTemplate> mine { userTemplate ("MINE"), userTemplate ("THE MELT") };
    const auto menu = p.buildTemplatesMenu (mine);
    items = menuItems (menu);
    // The four extra entries are the YOURS header, the two templates and the delete submenu, all
    // placed between the last built-in and the separator.
    ASSERT_EQ (items.size(), 15u + 4u);
    EXPECT_TRUE (items[13].isSectionHeader);
    EXPECT_EQ (items[13].text, "YOURS");
    EXPECT_EQ (items[14].text, "MINE");
    EXPECT_EQ (items[16].text, "DELETE ONE OF YOURS");
    // Ticks go by name alone, so the built-in with id 1 and the user's template of the same name
    // are both marked.
    EXPECT_EQ (tickedIds (menu), (std::vector<int> { 1, items[15].itemID }));
    const auto deletes = menuItems (*items[16].subMenu);
    ASSERT_EQ (deletes.size(), 2u);
    EXPECT_EQ (deletes[1].text, "THE MELT");

    // After a hand-made change the pad names no template: nothing is ticked.
    rig.panel->toggleCornerDirection (1);
    EXPECT_TRUE (tickedIds (p.buildTemplatesMenu (mine)).empty());
}

TEST (PadPanelTemplates, ApplyAndDeleteIdsNeverMeetHoweverManyTemplates)
{
    PanelRig rig;
    std::vector<PadTemplate> many;
    // Number 1200 gets a different first target, so the pad's t0 shows that this template was
    // applied and not one of its neighbours.
    for (int j = 0; j < 2500; ++j)
        many.push_back (userTemplate ("T" + juce::String (j), j == 1200 ? "cutoff" : "heat"));
    ASSERT_TRUE (writeUserPadTemplates (*rig.engine, many).wasOk());

    std::vector<int> ids;
    // Headers, separators and the entry that opens a submenu carry id 0 and cannot be chosen, so
    // they are left out of the count.
    for (const auto& item : menuItems (rig.panel->buildTemplatesMenu (many), true))
        if (item.itemID != 0)
            ids.push_back (item.itemID);
    // Twelve built-ins, one apply id and one delete id for each of the 2500 templates, and SAVE
    // make 5013.
    EXPECT_EQ (ids.size(), 12u + 2u * 2500u + 1u);
    std::sort (ids.begin(), ids.end());
    // After sorting, equal ids stand next to each other, so finding no equal neighbours proves
    // that all of them differ.
    EXPECT_EQ (std::adjacent_find (ids.begin(), ids.end()), ids.end());

    // Applying the 1201st template applies it and deletes nothing.
    Panel::templateMenuResult (rig.panel.get(), many, Ids::applyFirst + 1200);
    EXPECT_EQ (rig.property ("template").toString(), "T1200");
    EXPECT_EQ (rig.property ("t0").toString(), "cutoff");
    EXPECT_EQ (readUserPadTemplates (*rig.engine).size(), 2500u);
}

TEST (PadPanelTemplates, ApplyingSpeaksTheNameAndJoinsTheOpenUndoStep)
{
    PanelRig rig;
    const juce::Component::SafePointer<Panel> alive (rig.panel.get());
    const std::vector<PadTemplate> mine { userTemplate ("MINE") };

    // Stands in for the press that opened the menu. Applying must not start a transaction of its
    // own, or the single undo below would take back just the second template.
    rig.undo.beginNewTransaction();
    Panel::templateMenuResult (alive, mine, 10); // INTO THE CAVE
    EXPECT_TRUE ((bool) rig.property ("corners"));
    EXPECT_EQ (rig.property ("template").toString(), "INTO THE CAVE");
    EXPECT_EQ (rig.panel->modeKey.getButtonText(), "CORNERS");

    // The user's template comes from the copy the menu kept, whatever the file says now.
    Panel::templateMenuResult (alive, mine, Ids::applyFirst);
    // The user's template has corners off, so applying it must also switch the mode back and not
    // only write the targets.
    EXPECT_FALSE ((bool) rig.property ("corners"));
    EXPECT_EQ (rig.property ("t0").toString(), "heat");
    EXPECT_EQ (rig.statuses, juce::StringArray ({ "PAD  |  INTO THE CAVE", "PAD  |  MINE" }));

    // Both writes joined the one transaction the press opened: one undo takes both back.
    rig.undo.undo();
    EXPECT_EQ (rig.property ("template").toString(), "THE MELT");

    // A dismissed menu and then an answer for a closed panel: neither may touch the pad or add a
    // status.
    Panel::templateMenuResult (alive, mine, 0);
    rig.panel.reset();
    Panel::templateMenuResult (alive, mine, 1);
    EXPECT_EQ (rig.property ("template").toString(), "THE MELT");
    EXPECT_EQ (rig.statuses.size(), 2);
}

TEST (PadPanelTemplates, DeletingRemovesEveryTemplateOfThatNameFromTheFileAsItIsNow)
{
    PanelRig rig;
    const juce::Component::SafePointer<Panel> alive (rig.panel.get());
    const std::vector<PadTemplate> shown { userTemplate ("A"), userTemplate ("TWIN"), userTemplate ("B") };
    // Since the menu opened the file changed: a second TWIN and a C.
    ASSERT_TRUE (writeUserPadTemplates (*rig.engine, { userTemplate ("TWIN"), userTemplate ("A"), userTemplate ("TWIN"),
                                                       userTemplate ("C") })
                     .wasOk());
    rig.store ("template", "TWIN");

    // The id points at TWIN, the second entry of the list the menu showed. In the file as it is
    // now the second entry is A, so deleting by position would remove the wrong template; the name
    // has to be looked up in a fresh read.
    Panel::templateMenuResult (alive, shown, Ids::deleteFirst + 1);
    EXPECT_EQ (namesOf (readUserPadTemplates (*rig.engine)), juce::StringArray ({ "A", "C" }));
    EXPECT_EQ (rig.statuses, juce::StringArray ("PAD  |  TEMPLATE DELETED"));
    EXPECT_EQ (rig.property ("template").toString(), "TWIN"); // the pad may name a deleted template
}

TEST (PadPanelTemplates, SavingStoresThePadUnderATrimmedUpperCaseName)
{
    PanelRig rig;
    auto& e = *rig.engine;
    const juce::Component::SafePointer<Panel> alive (rig.panel.get());
    // Two entries already have the name about to be saved, so replacing must remove both and not
    // just the first.
    ASSERT_TRUE (writeUserPadTemplates (e, { userTemplate ("LIVE"), userTemplate ("OTHER"), userTemplate ("LIVE") }).wasOk());

    // CORNERS, with the axis targets left from before and an id that names nothing.
    e.applyPadTemplate (e.setup.builtInTemplates[10], false); // ESCORIA
    rig.store ("t0", "cutoff");
    rig.store ("t1", "noSuchParameter");
    rig.store ("d1", true);

    // Button result 1 is SAVE. The spaces and the tab are trimmed and the rest is put in capitals,
    // giving LIVE, which matches the entries in the file.
    Panel::saveTemplateAs (alive, 1, "  live \t");
    const auto list = readUserPadTemplates (e);
    EXPECT_EQ (namesOf (list), juce::StringArray ({ "OTHER", "LIVE" })); // replaced, moved to the end
    const auto& saved = list.back();
    EXPECT_TRUE (saved.corners);
    // The axis targets are saved although CORNERS is on, and the id that names nothing is kept as
    // it stands, so saving loses no part of the pad's setup.
    EXPECT_EQ (saved.t, (std::array<juce::String, 4> { "cutoff", "noSuchParameter", "", "" }));
    EXPECT_EQ (saved.c, e.setup.builtInTemplates[10].c);
    EXPECT_EQ (saved.d, (std::array<bool, 4> { false, true, false, true }));
    EXPECT_EQ (rig.property ("template").toString(), "LIVE");
    EXPECT_EQ (rig.statuses, juce::StringArray ("PAD  |  SAVED AS LIVE"));

    // CANCEL, a blank name, or a panel gone meanwhile: nothing is saved or said.
    const auto file = rig.templateFile().loadFileAsString();
    Panel::saveTemplateAs (alive, 0, "KEEP");
    Panel::saveTemplateAs (alive, 1, "   ");
    rig.panel.reset();
    Panel::saveTemplateAs (alive, 1, "LATE");
    EXPECT_EQ (rig.templateFile().loadFileAsString(), file);
    EXPECT_EQ (rig.statuses.size(), 1);
}

TEST (PadPanelTemplates, AFileThatCannotBeReadIsNeverWrittenOverAndTheFailureIsSaid)
{
    PanelRig rig;
    const juce::Component::SafePointer<Panel> alive (rig.panel.get());
    const juce::String unreadable ("PAD  |  THE TEMPLATE FILE CANNOT BE READ  |  IT WAS LEFT AS IT WAS");
    // The text breaks off inside the second element while the first one is complete. A reader that
    // kept what it could parse would see LOST and then write the file back without the rest.
    const juce::String broken ("<PADTEMPLATES><TEMPLATE name=\"LOST\" t0=\"cutoff\"/><TEMPLATE name=");
    ASSERT_TRUE (rig.templateFile().replaceWithText (broken));

    // The menu shows no YOURS section for it; deleting and saving leave it byte for byte.
    const auto shown = std::vector<PadTemplate> { userTemplate ("LOST") };
    Panel::templateMenuResult (alive, shown, Ids::deleteFirst);
    Panel::saveTemplateAs (alive, 1, "NEW");
    EXPECT_EQ (rig.templateFile().loadFileAsString(), broken);
    ASSERT_EQ (rig.statuses.size(), 2);
    EXPECT_EQ (rig.statuses[0], unreadable);
    EXPECT_EQ (rig.statuses[1], unreadable);
    EXPECT_EQ (rig.property ("template").toString(), "THE MELT"); // the pad names no template that was not saved

    // A file the system will not let us write.
    rig.templateFile().deleteFile();
    // A folder of the same name makes the write fail without relying on file permissions, which
    // may not hold for the account that runs the tests.
    rig.templateFile().createDirectory(); // a folder where the file should be
    rig.statuses.clear();
    Panel::saveTemplateAs (alive, 1, "NEW");
    ASSERT_EQ (rig.statuses.size(), 1);
    EXPECT_FALSE (rig.statuses[0].contains ("SAVED")) << rig.statuses[0];
    // The beginning of the message is fixed but not the rest, so either a read or a write failure
    // may be reported, as long as nothing claims to be saved.
    EXPECT_TRUE (rig.statuses[0].startsWith ("PAD  |  THE TEMPLATE FILE")) << rig.statuses[0];
}

// Drives the real prompt through its buttons and keys, a new rig for each case, and judges the
// outcome by the template file.
TEST (PadPanelTemplates, ThePromptAsksForANameAndSavesWhatItHolds)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::AlertWindow&)> answer;
        bool closePanelFirst;
        bool saves;
    };
    // The two key cases take the window as a Component and call its public keyPressed; the call is
    // virtual, so the prompt's own key handling still answers.
    const Case cases[] = {
        { "SAVE as it opens", [] (juce::AlertWindow& w) { w.triggerButtonClick ("SAVE"); }, false, true },
        { "Return", [] (juce::Component& w) { w.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, false, true },
        { "CANCEL", [] (juce::AlertWindow& w) { w.triggerButtonClick ("CANCEL"); }, false, false },
        { "Escape", [] (juce::Component& w) { w.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, false, false },
        { "SAVE after the panel closed", [] (juce::AlertWindow& w) { w.triggerButtonClick ("SAVE"); }, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ignoreXErrors();
        PanelRig rig;
        rig.panel->askTemplateName();
        // Index 0 is the modal component in front. The cast gives null if no prompt opened or
        // something else is modal, and the assertion below then ends the test.
        auto* prompt = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        ASSERT_NE (prompt, nullptr);
        EXPECT_EQ (prompt->getName(), "SAVE THE PAD");
        EXPECT_EQ (prompt->getDescription(), "SAVE THE PAD. A name for this pad template");
        EXPECT_EQ (prompt->getTextEditorContents ("name"), "MY PAD");
        juce::StringArray buttons;
        for (auto* child : prompt->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
                buttons.add (b->getButtonText());
        EXPECT_EQ (buttons, juce::StringArray ({ "SAVE", "CANCEL" }));

        // Watches the prompt without owning it. Once messages are pumped the raw pointer may
        // dangle, so only this one is looked at afterwards.
        const juce::Component::SafePointer<juce::Component> window (prompt);
        if (c.closePanelFirst)
            rig.panel.reset();
        c.answer (*prompt);
        // The answer is handled from the message loop, so the file and the window are checked
        // after it has run.
        pumpMessages (60);
        EXPECT_EQ (window, nullptr); // it deletes itself
        const auto list = readUserPadTemplates (*rig.engine);
        EXPECT_EQ (list.size(), c.saves ? 1u : 0u);
        if (c.saves)
        {
            EXPECT_EQ (list[0].name, "MY PAD");
        }
    }
}
