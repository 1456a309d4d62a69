#pragma once
// Reading the parameter values out of a user preset file (this instrument's ".corvessa" files
// and the sibling product's), for the preset menu and the shore menu. Message thread (it reads
// a file).

#include "params/ParamIndex.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace vyra
{

using PresetValues = std::array<float, pidx::kNumParams>;

/** The 615 plain values a preset file holds, or nothing when the file does not parse (or
    nests too deep) or its root is neither "VYRA_CORVESSA" nor "VYRA_TESSARIN". Parameters the
    file does not name keep their defaults; in the sibling product's files THE TALVEN is off.
    A child's "value" is taken unclamped (the parameter's range clamps it when it is applied),
    but one that is no finite number is ignored, so the parameter keeps its default. */
std::optional<PresetValues> readPresetValues (const juce::File& file);

} // namespace vyra
