// The menu of a pad target key: what its axis (AXES) or corner (CORNERS) moves, chosen from the
// pad's target parameters grouped by section, or NOTHING; in AXES mode also MIDI learn for the
// axis. A choice is written into "PAD" and clears the name of the template last applied.

#include "pad/ui/PadPanel.h"

#include "pad/PadState.h"

#include <algorithm>

namespace vyra::pad
{

namespace
{
constexpr const char* axisNames[4] { "X", "Y", "Z", "W" };
constexpr const char* cornerNames[4] { "W", "X", "Y", "Z" };
constexpr const char* axisHints[4] { " (left / right)", " (down / up)", " (scroll, Alt-drag)", " (Shift+scroll, Shift-drag)" };
} // namespace

juce::PopupMenu Panel::buildTargetMenu (int index) const
{
    const int i = std::clamp (index, 0, 3);
    const bool corners = readPadCorners (engine.apvts);

    juce::PopupMenu menu;
    if (corners)
    {
        menu.addSectionHeader (juce::String ("CORNER ") + cornerNames[i]);
    }
    else
    {
        menu.addSectionHeader (juce::String (axisNames[i]) + axisHints[i]);
        menu.addItem (midiLearnId, juce::String ("MIDI LEARN ") + axisNames[i] + "  -  right-click the pad for all four");
    }

    const int current = engine.readActiveTarget (i);
    menu.addItem (nothingId, "NOTHING", true, current < 0);
    menu.addSeparator();

    // Sections in the order they first turn up, each with its items in list order.
    const auto& targets = engine.setup.targetParams;
    juce::StringArray sections;
    std::vector<juce::PopupMenu> submenus;
    for (size_t p = 0; p < targets.size(); ++p)
    {
        const auto section = engine.setup.sectionName ? engine.setup.sectionName ((int) p) : juce::String();
        int s = sections.indexOf (section);
        if (s < 0)
        {
            s = sections.size();
            sections.add (section);
            submenus.emplace_back();
        }
        submenus[(size_t) s].addItem ((int) p + 1, targetNames[p], true, (int) p == current);
    }

    if (sections.size() == 1 && sections[0].isEmpty())
    {
        for (juce::PopupMenu::MenuItemIterator items (submenus.front()); items.next();)
            menu.addItem (items.getItem());
    }
    else
    {
        for (int s = 0; s < sections.size(); ++s)
            menu.addSubMenu (sections[s].isEmpty() ? juce::String ("OTHER") : sections[s], submenus[(size_t) s]);
    }
    return menu;
}

void Panel::showTargetMenu (int index)
{
    const int i = std::clamp (index, 0, 3);
    buildTargetMenu (i).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&targetKeys[(size_t) i]),
                                       [safe = juce::Component::SafePointer<Panel> (this), i] (int id) {
                                           targetMenuResult (safe, i, id);
                                       });
}

void Panel::targetMenuResult (juce::Component::SafePointer<Panel> panel, int index, int id)
{
    if (panel == nullptr || id <= 0)
        return;

    auto& self = *panel;
    const int i = std::clamp (index, 0, 3);
    if (id == midiLearnId)
    {
        if (self.midiMenu)
            self.midiMenu ({ i }, juce::String ("PAD ") + axisNames[i], &self.targetKeys[(size_t) i]);
        return;
    }

    auto& engine = self.engine;
    const auto& targets = engine.setup.targetParams;
    const int p = id == nothingId ? -1 : id - 1;
    const bool known = p >= 0 && p < (int) targets.size() && targets[(size_t) p] != nullptr;

    engine.endTargetGesture();
    // The mode as it is now: the menu may have been open while it changed.
    const bool corners = readPadCorners (engine.apvts);
    engine.setPadProperty ((corners ? "c" : "t") + juce::String (i), known ? targets[(size_t) p]->paramID : juce::String());
    engine.setPadProperty (padIds::templateName.toString(), juce::String());
    self.refreshPadPanel();
}

} // namespace vyra::pad
