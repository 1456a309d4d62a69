/*
 * Replaces the set of shores and resets chosen groups of settings to their defaults, each as one
 * undo step. A reset first works on copies of the values and the rack while collecting the names
 * of groups that really change. Only then does it open the step, apply the values, install the
 * rack and, if needed, clear the shores. The shores go through an undoable action that installs
 * them itself, whereas the rack is set first and recorded afterwards.
 */
#include "processor/steps/ShoreSteps.h"

#include "params/ParamTable.h"
#include "params/ValueText.h"
#include "processor/steps/ParamSetting.h"
#include "processor/steps/HistoryStepName.h"
#include "processor/VyraCorvessaProcessor.h"
#include "rackmodel/StartingPatch.h"

#include <cmath>

namespace vyra
{

namespace
{
/** A set of shores to install on every perform, and the set to put back on undo. */
class ShoresSwap final : public juce::UndoableAction
{
public:
    ShoresSwap (VyraCorvessaProcessor& p, ShoreSlots before, ShoreSlots after)
        : processor (p), oldShores (std::move (before)), newShores (std::move (after)) {}

    bool perform() override
    {
        // Runs on the first perform too, so callers must not install the shores themselves.
        processor.setShores (newShores);
        processor.stateEdited();
        return true;
    }

    bool undo() override
    {
        processor.setShores (oldShores);
        processor.stateEdited();
        return true;
    }

private:
    VyraCorvessaProcessor& processor;
    const ShoreSlots oldShores, newShores;
};
} // namespace

void ShoreSteps::changeShores (const ShoreSlots& given, const juce::String& label)
{
    // There is no equality check here: a step is opened even when the given shores match the
    // present ones.
    openHistoryStep (processor.parameterState, processor.undoManager, label);
    processor.undoManager.perform (new ShoresSwap (processor, processor.shores, given));
}

juce::StringArray ShoreSteps::applyReset (const juce::StringArray& groups, int page)
{
    using tessarin::Rack;
    // Page -1 means every wind; a page of 7 becomes 3, the last wind.
    page = juce::jlimit (-1, tessarin::numWinds - 1, page);

    const auto current = processor.presetSteps.currentValues();
    std::array<float, pidx::numParams> defaults {};
    copyParamDefaults (defaults.data());

    const auto& rack = processor.rack;
    const auto startingPatch = tessarin::makeDefaultPatch();
    const auto onPage = [page] (int wind) { return page < 0 || wind == page; };
    const auto reachesWind = [&] (const tessarin::MorphLink& link) { return onPage (link.wind); };

    // Both start from the present state, so whatever no group touches is written back unchanged.
    auto newValues = current;
    auto newRack = rack;
    bool shoresReset = false;
    juce::StringArray names;

    for (const auto& group : groups)
    {
        // A repeated group that already counted as a change is skipped, so its name appears once.
        if (group.isEmpty() || names.contains (group))
            continue;

        bool changes = false;

        // The parameters of the group (HOLD is never reset).
        for (int i = 0; i < pidx::numParams; ++i)
            if (i != pidx::hold && paramGroupName (i) == group)
            {
                // wouldMove ignores float round-trip differences, so a parameter already at its
                // default does not get the group named.
                changes = changes || processor.presetSteps.wouldMove (i, defaults[(size_t) i]);
                newValues[(size_t) i] = defaults[(size_t) i];
            }

        if (group == "LAYERS")
        {
            // Every wind whatever the page, and the whole rack.
            for (int i = pidx::talvenOn; i < pidx::numParams; ++i)
            {
                changes = changes || processor.presetSteps.wouldMove (i, defaults[(size_t) i]);
                newValues[(size_t) i] = defaults[(size_t) i];
            }
            const auto starting = tessarin::resetWindPatches();
            changes = changes || rack != starting;
            newRack = starting;
        }
        else if (group == "RACK" || group == "MORPH")
        {
            for (int w = 0; w < tessarin::numWinds; ++w)
                if (onPage (w) && group == "RACK")
                {
                    // Compared with the untouched rack, not newRack, so an earlier group in the
                    // list cannot hide a later one's change.
                    changes = changes || rack.patches[(size_t) w] != startingPatch;
                    newRack.patches[(size_t) w] = startingPatch;
                }

            changes = changes || std::any_of (rack.morphLinks.begin(), rack.morphLinks.end(), reachesWind);
            // RACK drops the links of the winds on the page as well as their patches; MORPH drops
            // only the links.
            std::erase_if (newRack.morphLinks, reachesWind);
        }
        else if (group == "SHORES")
        {
            changes = std::any_of (processor.shores.begin(), processor.shores.end(), [] (const auto& s) { return s.has_value(); });
            shoresReset = shoresReset || changes;
        }

        if (changes)
            names.add (group);
    }

    // Only what changes something is named, and nothing at all makes no step: an UNDO must
    // never take back an edit the reset did not make.
    if (names.isEmpty())
        return names;

    // A real copy is needed: rack refers to the processor's own rack, which setRack is about to
    // replace.
    const auto oldRack = rack;
    // The step is named even when only the rack or the shores change.
    processor.presetSteps.beginValuesStep (newValues, makeHistoryStepName ("RESET  " + names.joinIntoString (" ")));
    processor.setRack (newRack);
    processor.presetSteps.addRackStep (oldRack, processor.rack);

    // Joins the transaction beginValuesStep opened, so one undo brings back values, rack and
    // shores together.
    if (shoresReset)
        processor.undoManager.perform (new ShoresSwap (processor, processor.shores, {}));

    return names;
}

} // namespace vyra
