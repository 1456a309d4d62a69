#pragma once

// The winds' own parameter table: 227 rows in the layout the wind presets and
// the wind randomiser keep (the four winds' 48 rows, the two macros, the eight
// morph sources, then the winds' copies of 25 shared performance and effect
// rows), the binding of a wind's rows to the knobs of its starting patch, and
// the conversions through the rows' ranges. Rows 0..201 become parameters
// 413..614 of the main table.
//
// Threads: the table and its ranges are built once, on first use, by whichever
// thread asks first, and never change afterwards; any thread reads them without
// a lock. windKnobBindings is a compile-time constant and the conversions
// allocate nothing after that first use, so the audio thread may use both.

#include "params/ParamTable.h"
#include "rackmodel/Rack.h"

#include <array>
#include <vector>

namespace vyra
{

inline constexpr int numWindParamRows = 227;                                  // rows of the winds' table
inline constexpr int numWindTableRowsInMain = numParams - pidx::firstWindRow; // rows 0..201, parameters 413..614
inline constexpr int windSharedRowBase = numWindTableRowsInMain;              // 202: first copy of a shared row

/** Which module knob of a wind's patch a wind row drives: the module holding
    `role` (a tessarin::ModuleRole) and its knob `param` (0..11); -1 for none. */
struct WindKnobBinding
{
    int role = tessarin::ModuleRole::none;
    int param = -1;

    constexpr bool isBound() const noexcept { return role >= 0 && param >= 0; }
    constexpr bool operator== (const WindKnobBinding&) const = default;
};

/** The binding of each of a wind's 48 rows (index = row within the wind). */
inline constexpr std::array<WindKnobBinding, pidx::rowsPerWind> windKnobBindings = [] {
    using R = tessarin::ModuleRole;
    std::array<WindKnobBinding, pidx::rowsPerWind> b {};

    // Spelled out: GCC 12 loses the members' own initialisers in some slots of
    // an array that is assigned piecewise during constant evaluation.
    for (auto& unbound : b)
        unbound = { R::none, -1 };

    for (int p = 0; p < 8; ++p) b[static_cast<size_t> (pidx::wind::oscMode + p)] = { R::osc, p };
    for (int p = 0; p < 2; ++p) b[static_cast<size_t> (pidx::wind::noiseColour + p)] = { R::noise, p };
    for (int p = 0; p < 7; ++p) b[static_cast<size_t> (pidx::wind::fltType + p)] = { R::filter, p };
    for (int p = 0; p < 4; ++p) b[static_cast<size_t> (pidx::wind::filterAttack + p)] = { R::filterEnv, p };
    for (int p = 0; p < 5; ++p) b[static_cast<size_t> (pidx::wind::ampAttack + p)] = { R::ampEnv, p };

    b[pidx::wind::lfoWave] = { R::lfo, 0 };
    b[pidx::wind::lfoRate] = { R::lfo, 1 };
    b[pidx::wind::lfoSync] = { R::lfo, 2 };
    b[pidx::wind::lfoAmount] = { R::lfo, 3 }; // LFO DEST (row 41) is the wind's own, not a knob
    return b;
}();

/** The binding of row `k` of a wind; a row outside 0..47 is bound to nothing. */
constexpr WindKnobBinding windKnobBinding (int k) noexcept
{
    return k >= 0 && k < pidx::rowsPerWind ? windKnobBindings[static_cast<size_t> (k)] : WindKnobBinding {};
}

//==============================================================================
/** The 227 rows, built on the first call. Callers index it with 0..226. */
const std::vector<ParamInfo>& windParamTable();

/** The 227 ranges (minimum..maximum, no snapping, skew from the centre), built
    on the first call. */
const std::vector<juce::NormalisableRange<float>>& windParamRanges();

/** A row's value to 0..1. Row clamped to 0..226, value to the row's range;
    rows of every kind convert linearly apart from the skew. */
float windParamToNormalised (int row, float value);

/** 0..1 to a row's value. Row clamped to 0..226, proportion to 0..1. Never
    rounds: callers that need a whole number or a choice index make it. */
float windParamFromNormalised (int row, float proportion);

/** The parameter index that row `row` of the winds' table stands for: 413 + row
    for the winds, macros and morph sources, the shared row's index for 202..226
    (HOLD 352, TEMPO 388, ECHO and SPACE 364..373, WIDTH .. VAIVÉN 375..387);
    -1 outside 0..226. SPREAD (374) has no row here. */
constexpr int windRowParamIndex (int row) noexcept
{
    if (row < 0 || row >= numWindParamRows) return -1;
    if (row < windSharedRowBase) return pidx::firstWindRow + row;
    if (row == windSharedRowBase) return pidx::hold;
    if (row == windSharedRowBase + 1) return pidx::tempo;
    if (row <= windSharedRowBase + 11) return row + 160; // 204..213 -> 364..373
    return row + 161;                                    // 214..226 -> 375..387
}

/** A choice row of the winds' table: 0..(choices - 1), the given default
    index, no unit, no centre. */
ParamInfo makeWindChoiceRow (const juce::String& id, const juce::String& name,
                             const juce::StringArray& choices, int defaultIndex);

/** Builds the 227 rows (what windParamTable holds); the bound rows take their
    range, kind, unit, centre and choices from the module catalogue and their
    default from the starting patch. */
std::vector<ParamInfo> buildWindParamRows();

} // namespace vyra
