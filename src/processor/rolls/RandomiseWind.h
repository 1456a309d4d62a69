#pragma once
// Rolling the winds: new values for the front-panel rows of one wind, or of every wind that is
// switched on, relative to where they are. Continuous rows move around their value by a spread
// that grows with the amount, a few choices are drawn again with a chance that grows with it,
// and ARP MODE, RATE and OCTAVES are drawn afresh at every roll of their group. Clamps keep
// each rolled wind playable (CUTOFF 150..9000 Hz, RESONANCE at most 0.8, AMP SUSTAIN at least
// 0.2), and a wind never rolls into FM nor out of it.
//
// Never written: a wind's ON, LEVEL, PAN, OCTAVE, key range, voice count, BEND and OSC LEVEL;
// rows 192..226 (the macros, the morph sources and the winds' copies of the shared rows).
//
// A pure function of its arguments and the generator's state; message thread (the roll).

#include "params/WindParamTable.h"

#include <juce_core/juce_core.h>

#include <array>

namespace vyra::rolls
{

using WindRowValues = std::array<float, numWindParamRows>;

/** The six group names a roll of the winds passes, whatever else is ticked. */
juce::StringArray windRollGroups();

/** Rolls the groups named in `groups` ("OSC", "FILTER", "ENVELOPES", "LFO", "VOICES", "ARP";
    exact names, each at most once, always in that order) of the winds' `rows` (the winds'
    table's 227 rows, plain values), in place, by `amount` (clamped to 0..1). `wind` 0..3 rolls
    that wind, a negative wind every wind whose ON row is at least 0.5 (in wind order), 4 or
    more none. Every draw comes from `generator`; a roll that reaches no group of no wind takes
    no draw. */
void randomiseWind (WindRowValues& rows, const juce::StringArray& groups, float amount,
                    juce::Random& generator, int wind);

} // namespace vyra::rolls
