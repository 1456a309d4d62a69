#pragma once
// The tail the host is told: how long the instrument sounds on after its last note-off, as the
// knobs set it and as the last block played them (VAIVÉN's crossing and the LFOs included),
// whichever is longer. Hosts ask for it when they render or decide to suspend the instrument;
// the processor's timer asks `takeChange` and tells the host when the answer moved.
//
// Threads: `noteTempo` on the audio thread (one relaxed store); `seconds` on any thread (relaxed
// loads and arithmetic, no allocation); `takeChange` on the message thread.

#include "params/ParamIndex.h"
#include "processor/audio/ParamMirror.h"

#include <array>
#include <atomic>

namespace vyra
{

class HostTail
{
public:
    HostTail (const ParamMirror& knobValues, const std::array<std::atomic<float>, pidx::numParams>& heardValues) noexcept
        : knobs (knobValues), heard (heardValues)
    {
    }

    /** Audio thread: the tempo the block's echoes and taps ran at (0 or less: none given). */
    void noteTempo (double bpm) noexcept { tempo.store (bpm, std::memory_order_relaxed); }

    /** The tail in seconds, in whole seconds (rounded up), at least 6. */
    double seconds() const noexcept;

    /** Message thread: whether `seconds` differs from what it was when last taken (the first
        call takes 6 s, what hosts assume before they ask, as the last told). */
    bool takeChange() noexcept;

private:
    const ParamMirror& knobs;
    const std::array<std::atomic<float>, pidx::numParams>& heard;
    std::atomic<double> tempo { 0.0 };
    double told = 6.0;
};

} // namespace vyra
