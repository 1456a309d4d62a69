#pragma once
// What the audio callback does with the host's MIDI before any engine sees it: the channel
// and program-change filter, MIDI learn with its learned controllers and actions, and the
// slicing of a block's events into 64-sample sub-blocks for the winds and THE TALVEN.
//
// Audio thread. Nothing here locks; nothing allocates as long as the destination buffers
// hold the room prepareToPlay reserved (a MIDI buffer only grows when an event does not fit).

#include "processor/MidiMap.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <bitset>

namespace vyra
{

/** The keys and sustain pedals the channel filter let down, per MIDI channel. A key held while
    the channel setting changes is still let go by its own note-off (and a held pedal by its
    release), though its channel no longer passes: otherwise its note would hang. */
struct HeldThroughFilter
{
    std::array<std::bitset<128>, 16> keys;
    std::bitset<16> pedals;
};

/** Keeps the events the instrument listens to. Channel 0 listens to every channel; 1..16 to
    that channel only (system messages always pass), and to the note-offs and pedal releases
    of what `held` says it let down before. With `programChange` off, program changes are
    dropped. When anything may be dropped, the kept events are gathered in `scratch` and copied
    back into `midi`. */
void filterMidi (juce::MidiBuffer& midi, juce::MidiBuffer& scratch, int channel, bool programChange,
                 HeldThroughFilter& held);

/** Runs every controller of `midi` through MIDI learn (arming, linked parameters, toggles
    and actions) and hands program changes to the timer through the map's atomics. A learned
    controller sets its parameter here, on the audio thread, telling the host. */
void runMidiLearn (MidiMap& map, const juce::MidiBuffer& midi) noexcept;

/** Which note-ons reach THE TALVEN: none while it is off, else those inside its key range
    (both bounds included). */
struct TalvenGate
{
    bool on = true;
    int keyLow = 0;
    int keyHigh = 127;
};

/** Copies the events of `block` stamped in start .. start + length - 1 into the two
    sub-block buffers at their offset from start: every event to `winds`, and every event
    except a gated note-on to `talven`. Both buffers are emptied first. An event a host stamped
    before the block (of `blockLength` samples) counts as at its first sample, one at or past
    its end as at its last: dropped, a note-off among them would leave its note hanging. */
void sliceMidi (const juce::MidiBuffer& block, int blockLength, int start, int length, TalvenGate gate,
                juce::MidiBuffer& winds, juce::MidiBuffer& talven);

/** Holds the events a host hands over in a block of no samples for the next block that has
    some, where they come first, at its first sample: dropped, a note-off among them would
    leave its note hanging. */
class MidiCarry
{
public:
    /** Reserves the room the carried events take (message thread, in prepareToPlay) and
        forgets any carried ones. */
    void prepare();

    /** The events this block plays: `midi` itself, or, where events were carried, the carried
        ones followed by `midi`'s, gathered in `scratch`. A block of no samples carries
        `midi`'s events on and plays none. */
    const juce::MidiBuffer& take (const juce::MidiBuffer& midi, int numSamples, juce::MidiBuffer& scratch);

private:
    juce::MidiBuffer carried;
};

/** The sub-blocks a block of `numSamples` is rendered in: 64 samples each, the last one
    shorter. Calls fn (start, length) for each, in order. */
inline constexpr int subBlockSize = 64;

template <typename Fn>
void forEachSubBlock (int numSamples, Fn&& fn)
{
    for (int start = 0; start < numSamples; start += subBlockSize)
        fn (start, juce::jmin (subBlockSize, numSamples - start));
}

} // namespace vyra
