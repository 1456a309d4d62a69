#pragma once
// A control that a right click never acts on: the editor's own right-click handling (MIDI
// learn and module menus, through the mouse listener it puts on all its children) is then the
// only effect of a right click. Message thread.

#include "ui/views/look/NoRightClick.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vyra::corvessa::ui
{

/** Wraps a slider, a text button or an icon key; right-button presses, drags and releases are
    dropped, everything else reaches the base control unchanged. */
template <typename Base>
class Learnable : public NoRightClick<Base>
{
public:
    using NoRightClick<Base>::NoRightClick;

    /** Called on a left press before the base control acts on it. A slider that jumps to the
        click moves in its own mouseDown, before the editor's listener hears of the press: this is
        where the editor opens the press's undo step for such a control. */
    std::function<void()> onPressStarts;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isRightButtonDown())
            return;
        if (onPressStarts)
            onPressStarts();
        NoRightClick<Base>::mouseDown (e);
    }
};

} // namespace vyra::corvessa::ui
