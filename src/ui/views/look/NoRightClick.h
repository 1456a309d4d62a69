#pragma once
// A key or control that the right button never works: right-button presses, drags and releases
// are dropped before the base control sees them. A player right-clicking a key in search of a
// menu then changes nothing, since a plain button would otherwise click (and toggle) on a
// right-button release as on a left one. The editor's own right-click handling (the MIDI, module
// and variation menus, through the mouse listener it puts on all its children) still hears the
// events. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyra::corvessa::ui
{

/** Wraps a button or a slider; left and middle buttons, the keyboard and the wheel reach the base
    control unchanged. */
template <typename Base>
class NoRightClick : public Base
{
public:
    using Base::Base;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! e.mods.isRightButtonDown())
            Base::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! e.mods.isRightButtonDown())
            Base::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! e.mods.isRightButtonDown())
            Base::mouseUp (e);
    }
};

/** The text key of every key that has no right-click menu of its own. */
using PlainKey = NoRightClick<juce::TextButton>;

} // namespace vyra::corvessa::ui
