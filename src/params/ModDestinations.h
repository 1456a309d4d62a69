#pragma once

// The two modulation destination tables: what a LAS VETAS lane, ENV 3 and the
// wheel can drive (LaneDestination, 62 rows, the choice order of every DEST
// parameter) and what an LFO can drive (LfoTarget, 31 rows, the choice order
// of every LFO TARGET parameter).
//
// Threads: the tables are constant data built into the program; the row
// accessors and findModDestination allocate nothing and may run on the audio
// thread. The name lists allocate and belong to the message thread.

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace vyra
{

/** What a lane destination row moves. */
enum class LaneDestKind : std::int32_t
{
    none = 0,
    parameter = 1, // index is a parameter index
    pitch = 2,     // all four oscillators
    osc1Pitch = 3,
    osc2Pitch = 4,
    wave3Pitch = 5,
    wave4Pitch = 6,
    amp = 7,
    pan = 8,
    laneAmount = 9 // index is the lane 0..3 whose amount moves
};

/** True for the kinds that move a pitch (2..6). */
constexpr bool isPitchDestination (LaneDestKind kind) noexcept
{
    return kind >= LaneDestKind::pitch && kind <= LaneDestKind::wave4Pitch;
}

struct LaneDestination
{
    const char* name; // display name, the choice text of the DEST parameters
    LaneDestKind kind;
    std::int32_t index; // parameter (parameter), lane 0..3 (laneAmount), else -1
};

struct LfoTarget
{
    const char* name;       // display name, the choice text of LFO n TARGET
    std::int32_t parameter; // the parameter index the LFO moves
};

inline constexpr int numLaneDestinations = 62;
inline constexpr int numLfoTargets = 31;

/** The 62 lane destinations in choice order. */
const std::array<LaneDestination, numLaneDestinations>& laneDestinations() noexcept;

/** The 31 LFO targets in choice order. */
const std::array<LfoTarget, numLfoTargets>& lfoTargets() noexcept;

/** Row `row` clamped to 0..61. */
const LaneDestination& laneDestination (int row) noexcept;

/** Row `row` clamped to 0..30. */
const LfoTarget& lfoTarget (int row) noexcept;

/** The row of the lane destination called `name`, or -1. */
int findLaneDestination (juce::StringRef name) noexcept;

/** The row of the LFO target called `name`, or -1. */
int findLfoTarget (juce::StringRef name) noexcept;

/** The 62 lane destination names in row order: the choices of the DEST rows. */
juce::StringArray laneDestinationNames();

/** The 31 LFO target names in row order: the choices of the TARGET rows. */
juce::StringArray buildDestinationNames();

/** The lane destination row that stands for parameter `paramIndex`, or -1.
    The four pitch knobs map to their pitch rows, TAP 1..3 to "TAPS LEVEL" and
    the four LANE n AMOUNT knobs to the lane-amount rows. */
int findModDestination (int paramIndex) noexcept;

} // namespace vyra
