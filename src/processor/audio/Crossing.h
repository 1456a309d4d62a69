#pragma once
// What VAIVÉN crosses on: the fixed crossing mode of every parameter, and the record in
// which shores travel from the message thread to the audio thread.
//
// The hand-over (a HandOver, dsp/HandOver.h) has one writer (the message thread, which waits
// for the shore lock) and one reader (the audio thread, which only tries the lock once per
// block and keeps its stale copy when the lock is busy). A version counter, read and written
// only inside the lock, tells the reader whether anything changed; copies go into storage
// sized at construction, so the audio side never allocates.

#include "dsp/HandOver.h"
#include "params/ParamIndex.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

namespace vyra
{

/** How a parameter takes part in the crossing (stored as a 32-bit signed value). */
enum CrossMode : int
{
    notCrossed = 0,      // both engines and the winds keep the knob's own value
    crossedSmoothly = 1, // interpolated between the two shores being crossed
    switched = 2         // one engine plays each shore and their outputs are crossfaded
};

/** The 615 crossing modes in parameter index order. Reads the parameter table. */
std::vector<int> buildCrossModes();

inline constexpr int numShores = 8;

/** A stored sound VAIVÉN can cross to: its name as the shore menu gave it and the plain values
    (not 0..1) of the 615 parameters in index order. */
struct Shore
{
    juce::String name;
    std::array<float, pidx::numParams> values {};
};

/** The eight shore slots; slot 0 stands for the current knobs and is never handed over. */
using ShoreSlots = std::array<std::optional<Shore>, numShores>;

/** Shores as normalised values (0..1 through each parameter's range). Slot 0 stands for
    the current knobs and is never handed over. */
struct ShoreHandOver
{
    ShoreHandOver();

    std::array<std::vector<float>, numShores> values; // 615 entries each, for life
    std::array<bool, numShores> present {};
    int version = 0;
};

/** The lock, the two sides of the hand-over and the protocol between them. */
class ShoreExchange
{
public:
    ShoreExchange();

    /** Message thread: hands shore `slot` (1..7) over as 615 normalised values, or marks the
        slot empty when `normalised` is null. Waits for the lock; adds 1 to the version. */
    void publishShore (int slot, const float* normalised);

    /** Audio thread: tries the lock once; when it gets it and the version changed, copies
        the present flags and the present shores into `audioHandOver`. Never waits, never
        allocates. Returns true when it copied. */
    bool takeLatest() noexcept;

    /** The lock of the message thread's side (for tests that make it busy). */
    juce::SpinLock& shoreLock() noexcept { return handOver.lock(); }

    const int handOverSize;
    HandOver<ShoreHandOver> handOver; // the message thread's side, behind the shore lock
    ShoreHandOver audioHandOver;      // the audio thread's own copy
};

} // namespace vyra
