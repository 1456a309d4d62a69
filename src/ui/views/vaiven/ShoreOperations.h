#pragma once
// What the VAIVÉN strip's shore menu needs of the processor: the undoable shore change and the
// reading of a user preset file's values, reached through one small record so the strip names
// the processor's operations in one place (and a test can watch the calls). Also the one rule
// that turns a preset file's values into a shore's: what a file gives is outside input.
// Message thread.

#include "params/ParamIndex.h"
#include "processor/audio/Crossing.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <optional>

class VyraCorvessaProcessor;

namespace vyra::corvessa::ui
{

using ShoreValues = std::array<float, pidx::numParams>;

struct ShoreOperations
{
    /** Installs the eight given shores as one undo step named after `label`. */
    std::function<void (const ShoreSlots& shores, const juce::String& label)> changeShores;

    /** The 615 plain values a user preset file holds, or nothing when it is no preset. */
    std::function<std::optional<ShoreValues> (const juce::File& file)> readPresetValues;
};

/** The processor's own shore operations. (A strip given empty operations changes nothing and
    says so.) */
ShoreOperations processorShoreOperations (VyraCorvessaProcessor& processor);

/** A preset file's values made fit for a shore: a value that is no finite number is refused
    (the parameter keeps its default) and every other value is clamped to its parameter's
    range, so nothing outside a row's range reaches the crossing or the saved song. */
ShoreValues shoreValuesFromPreset (const ShoreValues& values);

} // namespace vyra::corvessa::ui
