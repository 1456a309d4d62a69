/*
 * Makes pad templates out of parameter indices, storing each target as the id text of its table
 * row. Both makers resolve their indices through idOf, and the built-in list is a series of calls
 * to them.
 */
#include "pad/PadTemplate.h"

#include "params/ParamTable.h"

namespace vyra::pad
{

namespace
{
// An index outside the table is pulled to its nearest end, so -1 gives the first row's id and not
// an empty one.
juce::String idOf (int index)
{
    const auto& table = paramTable();
    return table[(size_t) juce::jlimit (0, numParams - 1, index)].id;
}
} // namespace

// The corner targets stay empty and the corner directions false.
PadTemplate makeAxesTemplate (const juce::String& name, int x, int y, int z, int w)
{
    PadTemplate t;
    t.name = name;
    t.corners = false;
    t.t = { idOf (x), idOf (y), idOf (z), idOf (w) };
    return t;
}

// The axis targets stay empty. For INTO THE CAVE, down0 is true and down3 false, so d becomes
// true, false, false, false.
PadTemplate makeCornersTemplate (const juce::String& name, int corner0, bool down0,
                                 int corner1, int corner2, int corner3, bool down3)
{
    PadTemplate t;
    t.name = name;
    t.corners = true;
    t.c = { idOf (corner0), idOf (corner1), idOf (corner2), idOf (corner3) };
    t.d = { down0, false, false, down3 };
    return t;
}

// Builds a new list on each call. Order matters: the first entry serves as the default, so new
// templates belong after it.
std::vector<PadTemplate> makeBuiltInPadTemplates()
{
    using namespace pidx;
    return {
        makeAxesTemplate ("THE MELT", cutoff, resonance, filterDrive, envAmount),
        makeAxesTemplate ("THE OSCILLATORS", osc1Wave, osc2Wave, osc1Pw, osc2Fine),
        makeAxesTemplate ("THE WAVES", wave3Scan, wave4Scan, ring, wave3Level),
        makeAxesTemplate ("THE VETAS", lane1Amount, lane2Amount, lane3Amount, lane4Amount),
        makeAxesTemplate ("FEEDBACK AND HEAT", fbAmount, heat, fbDamp, escoria),
        makeAxesTemplate ("THE WALL", detune, slop, spread, cutoff),
        makeAxesTemplate ("THE ENVELOPES", env1Decay, env2Decay, envAmount, env2Release),
        makeAxesTemplate ("TIME AND SPACE", tapsFeedback, echoLevel, spaceLevel, spaceDecay),
        makeCornersTemplate ("INTO THE MELT", cutoff, false, filterDrive, resonance, heat, false),
        makeCornersTemplate ("INTO THE CAVE", cutoff, true, fbAmount, spaceLevel, fbDamp, false),
        makeCornersTemplate ("ESCORIA", escoria, false, bits, heat, cutoff, true),
        makeCornersTemplate ("THE MUTATION", lane1Mutate, false, lane2Mutate, lane3Mutate, lane4Mutate, false),
    };
}

} // namespace vyra::pad
