#pragma once
// How the editor's tools show their pop-up menus: asynchronously, hanging from the key or control
// they belong to, the chosen id (0 when dismissed) going to a result handler. Every tool goes
// through one replaceable function, so a test can take the menu and answer it itself: a real
// pop-up window needs a window manager that test machines lack. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vyra::corvessa::ui
{

/** Shows `menu` beside `anchor` (at the mouse when there is none) and hands the chosen id to
    `result` once, later. */
using MenuShower = std::function<void (juce::PopupMenu menu, juce::Component* anchor, std::function<void (int)> result)>;

/** The function the tools show their menus through; by default the framework's asynchronous
    pop-up. */
MenuShower& toolMenuShower();

/** Shows a tool's menu through toolMenuShower. The result is dropped when `anchor` was given
    and is gone by the time the menu closes (its editor closed meanwhile). */
void showToolMenu (juce::PopupMenu menu, juce::Component* anchor, std::function<void (int)> result);

} // namespace vyra::corvessa::ui
