#pragma once
// Rolling THE TALVEN: new values for the groups of its parameters that are ticked in the
// RANDOM dock, relative to the sound it starts from. Continuous controls move around where
// they are by a spread that grows with the amount; switches flip, choices are drawn again and
// a few controls come from small tables of musical values, each with a chance that grows with
// the amount; some are set outright whenever their group rolls (OSC 2 FINE, FB TUNE, a lane's
// AMOUNT and CHANCE). Clamps keep every rolled sound playable (CUTOFF 90..6000 Hz, LEVEL 1 at
// least a half, tame RESONANCE and feedbacks, WIDTH 0.5..1.6).
//
// Never written: SEQ, KEY RESET, the FINE knobs of OSC 1, WAVE 3 and WAVE 4, BEND, HOLD, the
// WHEEL, OUT, MIX LOCK, VAIVÉN, TEMPO, THE TALVEN's on switch, level and key range, the winds,
// the macros and the morph sources.
//
// A pure function of its arguments and the generator's state; message thread (the roll).

#include "params/ParamIndex.h"

#include <juce_core/juce_core.h>

#include <array>

namespace vyra::rolls
{

/** Rolls the groups named in `groups` ("VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT",
    "ENVELOPES", "VOICES", "TAPS", "ECHO", "SPACE", "MIXER", "LFO"; exact names, each group at
    most once, always in that order) of the 615 plain `values`, in place, by `amount` (clamped
    to 0..1; 0 is the gentlest roll, not none). Every draw comes from `generator`; a list that
    names none of the groups takes no draw and changes nothing. */
void randomiseTalven (std::array<float, pidx::numParams>& values, const juce::StringArray& groups,
                      float amount, juce::Random& generator);

} // namespace vyra::rolls
