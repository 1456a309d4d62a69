// The texts the player reads name the keys of this platform: no tooltip, key text, label, box
// item, hint or menu of the editor names the Command or Option key, which a Linux keyboard
// does not have (Ctrl and Alt do what those texts meant).

#include "EditorTestSupport.h"

#include "pad/ui/PadPanel.h"
#include "ui/views/talven/CorvessaView.h"

#include <regex>

using namespace vyra;
using namespace vyra::test;

namespace
{
bool namesAMacKey (const juce::String& text)
{
    static const std::regex macKey (R"((^|[^A-Za-z])(cmd|command|opt|option)([^A-Za-z]|$))", std::regex::icase);
    return std::regex_search (text.toStdString(), macKey) || text.containsChar (0x2318) || text.containsChar (0x2325);
}

/** Every tooltip and text of `c` and of its children, to any depth. */
void collectTexts (juce::Component& c, juce::StringArray& texts)
{
    if (auto* tip = dynamic_cast<juce::TooltipClient*> (&c))
        texts.add (tip->getTooltip());
    if (auto* button = dynamic_cast<juce::Button*> (&c))
        texts.add (button->getButtonText());
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        texts.add (label->getText());
    if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
        for (int i = 0; i < box->getNumItems(); ++i)
            texts.add (box->getItemText (i));
    for (auto* child : c.getChildren())
        collectTexts (*child, texts);
}

void collectMenu (const juce::PopupMenu& menu, juce::StringArray& texts)
{
    for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
        texts.add (item.getItem().text);
}
} // namespace

TEST_F (EditorTest, NoTextNamesTheCommandOrOptionKey)
{
    for (const char* mac : { "UNDO (cmd-Z)", "REDO (cmd-shift-Z)", "Click: its page. cmd-0", "OPTION-CLICK: 0", "OPTION-DRAG Z",
                             "Z (scroll, Option-drag)", "Command+Z", "\xe2\x8c\x98Z" })
        EXPECT_TRUE (namesAMacKey (juce::String (juce::CharPointer_UTF8 (mac)))) << mac;
    for (const char* ours : { "UNDO (Ctrl+Z)", "REDO (Ctrl+Shift+Z)", "Click: its page. Ctrl+0", "ALT-CLICK: 0", "ALT-DRAG Z",
                              "Z (scroll, Alt-drag)", "OPTIMAL", "ADOPT" })
        EXPECT_FALSE (namesAMacKey (ours)) << ours;

    auto& e = open();
    juce::StringArray texts;
    collectTexts (e, texts);

    // Each panel while it is open, and the pad's target menus.
    e.toggleVyraPad();
    ASSERT_NE (e.padOpener->getPanel(), nullptr);
    collectTexts (e, texts);
    for (int axis = 0; axis < 4; ++axis)
        collectMenu (e.padOpener->getPanel()->buildTargetMenu (axis), texts);
    e.toggleVyraPad();
    for (auto toggle : { &VyraCorvessaEditor::toggleRandomDock, &VyraCorvessaEditor::toggleResetPanel, &VyraCorvessaEditor::toggleHistory })
    {
        (e.*toggle)();
        collectTexts (e, texts);
        (e.*toggle)();
    }

    // The hints that are painted, not held by a component, and the view menu.
    for (int part = 0; part < 8; ++part)
        for (int lane = 0; lane < 4; ++lane)
            texts.add (corvessa::ui::CorvessaView::partHint (part, lane));
    texts.add (pad::Panel::hintLine ({}));
    for (const auto& item : corvessa::editor::viewMenuItems (corvessa::ACERO, e.getWidth()))
        texts.add (item.text);

    juce::StringArray macTexts;
    for (const auto& text : texts)
        if (namesAMacKey (text))
            macTexts.addIfNotAlreadyThere (text);
    EXPECT_TRUE (macTexts.isEmpty()) << macTexts.joinIntoString ("\n");
    // The walk reached the editor's controls, the keys' tooltips and the page tabs among them.
    EXPECT_GT (texts.size(), 500);
    EXPECT_TRUE (texts.contains ("UNDO (Ctrl+Z)"));
    EXPECT_TRUE (texts.contains ("SUR: the south wind. Click: its page. Ctrl+2"));
}
