#pragma once
// The factory sounds as data: one row per sound, its settings written as short texts over the
// defaults, and the readers that turn a row into values and patch edits. Read while the
// factory bank is built (any thread, once); the readers touch only the record they are given.
//
// A code preset's settings (THE TALVEN, LAS VETAS, the LFOs and the effects), items joined by
// ";":
//   id=value          a parameter by its id; a number in the row's plain units, or a choice
//                     by its name ("voiceMode=LEGATO", "lane1Dest=OSC 2 PITCH")
//   env1=A, D, S, R   the four rows of ENV 1 (also env2, env3)
//   stepsN=v v v ..   lane N's step values from step 1 on (later steps keep theirs)
//   semisN=s s s ..   the same for a pitch lane, in semitones (stored as semitones / 24)
//   actsN=..s.2r..    lane N's acts from step 1 on: "." ON, "r" REST, "s" SLIDE, "2" "3" "4"
//                     x2..x4, "?" MAYBE, "t" TIE
//   lfoN=WAVE, RATE, TARGET, DEPTH   LFO N (1..4) on, by the names of its choices
//
// A wind record's settings write whole groups of rows, for a wind N(ORTE), S(UR), O(RIENTE) or
// P(ONIENTE); values in row order, joined by ",":
//   W.head=LEVEL, PAN, OCTAVE (SUR, ORIENTE and PONIENTE are also switched on)
//   W.keys=LOW, HIGH            W.voice=VOICE, VOICES, UNISON, UNISON DETUNE, GLIDE
//   W.osc=MODE, WAVE, PITCH, SHAPE, DETUNE, MOD[, FINE]      W.level=OSC LEVEL, NOISE COLOUR, NOISE
//   W.filter=TYPE, CUTOFF, RES, DRIVE, ENV, KEY              W.fenv=A, D, S, R
//   W.amp=A, D, S, R, VEL       W.lfo=WAVE, RATE, SYNC, DEST, AMOUNT
//   W.arp=ON, MODE, RATE, OCTAVES, GATE
//   echo=TYPE, TIME, FEEDBACK, LEVEL (and on)   space=TYPE, SIZE, DECAY, LEVEL (and on) | space=off
//   hold=VALUE
//
// A wind record's patch edits, joined by ";" (only the kinds the table uses):
//   add W ID TYPE X Y           a module of that type (by its name) at (X, Y), role none; ID is
//                               the id it must get (the patch's next one)
//   set W ID KNOB=VALUE ..      knobs of module ID by their names
//   cut W FROM TO               every cable from module FROM to module TO
//   cable W F.OUT T.IN [AMOUNT] an ordinary cable
//   morph W ID KNOB N RANGE     a morph link of MORPH N (1..8) on that knob

#include "presets/FactoryPreset.h"
#include "presets/RackBank.h"

#include <array>

namespace vyra
{

struct CodePresetRow
{
    const char* name;
    const char* category;
    const char* settings;
};

struct RackBankRow
{
    const char* name;
    const char* category;
    const char* values;
    const char* edits;
};

inline constexpr int numCodePresets = 111;
inline constexpr int numRackBankRecords = 42;

/** The 111 sounds written for THE TALVEN, in program order. */
const std::array<CodePresetRow, numCodePresets>& codePresetRows();

/** The 42 records of the winds' compact table, in table order. */
const std::array<RackBankRow, numRackBankRecords>& rackBankRows();

/** The step act a character of an act pattern stands for: "." ON (0), "r" REST, "s" SLIDE,
    "2" x2, "3" x3, "4" x4, "?" MAYBE, "t" TIE (1..7); every other character ON. */
int stepActCode (char c) noexcept;

/** Writes a code preset's settings into `preset`; returns what it could not read. */
juce::StringArray writeCodePresetSettings (FactoryPreset& preset, const char* settings);

/** Writes a wind record's groups of rows into `record`; returns what it could not read. */
juce::StringArray writeRackBankValues (RackBankPreset& record, const char* values);

/** Applies a wind record's patch edits to `rack`; returns what it could not apply. */
juce::StringArray editRackBankPatches (tessarin::Rack& rack, const char* edits);

} // namespace vyra
