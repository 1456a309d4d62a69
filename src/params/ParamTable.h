#pragma once

// The parameter table: the one fixed, ordered description of the 615 sound
// parameters (id, display name, unit, kind, range, default, skew centre,
// choices), the ranges derived from it and the conversions between a plain
// value and 0..1.
//
// Threads: the tables are built once, on first use, by whichever thread asks
// first (thread-safe function-local statics) and never change afterwards, so
// every thread reads them without a lock. After that first use the conversions
// allocate nothing and take no lock, so the audio thread may call them.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

#include "params/ParamIndex.h"

namespace vyra
{

using pidx::numHostParams;
using pidx::numParams;

/** What a row holds. Stored as a 32-bit signed value (0..3). */
enum class ParamKind : std::int32_t
{
    Float = 0,  // continuous value
    Int = 1,    // whole number, held as a float
    Toggle = 2, // off (0) or on (1)
    Choice = 3  // index into the row's choices
};

/** One row of the parameter table. A default-constructed row is the unfilled
    state: empty texts, kind float, range 0..1, default 0, centre 0, no choices. */
struct ParamInfo
{
    juce::String id;   // stable identifier, ASCII lowerCamelCase
    juce::String name; // display name, upper case, UTF-8
    juce::String unit; // "%", "st", "Hz", "ms", ... or empty
    ParamKind kind = ParamKind::Float;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    float skewCentre = 0.0f; // plain value at the middle of 0..1; 0 where the row has none
    juce::StringArray choices;
};

//==============================================================================
/** The 615 rows in index order, built on the first call. Callers index it
    with 0..614 themselves; it does no clamping. */
const std::vector<ParamInfo>& paramTable();

/** The 615 ranges (minimum..maximum, no snapping, skew from the centre),
    built on the first call. */
const std::vector<juce::NormalisableRange<float>>& paramRanges();

/** Plain value of parameter `index` to 0..1. Index clamped to 0..614, value to
    the row's range. Whole-number, toggle and choice rows are linear. */
float toNormalised (int index, float value);

/** 0..1 to the plain value of parameter `index`. Index clamped to 0..614,
    fraction to 0..1. Never snaps: callers that need a whole number make it. */
float fromNormalised (int index, float normalised);

/** Writes the 615 defaults, in index order, to `destination`. */
void copyParamDefaults (float* destination);

/** The skew a row's range takes: -ln 2 / ln((centre - min) / (max - min)) in
    32-bit floats for a float row whose centre lies strictly inside its range,
    else 1. The host parameter layout uses the same rule. */
float skewForRow (const ParamInfo& row) noexcept;

/** The range of a row, as paramRanges holds it. */
juce::NormalisableRange<float> makeParamRange (const ParamInfo& row);

/** The ranges of a whole table of rows, in row order. */
std::vector<juce::NormalisableRange<float>> makeParamRanges (const std::vector<ParamInfo>& rows);

/** Plain value to 0..1 and back through one range, clamping as the table's conversions
    do (a NaN falls to the low end instead of passing through). */
float rangeToNormalised (const juce::NormalisableRange<float>& range, float value) noexcept;
float rangeFromNormalised (const juce::NormalisableRange<float>& range, float normalised) noexcept;

//==============================================================================
// Row makers used while the tables are built.

/** A unit given as 8-bit text, each byte taken as the character of that code
    (a byte of 128 or more becomes a two-byte UTF-8 sequence). */
juce::String unitFromBytes (const char* unit);

ParamInfo makeFloatParam (const juce::String& id, const juce::String& name,
                          float minimum, float maximum, float defaultValue,
                          const char* unit, float skewCentre);

ParamInfo makeIntParam (const juce::String& id, const juce::String& name,
                        int minimum, int maximum, int defaultValue, const char* unit);

ParamInfo makeChoiceParam (const juce::String& id, const juce::String& name,
                           const juce::StringArray& choices, int defaultIndex);

/** A toggle row: kind toggle, 0..1, default 0 or 1, empty unit. */
ParamInfo makeToggleParam (const juce::String& id, const juce::String& name, bool defaultOn);

/** Fills the four rows of envelope `number` ("1", "2", "3") from `firstIndex`:
    ATTACK, DECAY, SUSTAIN, RELEASE with the given defaults. */
void addEnvelopeParams (std::vector<ParamInfo>& rows, int firstIndex, const juce::String& number,
                        float attack, float decay, float sustain, float release);

/** Copies rows 0..201 of the winds' table into rows 413..614, every field, then
    turns the four wind ON defaults to 0 (all winds start off). The winds' rows
    202.. (their copies of shared rows) are not taken. Does nothing when
    `windRows` holds fewer than 202 rows. */
void copyWindRows (std::vector<ParamInfo>& rows, const std::vector<ParamInfo>& windRows);

} // namespace vyra
