/*
 * Hands four LFO scopes to the editor's view slots and feeds them from its frame callback.
 */
#include "ui/editor/LfoScopes.h"

#include "ui/editor/VyraCorvessaEditor.h"

namespace vyra::corvessa::editor
{

LfoScopes::LfoScopes (VyraCorvessaEditor& e, VyraCorvessaProcessor& p)
    : editor (e), scopes { { { p, 0 }, { p, 1 }, { p, 2 }, { p, 3 } } }
{
}

void LfoScopes::build()
{
    for (int k = 0; k < 4; ++k)
        editor.plugView ((VyraCorvessaEditor::ViewSlot) ((int) VyraCorvessaEditor::ViewSlot::lfoScope1 + k), scopes[(size_t) k]);

    // Wraps the callback already set, so earlier work still runs first. A second build() would
    // feed the scopes twice each time.
    editor.pages.lfoFrame = [this, before = editor.pages.lfoFrame] {
        if (before)
            before();
        feed();
    };
}

void LfoScopes::feed()
{
    for (auto& scope : scopes)
        scope.pushPublishedValue();
}

} // namespace vyra::corvessa::editor
