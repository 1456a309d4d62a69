#include "ui/editor/ScreenWatch.h"

namespace vyra::corvessa::editor
{

ScreenWatch::ScreenWatch (juce::Component& e, std::function<void()> firstShown)
    : juce::ComponentMovementWatcher (&e), editor (e), onFirstShown (std::move (firstShown))
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

ScreenWatch::~ScreenWatch() { juce::Desktop::getInstance().removeFocusChangeListener (this); }

void ScreenWatch::check()
{
    if (! editor.isShowing() || editor.getPeer() == nullptr)
        return;
    if (! shown)
    {
        shown = true;
        if (onFirstShown != nullptr)
            onFirstShown();
    }
    if (! editor.hasKeyboardFocus (true))
        editor.grabKeyboardFocus();
}

void ScreenWatch::globalFocusChanged (juce::Component* focused)
{
    // Only a window (or a wrapper) around the editor is taken back from: a box or a panel
    // inside keeps its focus, and so does any other window.
    if (focused != nullptr && focused != &editor && focused->isParentOf (&editor) && editor.isShowing())
        editor.grabKeyboardFocus();
}

} // namespace vyra::corvessa::editor
