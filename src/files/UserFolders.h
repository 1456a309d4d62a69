#pragma once
// Where the instrument keeps a user's files: the user's music folder / "Ombrell" /
// "VYRA CORVESSA" holds the MIDI map, the pad templates and the "Presets" folder; the sibling
// product keeps its presets beside it.
// Any thread; these only build paths and create nothing.

#include <juce_core/juce_core.h>

namespace vyra
{

/** The user's music folder / "Ombrell" / "VYRA CORVESSA" / "Presets". */
juce::File getUserPresetFolder();

/** The sibling product's presets, which the preset menu offers too (only read): the user's
    music folder / "Ombrell" / "VYRA TESSARIN" / "Presets". */
juce::File getSiblingPresetFolder();

} // namespace vyra
