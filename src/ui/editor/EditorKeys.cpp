/*
 * Turns a key press into an action and, for page changes, a page number, by testing exact modifier
 * combinations one after another; it keeps no state and leaves carrying out the action to the
 * caller.
 */
#include "ui/editor/EditorKeys.h"

namespace vyra::corvessa::editor
{

KeyMatch matchEditorKey (const juce::KeyPress& key, bool layerPageShown)
{
    const auto mods = key.getModifiers();
    const bool shift = mods.isShiftDown(), ctrl = mods.isCtrlDown(), alt = mods.isAltDown();
    const bool plain = ! shift && ! ctrl && ! alt;
    const bool ctrlOnly = ctrl && ! shift && ! alt;
    const int code = key.getKeyCode();
    const auto letter = (int) juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code);

    if (code == juce::KeyPress::escapeKey && plain)
        return { KeyAction::escape };
    if (letter == 'Z' && ctrlOnly)
        return { KeyAction::undo };
    if (letter == 'Z' && ctrl && shift && ! alt)
        return { KeyAction::redo };
    if (letter == 'Y' && ctrlOnly)
        return { KeyAction::redo };
    // The digit less one is the page: Ctrl+0 gives -1, Ctrl+1 gives 0 and Ctrl+4 gives 3.
    if (code >= '0' && code <= '4' && ctrlOnly)
        return { KeyAction::page, code - '0' - 1 };
    if (code == juce::KeyPress::tabKey && plain && layerPageShown)
        return { KeyAction::swapFloor };
    return {};
}

} // namespace vyra::corvessa::editor
