/*
 * Holds the two destination tables and the lookups over them: row to entry, name to row, and
 * parameter to lane row. A row number is also the choice number, because the name lists are built
 * by walking the same tables, so moving a row changes what an existing choice number selects. The
 * tables number their rows separately: "CUTOFF" is row 18 for lanes but row 0 for LFOs, so a row
 * from one must not be used in the other. Lookups by name or parameter return -1 when nothing
 * matches, while the row accessors clamp.
 */
#include "params/ModDestinations.h"

#include "params/ParamIndex.h"

#include <cstring>

namespace vyra
{

namespace
{

using K = LaneDestKind;

// clang-format off
constexpr std::array<LaneDestination, numLaneDestinations> laneDestinationTable {{
    { "OFF",             K::none,       -1 },
    { "PITCH",           K::pitch,      -1 },
    { "OSC 1 PITCH",     K::osc1Pitch,  -1 },
    { "OSC 2 PITCH",     K::osc2Pitch,  -1 },
    { "WAVE 3 PITCH",    K::wave3Pitch, -1 },
    { "WAVE 4 PITCH",    K::wave4Pitch, -1 },
    { "OSC 1 WAVE",      K::parameter,  pidx::osc1Wave },
    { "OSC 2 WAVE",      K::parameter,  pidx::osc2Wave },
    { "PW 1",            K::parameter,  pidx::osc1Pw },
    { "PW 2",            K::parameter,  pidx::osc2Pw },
    { "SCAN 3",          K::parameter,  pidx::wave3Scan },
    { "SCAN 4",          K::parameter,  pidx::wave4Scan },
    { "LEVEL 1",         K::parameter,  pidx::osc1Level },
    { "LEVEL 2",         K::parameter,  pidx::osc2Level },
    { "LEVEL 3",         K::parameter,  pidx::wave3Level },
    { "LEVEL 4",         K::parameter,  pidx::wave4Level },
    { "NOISE",           K::parameter,  pidx::noise },
    { "RING",            K::parameter,  pidx::ring },
    { "CUTOFF",          K::parameter,  pidx::cutoff },
    { "RESONANCE",       K::parameter,  pidx::resonance },
    { "SPLIT",           K::parameter,  pidx::split },
    { "HIGH PASS",       K::parameter,  pidx::highPass },
    { "DRIVE",           K::parameter,  pidx::filterDrive },
    { "ENV AMOUNT",      K::parameter,  pidx::envAmount },
    { "FEEDBACK",        K::parameter,  pidx::fbAmount },
    { "FB DAMP",         K::parameter,  pidx::fbDamp },
    { "HEAT",            K::parameter,  pidx::heat },
    { "ESCORIA",         K::parameter,  pidx::escoria },
    { "BITS",            K::parameter,  pidx::bits },
    { "AMP",             K::amp,        -1 },
    { "PAN",             K::pan,        -1 },
    { "TAPS LEVEL",      K::parameter,  pidx::tap1Level },  // applied to all three taps
    { "TAPS FEEDBACK",   K::parameter,  pidx::tapsFeedback },
    { "ECHO LEVEL",      K::parameter,  pidx::echoLevel },
    { "SPACE LEVEL",     K::parameter,  pidx::spaceLevel },
    { "SLOP",            K::parameter,  pidx::slop },
    { "DETUNE",          K::parameter,  pidx::detune },
    { "LANE 1 AMOUNT",   K::laneAmount, 0 },
    { "LANE 2 AMOUNT",   K::laneAmount, 1 },
    { "LANE 3 AMOUNT",   K::laneAmount, 2 },
    { "LANE 4 AMOUNT",   K::laneAmount, 3 },
    { "OSC 2 FINE",      K::parameter,  pidx::osc2Fine },
    { "NORTE CUTOFF",    K::parameter,  pidx::windRow (0, pidx::wind::cutoff) },
    { "NORTE RES",       K::parameter,  pidx::windRow (0, pidx::wind::res) },
    { "NORTE SHAPE",     K::parameter,  pidx::windRow (0, pidx::wind::oscShape) },
    { "NORTE LEVEL",     K::parameter,  pidx::windRow (0, pidx::wind::level) },
    { "NORTE PAN",       K::parameter,  pidx::windRow (0, pidx::wind::pan) },
    { "SUR CUTOFF",      K::parameter,  pidx::windRow (1, pidx::wind::cutoff) },
    { "SUR RES",         K::parameter,  pidx::windRow (1, pidx::wind::res) },
    { "SUR SHAPE",       K::parameter,  pidx::windRow (1, pidx::wind::oscShape) },
    { "SUR LEVEL",       K::parameter,  pidx::windRow (1, pidx::wind::level) },
    { "SUR PAN",         K::parameter,  pidx::windRow (1, pidx::wind::pan) },
    { "ORIENTE CUTOFF",  K::parameter,  pidx::windRow (2, pidx::wind::cutoff) },
    { "ORIENTE RES",     K::parameter,  pidx::windRow (2, pidx::wind::res) },
    { "ORIENTE SHAPE",   K::parameter,  pidx::windRow (2, pidx::wind::oscShape) },
    { "ORIENTE LEVEL",   K::parameter,  pidx::windRow (2, pidx::wind::level) },
    { "ORIENTE PAN",     K::parameter,  pidx::windRow (2, pidx::wind::pan) },
    { "PONIENTE CUTOFF", K::parameter,  pidx::windRow (3, pidx::wind::cutoff) },
    { "PONIENTE RES",    K::parameter,  pidx::windRow (3, pidx::wind::res) },
    { "PONIENTE SHAPE",  K::parameter,  pidx::windRow (3, pidx::wind::oscShape) },
    { "PONIENTE LEVEL",  K::parameter,  pidx::windRow (3, pidx::wind::level) },
    { "PONIENTE PAN",    K::parameter,  pidx::windRow (3, pidx::wind::pan) },
}};
// clang-format on

// clang-format off
constexpr std::array<LfoTarget, numLfoTargets> lfoTargetTable {{
    { "CUTOFF",        pidx::cutoff },
    { "RESONANCE",     pidx::resonance },
    { "DRIVE",         pidx::filterDrive },
    { "ENV AMOUNT",    pidx::envAmount },
    { "SPLIT",         pidx::split },
    { "HIGH PASS",     pidx::highPass },
    { "OSC 1 WAVE",    pidx::osc1Wave },
    { "OSC 2 WAVE",    pidx::osc2Wave },
    { "PW 1",          pidx::osc1Pw },
    { "PW 2",          pidx::osc2Pw },
    { "OSC 2 FINE",    pidx::osc2Fine },
    { "SCAN 3",        pidx::wave3Scan },
    { "SCAN 4",        pidx::wave4Scan },
    { "RING",          pidx::ring },
    { "NOISE",         pidx::noise },
    { "FEEDBACK",      pidx::fbAmount },
    { "FB DAMP",       pidx::fbDamp },
    { "HEAT",          pidx::heat },
    { "ESCORIA",       pidx::escoria },
    { "BITS",          pidx::bits },
    { "SLOP",          pidx::slop },
    { "DETUNE",        pidx::detune },
    { "LANE 1 AMOUNT", pidx::lane1Amount },
    { "LANE 2 AMOUNT", pidx::lane2Amount },
    { "LANE 3 AMOUNT", pidx::lane3Amount },
    { "LANE 4 AMOUNT", pidx::lane4Amount },
    { "TAPS FEEDBACK", pidx::tapsFeedback },
    { "ECHO LEVEL",    pidx::echoLevel },
    { "SPACE LEVEL",   pidx::spaceLevel },
    { "SPREAD",        pidx::spread },
    { "WIDTH",         pidx::width },
}};
// clang-format on

// Rows whose parameter is reached through a name rather than through the
// row's own index: the four pitch knobs and the two taps that follow TAP 1.
struct NamedDestination
{
    // The parameter index that findModDestination is asked about, not a row number.
    int parameter;
    const char* row;
};

// The pitch rows carry index -1, and "TAPS LEVEL" carries only TAP 1's index, so an index
// comparison would miss these six parameters. Each text must equal a name in the lane table
// exactly: a misspelt or renamed row still compiles, but its parameter then resolves to -1. Naming
// the row rather than numbering it keeps the link intact when rows move.
constexpr NamedDestination namedDestinations[] {
    { pidx::osc1Pitch, "OSC 1 PITCH" },
    { pidx::osc2Pitch, "OSC 2 PITCH" },
    { pidx::wave3Pitch, "WAVE 3 PITCH" },
    { pidx::wave4Pitch, "WAVE 4 PITCH" },
    { pidx::tap2Level, "TAPS LEVEL" },
    { pidx::tap3Level, "TAPS LEVEL" },
};

// Serves both tables, since each row type has a `name`. The comparison is exact, including case
// and spaces: "PW 1" is found, "pw 1" and "PW1" are not.
template <typename Table>
int findByName (const Table& table, juce::StringRef name) noexcept
{
    // Every row needs a name, because strcmp cannot take a null pointer. Raising a table's size
    // constant without adding the row would still compile and leave a null name at the end.
    for (size_t i = 0; i < table.size(); ++i)
        if (std::strcmp (name.text.getAddress(), table[i].name) == 0)
            return static_cast<int> (i);

    return -1;
}

} // namespace

//==============================================================================
const std::array<LaneDestination, numLaneDestinations>& laneDestinations() noexcept
{
    return laneDestinationTable;
}

const std::array<LfoTarget, numLfoTargets>& lfoTargets() noexcept
{
    return lfoTargetTable;
}

// Any int is accepted: -1 gives row 0, "OFF", and 70 gives row 61, "PONIENTE PAN". A failed
// findLaneDestination passed straight in therefore selects the row that moves nothing.
const LaneDestination& laneDestination (int row) noexcept
{
    return laneDestinationTable[static_cast<size_t> (juce::jlimit (0, numLaneDestinations - 1, row))];
}

// This table has no "OFF" row, so -1 gives row 0, "CUTOFF". Check the result of findLfoTarget for
// -1 before passing it here, or an unknown name turns into a real target.
const LfoTarget& lfoTarget (int row) noexcept
{
    return lfoTargetTable[static_cast<size_t> (juce::jlimit (0, numLfoTargets - 1, row))];
}

int findLaneDestination (juce::StringRef name) noexcept
{
    return findByName (laneDestinationTable, name);
}

// Not every lane name exists here: "PAN" is a lane destination only and gives -1, while "WIDTH" is
// found only here.
int findLfoTarget (juce::StringRef name) noexcept
{
    return findByName (lfoTargetTable, name);
}

juce::StringArray laneDestinationNames()
{
    juce::StringArray names;

    // Adding in table order makes entry n the name of row n, which is what lets a choice number be
    // used directly as a row.
    for (const auto& row : laneDestinationTable)
        names.add (row.name);

    return names;
}

juce::StringArray buildDestinationNames()
{
    juce::StringArray names;

    for (const auto& row : lfoTargetTable)
        names.add (row.name);

    return names;
}

// Goes from a parameter to its lane row in two passes: the named exceptions first, then the table
// itself. Several parameters may share a row, so the result cannot be turned back into one
// parameter: TAP 1, 2 and 3 all give row 31.
int findModDestination (int paramIndex) noexcept
{
    // A match here is final; the table below is not searched for it. For example, tap2Level leads
    // to "TAPS LEVEL" and so to row 31.
    for (const auto& named : namedDestinations)
        if (named.parameter == paramIndex)
            return findLaneDestination (named.row);

    for (size_t i = 0; i < laneDestinationTable.size(); ++i)
    {
        const auto& row = laneDestinationTable[i];

        // The kind must be tested along with the index, since index means different things by
        // kind. Without that test a paramIndex of -1 would match "OFF", and parameter 0 could be
        // taken for the "LANE 1 AMOUNT" row, whose index 0 is a lane.
        if (row.kind == LaneDestKind::parameter && row.index == paramIndex)
            return static_cast<int> (i);

        // The table counts lanes from 0 but laneRow is called with lanes from 1, hence the + 1:
        // the "LANE 3 AMOUNT" row holds 2 and is compared with laneRow (3, amount). The clamp
        // keeps the lane argument within 1..numLanes.
        if (row.kind == LaneDestKind::laneAmount
            && paramIndex == pidx::laneRow (juce::jlimit (0, pidx::numLanes - 1, static_cast<int> (row.index)) + 1, pidx::lane::amount))
            return static_cast<int> (i);
    }

    // Reached by parameters that only an LFO can move, such as spread and width, as well as by
    // those in neither table.
    return -1;
}

} // namespace vyra
