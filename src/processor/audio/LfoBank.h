#pragma once
// The four LFOs that move THE TALVEN's settings in time with the song.
//
// Each 64-sample sub-block starts again from the block's crossed values and adds the LFOs'
// offsets in 0..1 space, so an LFO swings around wherever the knob (or VAIVÉN) puts its target
// and never beyond the target's range. The LFOs share one clock in beats: a plug-in host that
// plays sets it from the song position each block and moves it on per sub-block; a stopped host
// holds it; the standalone shell, which has no song, takes THE TALVEN's own beat clock.
//
// Audio thread, except the published values and phases, which the editor reads as atomics.
// Nothing here allocates.

#include "params/HostConversions.h"
#include "params/ParamIndex.h"
#include "processor/audio/BlockTransport.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace vyra
{

class LfoBank
{
public:
    /** LFO WAVE. */
    enum Wave : int
    {
        sine = 0,
        triangle,
        square,
        saw,
        ramp,
        random,
        drift
    };

    LfoBank();

    /** Whether any of the four LFOs is switched on in `values`. */
    static bool anyOn (const float* values) noexcept;

    /** One cycle in beats for a RATE choice value; the bar lengths take `beatsPerBar`. */
    static double cycleBeats (float rateValue, int beatsPerBar) noexcept;

    /** The wave (-1..1) of LFO `lfo` (0..3) at phase `p` of cycle `cycle`, for a WAVE value. */
    static float waveValue (float waveValue, float p, std::int64_t cycle, int lfo) noexcept;

    /** Start of a callback: takes the song position as the clock while a plug-in host plays, and
        keeps the block's crossed values (main and partner) that every sub-block starts from
        while an LFO is on (in `crossedValues`; with none on, applySubBlock is not called). */
    void beginBlock (const BlockTransport& transport, const float* crossedValues, const float* crossedPartner) noexcept;

    /** One sub-block while an LFO is on: puts back the crossed values the previous sub-block
        moved, then lays the LFOs' offsets over `values` and, when the partner runs, over
        `partnerValues`; publishes each LFO's value and phase. */
    void applySubBlock (float* values, float* partnerValues, bool partnerRuns, int beatsPerBar) noexcept;

    /** After each sub-block of `length` samples: moves the clock on (see above). */
    void advance (int length, const BlockTransport& transport, double sampleRate, double talvenBeats) noexcept;

    double lfoClock = 0.0;                                      // audio thread
    std::array<std::atomic<float>, pidx::numLfos> lfoValues {}; // -1..1, published
    std::array<std::atomic<float>, pidx::numLfos> lfoPhases {}; // 0..1, published

private:
    const HostConversions& conversions;               // plain to 0..1 and back, as the host parameters convert
    std::array<bool, pidx::numParams> wholeNumber {}; // the kind is not float: moved values are rounded
    std::array<float, pidx::numParams> crossed {}, crossedPartner {};
    std::array<int, pidx::numLfos> moved {}; // parameters the last sub-block changed
    int movedCount = 0;
};

} // namespace vyra
