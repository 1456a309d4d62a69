#pragma once
// Watches the editor's way onto the screen: says once when the editor first shows in a window
// (where its room can be measured), and gives the editor the keyboard focus when it shows and
// whenever the window around it takes the focus (a window takes it for itself when it opens or
// is clicked, and the editor's keys would then do nothing until a click inside). Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vyra::corvessa::editor
{

class ScreenWatch final : private juce::ComponentMovementWatcher,
                          private juce::FocusChangeListener
{
public:
    ScreenWatch (juce::Component& editor, std::function<void()> firstShown);
    ~ScreenWatch() override;

private:
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { check(); }
    void componentVisibilityChanged() override { check(); }
    void globalFocusChanged (juce::Component* focused) override;
    void check();

    juce::Component& editor;
    std::function<void()> onFirstShown;
    bool shown = false;
};

} // namespace vyra::corvessa::editor
