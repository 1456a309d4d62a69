#pragma once
// Where the instrument keeps a user's files: the user's music folder / "Ombrell" /
// "VYRA CORVESSA" holds the MIDI map, the pad templates and the "Presets" folder.
// Any thread; these only build paths and create nothing.

#include <juce_core/juce_core.h>

namespace vyra
{

/** The user's music folder / "Ombrell" / "VYRA CORVESSA" / "Presets". */
juce::File getUserPresetFolder();

} // namespace vyra
