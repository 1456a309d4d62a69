#pragma once
// User preset files (this instrument's ".corvessa" files and the sibling product's): reading
// their parameter values and rack for the preset menu and the shore menu, and writing one for
// SAVE. Message thread (they read and write files).

#include "params/ParamIndex.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <optional>

namespace vyra
{

using PresetValues = std::array<float, pidx::numParams>;

/** The 615 plain values a preset file holds, or nothing when the file does not parse (or
    nests too deep, or is cut off inside its root), its root is neither "VYRA_CORVESSA" nor
    "VYRA_TESSARIN", or it holds neither a usable value nor a "RACK" (holdsSomethingToLoad). Parameters the
    file does not name keep their defaults; in the sibling product's files THE TALVEN is off.
    A child's "value" is taken unclamped (the parameter's range clamps it when it is applied),
    but one that is no finite number is ignored, so the parameter keeps its default. */
std::optional<PresetValues> readPresetValues (const juce::File& file);

/** What a preset load takes from a file: its values (as readPresetValues gives them) and its
    "RACK" child (invalid when the file has none). */
struct PresetFileContents
{
    PresetValues values {};
    juce::ValueTree rack;
};

/** The values and rack tree of a preset file, read in one pass, or nothing when
    readPresetValues would give nothing. */
std::optional<PresetFileContents> readPresetFile (const juce::File& file);

/** Writes a state tree as a user preset's XML text (the framework's default text format: the
    declaration, lines wrapped at 60 and ended by "\r\n"), replacing any file there only once
    the whole text is written. False when the folder or the file could not be written; an
    existing file is then left as it was. */
bool writePresetFile (const juce::ValueTree& state, const juce::File& file);

} // namespace vyra
