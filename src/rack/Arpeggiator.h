#pragma once

// A wind's arpeggiator: while its ARP row is on, the keys that reach the wind wait in its list
// and the arpeggiator plays them one at a time through the wind's ordinary note path, stepping
// in song time at ARP RATE over ARP OCTAVES octaves in one of five orders, each note sounding
// for ARP GATE of its step. Audio thread only; no allocation, no locks.
//
// The grid runs from the first key's moment (not from the bar) and advances from the scheduled
// time, so it never drifts; steps fall on the first sample of a 16-sample step. A song position
// that jumps by more than 8 beats restarts the grid at once; smaller jumps back stall it until
// the song reaches the next step again, smaller jumps forward let it catch up one step per
// 16-sample step.

namespace vyra::tessarin
{

class WindsEngine;

/** The ARP MODE choices. */
struct ArpMode
{
    static constexpr int up = 0;
    static constexpr int down = 1;
    static constexpr int upDown = 2;
    static constexpr int random = 3;
    static constexpr int asPlayed = 4;
};

/** The step length in beats of an ARP RATE choice ("1/4" .. "1/32"), the index clamped to 0..5. */
double arpStepBeats (int rateChoice) noexcept;

/** Runs wind w's arpeggiator for one step of `samples` samples (16, or fewer at the end of a
    sub-block): releases the sounding note when its gate ends and plays the next note when its
    step is due. Call for w = 0..3 after the step's MIDI and before the voices render. */
void runWindArpeggiator (WindsEngine& engine, int wind, int samples) noexcept;

} // namespace vyra::tessarin
