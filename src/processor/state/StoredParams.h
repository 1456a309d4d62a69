#pragma once
// Making the "PARAM" children of a stored state safe to hand to the parameter state: a state
// comes from files and hosts that may hold anything, and the framework would take a stored
// "nan" or "inf" as the parameter's value (and convert a huge number to float unchecked); and
// leaving every parameter where a host reads the restored value.
// Message thread (a restore).

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <initializer_list>

namespace vyra
{

/** Prepares the copy of a stored state tree that is about to become `state`'s tree. For every
    host parameter: of the children naming it by "id" only the last is kept, as the framework
    would read it; its value becomes the parameter's default when it is missing or not a finite
    number, and is clamped to the parameter's range when it lies outside. A table parameter
    (index below 615) without a child gets one holding its default; a pad axis without one
    keeps its value. Children naming no parameter are left alone. */
void tidyStoredParameters (juce::ValueTree& stored, juce::AudioProcessorValueTreeState& state);

/** Called once `state` has taken a restored tree: moves every parameter whose 0..1 position is
    not the one of the value `state` now holds for it to that position. The state leaves alone a
    parameter that already holds the stored value, and a switch keeps the 0..1 a host last sent
    (0.4 means off), so without this a host would read 0.4 back after restoring an "off". Only
    the positions move: the values, the sound and the undo history stay as they are. */
void settleHostPositions (juce::AudioProcessorValueTreeState& state, const juce::Array<juce::AudioProcessorParameter*>& parameters);

/** True when a stored state or preset holds something to load: a child naming one of the 615
    table parameters by "id" with a "value" written as a finite number, or a child of one of the
    types in `parts` (the other parts the caller reads, such as "RACK"). A tree without either
    (only its root, a root cut off inside its opening tag, values that are all nonsense) would
    only replace the whole sound by the defaults, so callers refuse it instead. */
bool holdsSomethingToLoad (const juce::ValueTree& stored, std::initializer_list<const char*> parts);

/** Writes each "PARAM" child's value of a state about to be saved as the value the parameter
    will hold once that state is restored. A float parameter keeps its plain value and is set
    through its 0..1 form, and that round trip is not exact in floats; the value stored is one
    the round trip keeps (found by repeating it), so a restored state saves to the same bytes.
    A value that is not a number (a host may set one) is stored as `usableValueOf` (id) gives
    it: the value the audio keeps playing. */
void settleStoredValues (juce::ValueTree& saved, juce::AudioProcessorValueTreeState& state,
                         const std::function<float (const juce::String& id)>& usableValueOf);

} // namespace vyra
