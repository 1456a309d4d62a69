#pragma once

// Texts derived from the parameter table: the value text of a float parameter
// (what the host and the editor show), the section and group names under which
// parameters are listed, picked and reset.
//
// Threads: these only read the static tables and build a new text, so any
// thread may call them (they allocate, so the audio thread should not).

#include "params/ParamTable.h"

#include <functional>
#include <vector>

namespace vyra
{

/** The value text by unit alone: "BPM", "ms", "s", "Hz", "dB"; anything else
    is a percentage when the row's maximum is at most 2, else a plain number
    with two decimals. */
juce::String formatValueWithUnit (const juce::String& unit, float maximum, float value);

/** The value text of parameter `index` (whose row is `row`) at a plain value.
    The winds' rows (413..614) show times above a second in seconds, pitches
    and cents signed, and bipolar unitless rows as signed percentages; every
    other row goes by formatValueWithUnit. */
juce::String formatParameterValue (const ParamInfo& row, int index, float value);

/** A value-to-text function for a host float parameter: holds a copy of row
    `index` (clamped to 0..614) and ignores the maximum length. */
std::function<juce::String (float value, int maximumLength)> makeValueFormatter (int index);

/** The plain value a text typed into a host's field for parameter `index` (whose row is
    `row`) stands for: a number in the parameter's own unit, or with the unit its value text
    shows ("1.40 kHz", "1.20 s", "250 ms", "50%"), so a shown text typed back gives its value
    again. Any other text reads as its leading number (0 when it has none). */
float parseParameterText (const ParamInfo& row, int index, const juce::String& text);

/** A text-to-value function for a host float parameter, the counterpart of makeValueFormatter. */
std::function<float (const juce::String& text)> makeValueParser (int index);

/** The section a parameter is listed under ("LAS VETAS", "OSC", ... a wind's
    name, "MORPH"), or the empty text. */
juce::String parameterSectionName (int paramIndex);

/** The function the pad engine takes: position n of `paramIndices` to the
    section name of the parameter there, empty for a position outside the list. */
std::function<juce::String (int position)> getParameterSectionName (std::vector<int> paramIndices);

/** The group of a parameter, the name of a chip of the RANDOM and RESET docks
    ("VETAS", "OSC", ... "LAYERS"), or the empty text (also for a negative index). */
juce::String paramGroupName (int paramIndex);

} // namespace vyra
