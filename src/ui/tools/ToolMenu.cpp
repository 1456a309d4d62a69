/*
 * Shows tool menus through one shared function object, returned by reference so that assigning to
 * it replaces the way every later menu is shown.
 */
#include "ui/tools/ToolMenu.h"

namespace vyra::corvessa::ui
{

MenuShower& toolMenuShower()
{
    static MenuShower shower = [] (juce::PopupMenu menu, juce::Component* anchor, std::function<void (int)> result) {
        auto options = juce::PopupMenu::Options();
        if (anchor != nullptr)
            options = options.withTargetComponent (anchor);
        menu.showMenuAsync (options, std::move (result));
    };
    return shower;
}

void showToolMenu (juce::PopupMenu menu, juce::Component* anchor, std::function<void (int)> result)
{
    // Kept beside the safe pointer because a null pointer alone is ambiguous when the menu closes:
    // with no anchor given the result still goes through, with a deleted anchor it is dropped.
    const bool anchored = anchor != nullptr;
    toolMenuShower() (std::move (menu), anchor,
                      [safeAnchor = juce::Component::SafePointer<juce::Component> (anchor), anchored,
                       result = std::move (result)] (int id) {
                          if (anchored && safeAnchor == nullptr)
                              return;
                          if (result != nullptr)
                              result (id);
                      });
}

} // namespace vyra::corvessa::ui
