#pragma once
// The four LFO scopes of THE TALVEN page's LFO section: built with the processor, plugged into
// the editor's scope slots (which place them and show them with the page), and fed one value a
// tick from what the processor publishes of each LFO. Message thread only.

#include "ui/views/vaiven/LfoScope.h"

#include <array>

class VyraCorvessaEditor;
class VyraCorvessaProcessor;

namespace vyra::corvessa::editor
{

class LfoScopes
{
public:
    LfoScopes (VyraCorvessaEditor& editor, VyraCorvessaProcessor& processor);

    /** Plugs the scopes into the editor and hooks their feeding into its tick. Called once,
        while the editor is built. */
    void build();

    /** The tick's part: each scope takes its LFO's published value and repaints. */
    void feed();

    VyraCorvessaEditor& editor;
    std::array<vyra::corvessa::ui::LfoScope, 4> scopes;
};

} // namespace vyra::corvessa::editor
