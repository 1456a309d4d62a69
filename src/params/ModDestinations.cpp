#include "params/ModDestinations.h"

#include "params/ParamIndex.h"

#include <cstring>

namespace vyra
{

namespace
{

using K = LaneDestKind;

// clang-format off
constexpr std::array<LaneDestination, kNumLaneDestinations> laneDestinationTable {{
    { "OFF",             K::None,       -1 },
    { "PITCH",           K::Pitch,      -1 },
    { "OSC 1 PITCH",     K::Osc1Pitch,  -1 },
    { "OSC 2 PITCH",     K::Osc2Pitch,  -1 },
    { "WAVE 3 PITCH",    K::Wave3Pitch, -1 },
    { "WAVE 4 PITCH",    K::Wave4Pitch, -1 },
    { "OSC 1 WAVE",      K::Parameter,  pidx::osc1Wave },
    { "OSC 2 WAVE",      K::Parameter,  pidx::osc2Wave },
    { "PW 1",            K::Parameter,  pidx::osc1Pw },
    { "PW 2",            K::Parameter,  pidx::osc2Pw },
    { "SCAN 3",          K::Parameter,  pidx::wave3Scan },
    { "SCAN 4",          K::Parameter,  pidx::wave4Scan },
    { "LEVEL 1",         K::Parameter,  pidx::osc1Level },
    { "LEVEL 2",         K::Parameter,  pidx::osc2Level },
    { "LEVEL 3",         K::Parameter,  pidx::wave3Level },
    { "LEVEL 4",         K::Parameter,  pidx::wave4Level },
    { "NOISE",           K::Parameter,  pidx::noise },
    { "RING",            K::Parameter,  pidx::ring },
    { "CUTOFF",          K::Parameter,  pidx::cutoff },
    { "RESONANCE",       K::Parameter,  pidx::resonance },
    { "SPLIT",           K::Parameter,  pidx::split },
    { "HIGH PASS",       K::Parameter,  pidx::highPass },
    { "DRIVE",           K::Parameter,  pidx::filterDrive },
    { "ENV AMOUNT",      K::Parameter,  pidx::envAmount },
    { "FEEDBACK",        K::Parameter,  pidx::fbAmount },
    { "FB DAMP",         K::Parameter,  pidx::fbDamp },
    { "HEAT",            K::Parameter,  pidx::heat },
    { "ESCORIA",         K::Parameter,  pidx::escoria },
    { "BITS",            K::Parameter,  pidx::bits },
    { "AMP",             K::Amp,        -1 },
    { "PAN",             K::Pan,        -1 },
    { "TAPS LEVEL",      K::Parameter,  pidx::tap1Level },  // applied to all three taps
    { "TAPS FEEDBACK",   K::Parameter,  pidx::tapsFeedback },
    { "ECHO LEVEL",      K::Parameter,  pidx::echoLevel },
    { "SPACE LEVEL",     K::Parameter,  pidx::spaceLevel },
    { "SLOP",            K::Parameter,  pidx::slop },
    { "DETUNE",          K::Parameter,  pidx::detune },
    { "LANE 1 AMOUNT",   K::LaneAmount, 0 },
    { "LANE 2 AMOUNT",   K::LaneAmount, 1 },
    { "LANE 3 AMOUNT",   K::LaneAmount, 2 },
    { "LANE 4 AMOUNT",   K::LaneAmount, 3 },
    { "OSC 2 FINE",      K::Parameter,  pidx::osc2Fine },
    { "NORTE CUTOFF",    K::Parameter,  pidx::windRow (0, pidx::wind::cutoff) },
    { "NORTE RES",       K::Parameter,  pidx::windRow (0, pidx::wind::res) },
    { "NORTE SHAPE",     K::Parameter,  pidx::windRow (0, pidx::wind::oscShape) },
    { "NORTE LEVEL",     K::Parameter,  pidx::windRow (0, pidx::wind::level) },
    { "NORTE PAN",       K::Parameter,  pidx::windRow (0, pidx::wind::pan) },
    { "SUR CUTOFF",      K::Parameter,  pidx::windRow (1, pidx::wind::cutoff) },
    { "SUR RES",         K::Parameter,  pidx::windRow (1, pidx::wind::res) },
    { "SUR SHAPE",       K::Parameter,  pidx::windRow (1, pidx::wind::oscShape) },
    { "SUR LEVEL",       K::Parameter,  pidx::windRow (1, pidx::wind::level) },
    { "SUR PAN",         K::Parameter,  pidx::windRow (1, pidx::wind::pan) },
    { "ORIENTE CUTOFF",  K::Parameter,  pidx::windRow (2, pidx::wind::cutoff) },
    { "ORIENTE RES",     K::Parameter,  pidx::windRow (2, pidx::wind::res) },
    { "ORIENTE SHAPE",   K::Parameter,  pidx::windRow (2, pidx::wind::oscShape) },
    { "ORIENTE LEVEL",   K::Parameter,  pidx::windRow (2, pidx::wind::level) },
    { "ORIENTE PAN",     K::Parameter,  pidx::windRow (2, pidx::wind::pan) },
    { "PONIENTE CUTOFF", K::Parameter,  pidx::windRow (3, pidx::wind::cutoff) },
    { "PONIENTE RES",    K::Parameter,  pidx::windRow (3, pidx::wind::res) },
    { "PONIENTE SHAPE",  K::Parameter,  pidx::windRow (3, pidx::wind::oscShape) },
    { "PONIENTE LEVEL",  K::Parameter,  pidx::windRow (3, pidx::wind::level) },
    { "PONIENTE PAN",    K::Parameter,  pidx::windRow (3, pidx::wind::pan) },
}};
// clang-format on

// clang-format off
constexpr std::array<LfoTarget, kNumLfoTargets> lfoTargetTable {{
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
    int parameter;
    const char* row;
};

constexpr NamedDestination namedDestinations[] {
    { pidx::osc1Pitch, "OSC 1 PITCH" },
    { pidx::osc2Pitch, "OSC 2 PITCH" },
    { pidx::wave3Pitch, "WAVE 3 PITCH" },
    { pidx::wave4Pitch, "WAVE 4 PITCH" },
    { pidx::tap2Level, "TAPS LEVEL" },
    { pidx::tap3Level, "TAPS LEVEL" },
};

template <typename Table>
int findByName (const Table& table, juce::StringRef name) noexcept
{
    for (size_t i = 0; i < table.size(); ++i)
        if (std::strcmp (name.text.getAddress(), table[i].name) == 0)
            return static_cast<int> (i);

    return -1;
}

} // namespace

//==============================================================================
const std::array<LaneDestination, kNumLaneDestinations>& laneDestinations() noexcept
{
    return laneDestinationTable;
}

const std::array<LfoTarget, kNumLfoTargets>& lfoTargets() noexcept
{
    return lfoTargetTable;
}

const LaneDestination& laneDestination (int row) noexcept
{
    return laneDestinationTable[static_cast<size_t> (juce::jlimit (0, kNumLaneDestinations - 1, row))];
}

const LfoTarget& lfoTarget (int row) noexcept
{
    return lfoTargetTable[static_cast<size_t> (juce::jlimit (0, kNumLfoTargets - 1, row))];
}

int findLaneDestination (juce::StringRef name) noexcept
{
    return findByName (laneDestinationTable, name);
}

int findLfoTarget (juce::StringRef name) noexcept
{
    return findByName (lfoTargetTable, name);
}

juce::StringArray laneDestinationNames()
{
    juce::StringArray names;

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

int findModDestination (int paramIndex) noexcept
{
    for (const auto& named : namedDestinations)
        if (named.parameter == paramIndex)
            return findLaneDestination (named.row);

    for (size_t i = 0; i < laneDestinationTable.size(); ++i)
    {
        const auto& row = laneDestinationTable[i];

        if (row.kind == LaneDestKind::Parameter && row.index == paramIndex)
            return static_cast<int> (i);

        if (row.kind == LaneDestKind::LaneAmount
            && paramIndex == pidx::laneRow (juce::jlimit (0, pidx::kNumLanes - 1, static_cast<int> (row.index)) + 1, pidx::lane::amount))
            return static_cast<int> (i);
    }

    return -1;
}

} // namespace vyra
