#pragma once

// The parameters a host sees: one framework parameter per row of the parameter
// table, in index order, then the four axes of the XYZW pad (619 in all).
// Message thread: called once per processor, while it is being constructed.

#include <juce_audio_processors/juce_audio_processors.h>

namespace vyra
{

/** The version hint every host parameter's id carries. */
inline constexpr int hostParameterVersion = 1;

/** The ids of the pad axes X, Y, Z, W, which follow the 615 table parameters. */
inline constexpr const char* padAxisIds[] { "padX", "padY", "padZ", "padW" };

/** The 619 host parameters in order: rows 0..614 of the parameter table as
    float, integer, boolean or choice parameters by their kind (floats with the
    table's own ranges and value texts), then "padX", "padY", "padZ", "padW". */
juce::AudioProcessorValueTreeState::ParameterLayout createHostParameterLayout();

} // namespace vyra
