#pragma once
// The editor's keyboard shortcuts as a table: which action a key press asks for. The editor's
// keyPressed carries the action out. Message thread (pure).

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyra::corvessa::editor
{

enum class KeyAction : int
{
    none,   // not ours: left to the framework
    escape, // the Escape chain
    undo,
    redo,
    page,     // selectPage with KeyMatch::page
    swapFloor // a layer page's front and floor swap
};

struct KeyMatch
{
    KeyAction action = KeyAction::none;
    int page = -1;
};

/** Matches Escape, Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y, Ctrl+0..4 and Tab (on a layer page only).
    Letters match in either case; the modifiers among Shift, Ctrl and Alt must be exactly the
    ones named. */
KeyMatch matchEditorKey (const juce::KeyPress& key, bool layerPageShown);

} // namespace vyra::corvessa::editor
