#include "processor/rolls/RollSteps.h"

#include "processor/VyraCorvessaProcessor.h"
#include "processor/rolls/RackRoll.h"
#include "processor/rolls/RandomiseTalven.h"
#include "processor/steps/HistoryStepName.h"

namespace vyra::rolls
{

namespace
{
const char* const windNames[pidx::numWinds] = { "NORTE", "SUR", "ORIENTE", "PONIENTE" };
} // namespace

WindRowValues windRowsFromValues (const std::array<float, pidx::numParams>& values)
{
    WindRowValues rows {};
    for (int row = 0; row < numWindParamRows; ++row)
        rows[(size_t) row] = values[(size_t) windRowParamIndex (row)];
    return rows;
}

RollOutcome rollState (const VyraCorvessaProcessor& processor)
{
    return { {}, processor.roll.keptValues.has_value(), processor.roll.keptShowing };
}

RollOutcome rollRandom (VyraCorvessaProcessor& processor, const juce::StringArray& names, float amount, int page)
{
    auto& memory = processor.roll;
    auto values = processor.presetSteps.currentValues();

    // A series of rolls keeps the sound from before its first roll; a roll made while that
    // sound shows starts a new series from it.
    if (! memory.keptValues.has_value() || memory.keptShowing)
    {
        memory.keptValues = values;
        memory.keptHeld = processor.held;
        memory.keptRack = processor.rack;
    }

    // One generator, drawn in a fixed order: THE TALVEN, the winds, the floor's knobs.
    randomiseTalven (values, names, amount, memory.generator);

    auto newRack = processor.rack;
    const bool winds = names.contains ("WINDS");
    const bool rack = names.contains ("RACK");

    if (winds || rack)
    {
        auto rows = windRowsFromValues (values);

        if (winds)
            randomiseWind (rows, windRollGroups(), amount, memory.generator, page);
        if (rack)
            rollRackKnobs (newRack, rows, page, amount, memory.generator);

        // Only the winds' own rows go back; the shared rows (HOLD, TEMPO, the effects, OUT,
        // VAIVÉN) are never rolled from here.
        for (int row = 0; row < numWindTableRowsInMain; ++row)
            values[(size_t) (pidx::firstWindRow + row)] = rows[(size_t) row];
    }

    // A roll that changes only the rack is still a named step; one that changes nothing opens
    // none, so no later change is filed under its name.
    if (processor.presetSteps.differsFromValues (values) || newRack != processor.rack)
    {
        const auto oldRack = processor.rack;
        processor.presetSteps.beginValuesStep (values, makeHistoryStepName ("RANDOM  " + names.joinIntoString (" ")));
        processor.setRackIfChanged (newRack);
        processor.presetSteps.addRackStep (oldRack, processor.rack);
    }

    memory.rolledValues = values;
    memory.rolledHeld = processor.held;
    memory.rolledRack = processor.rack;
    memory.keptShowing = false;

    auto note = "RANDOM  " + names.joinIntoString (" ");
    if (page >= 0 && page < pidx::numWinds && (winds || rack))
        note << "  (" << windNames[page] << ")";
    note << "   (OUT, HOLD, TEMPO, VAIVEN, ON AND KEYS NEVER CHANGE; NO FM, EVER)";

    return { note, true, false };
}

RollOutcome toggleOriginal (VyraCorvessaProcessor& processor)
{
    auto& memory = processor.roll;

    if (memory.keptValues.has_value())
    {
        const auto oldHeld = processor.held;
        const auto oldRack = processor.rack;
        const bool toOriginal = ! memory.keptShowing;

        if (toOriginal)
        {
            // What shows now (a knob turned after the roll included) is what BACK TO RANDOM
            // brings back.
            memory.rolledValues = processor.presetSteps.currentValues();
            memory.rolledHeld = processor.held;
            memory.rolledRack = processor.rack;
        }

        const auto& values = toOriginal ? *memory.keptValues : memory.rolledValues;
        const auto& held = toOriginal ? memory.keptHeld : memory.rolledHeld;
        const auto& rack = toOriginal ? memory.keptRack : memory.rolledRack;

        // The sound asked for may be the one showing already (an UNDO took the last swap back,
        // or the roll changed nothing): then no step is made, since an empty one would only
        // clear what REDO can bring back.
        const bool changes = processor.presetSteps.wouldMoveAny (values) || rack != processor.rack
                             || held.name != oldHeld.name || held.program != oldHeld.program;

        if (changes)
        {
            processor.presetSteps.beginValuesStep (values, makeHistoryStepName (toOriginal ? "ORIGINAL" : "BACK TO RANDOM"));
            processor.presetSteps.setHeld (held);
            processor.setRackIfChanged (rack);

            // One step puts back the values, the rack, the preset name and the program together.
            processor.presetSteps.addRackStep (oldRack, processor.rack);
            processor.presetSteps.addHeldStep (oldHeld);
        }
        memory.keptShowing = toOriginal;
    }

    auto outcome = rollState (processor);
    outcome.note = outcome.showingOriginal ? "ORIGINAL: WHAT YOU HAD BEFORE YOU ROLLED" : "BACK TO THE ROLL";
    return outcome;
}

juce::String resetTicked (VyraCorvessaProcessor& processor, const juce::StringArray& names, int page)
{
    if (names.isEmpty())
        return "NOTHING TICKED";

    const auto reset = processor.applyReset (names, page);

    if (reset.isEmpty())
        return "NOTHING TO RESET";

    return "RESET  " + reset.joinIntoString (" ") + "  (UNDO takes it back)";
}

} // namespace vyra::rolls
