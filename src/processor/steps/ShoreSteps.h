#pragma once
// The undoable changes of the shores and the RESET dock's operation: a new set of shores from
// the shore menu as one named step, and putting chosen groups of parameters, the rack and the
// shores back to their starting state as one "RESET" step that names only what it reset.
// The processor holds one and delegates to it.
//
// Message thread only; the shores reach the audio thread through setShores' hand-over, the
// rack through setRack's compiled program.

#include "processor/audio/Crossing.h"

#include <juce_core/juce_core.h>

class VyraCorvessaProcessor;

namespace vyra
{

class ShoreSteps
{
public:
    explicit ShoreSteps (VyraCorvessaProcessor& owner) noexcept : processor (owner) {}

    /** Installs `given` as one undo step labelled `label`. */
    void changeShores (const ShoreSlots& given, const juce::String& label);

    /** Puts the named groups back to their start as one undo step labelled "RESET  " and the
        names of the groups that changed something. `page` is the editor's page (-1 THE
        TALVEN's, 0..3 a wind's; clamped to -1..3): "RACK" and "MORPH" reach only that wind
        from a wind's page. Returns those names, in the given order; empty (and no step made)
        when nothing was reset. Names that match no group, the empty name and repeats are
        left out. */
    juce::StringArray applyReset (const juce::StringArray& groups, int page);

private:
    VyraCorvessaProcessor& processor;
};

} // namespace vyra
