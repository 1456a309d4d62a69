#pragma once
// What the RANDOM and RESET docks do to the sound, as the processor's undo steps: a roll of the
// ticked groups (THE TALVEN's, then the winds', then the knobs of the modules added on the
// floor, all from the processor's one generator) applied as one step named "RANDOM  " and the
// groups; the ORIGINAL key's swap between the sound from before the rolls and the last roll,
// each swap one step that also puts back the preset name and program; and the RESET dock's
// action. Each returns what its dock shows; the docks themselves know nothing of the sound.
//
// Message thread only.

#include "params/ParamIndex.h"
#include "processor/rolls/RandomiseWind.h"

#include <juce_core/juce_core.h>

#include <array>

class VyraCorvessaProcessor;

namespace vyra::rolls
{

/** What the RANDOM dock shows after a roll or a swap: its note line and its ORIGINAL key's
    state (whether a roll is kept, and whether the ORIGINAL is the sound showing). */
struct RollOutcome
{
    juce::String note;
    bool hasRoll = false;
    bool showingOriginal = false;
};

/** Rolls the ticked groups `names` (chip order) by `amount` (0..1) as one undo step. `page` is
    the editor's page: WINDS and RACK reach wind `page` (0..3), or from THE TALVEN's page (-1)
    every wind that is on. The first roll of a series (or a roll while the ORIGINAL shows) keeps
    the sound it starts from as the ORIGINAL. A roll that changes nothing leaves no step. */
RollOutcome rollRandom (VyraCorvessaProcessor& processor, const juce::StringArray& names, float amount, int page);

/** The ORIGINAL key: calls up the kept ORIGINAL (keeping what shows now, a knob turned after
    the roll included, for BACK TO RANDOM), or brings the last roll back, as one undo step with
    the preset name and program. Without a kept ORIGINAL it changes nothing. */
RollOutcome toggleOriginal (VyraCorvessaProcessor& processor);

/** Whether the processor keeps an ORIGINAL, and whether it is the sound showing. */
RollOutcome rollState (const VyraCorvessaProcessor& processor);

/** The RESET dock's action: puts the ticked groups back from editor page `page` as one undo
    step (through the processor's applyReset) and returns the dock's note: "NOTHING TICKED"
    without a tick, "NOTHING TO RESET" when nothing was reset (no step was made), else
    "RESET  " and the groups that were reset, then "  (UNDO takes it back)". */
juce::String resetTicked (VyraCorvessaProcessor& processor, const juce::StringArray& names, int page);

/** The winds' table's 227 rows read from 615 plain parameter values (each row takes the value
    of the parameter it stands for). */
WindRowValues windRowsFromValues (const std::array<float, pidx::numParams>& values);

} // namespace vyra::rolls
