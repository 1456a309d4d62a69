#pragma once
// The song position of one audio block as the host's play head tells it (or TEMPO inside the
// standalone shell, which has no song), and the position at each sub-block.
// Audio thread; no allocation.

#include <juce_audio_basics/juce_audio_basics.h>

namespace vyra
{

struct BlockTransport
{
    bool hostKnown = false; // false inside the standalone shell
    bool playing = false;
    bool positionKnown = false; // the host gave a song position
    double bpm = 120.0;         // not clamped
    double ppq = 0.0;           // song position at the block's first sample, in beats
    int beatsPerBar = 4;

    /** The song position at sample `offset` of the block. A tempo of 1 BPM or less counts
        as 120 here, so the position keeps moving. */
    double ppqAt (int offset, double sampleRate) const noexcept
    {
        const double tempo = bpm > 1.0 ? bpm : 120.0;
        return ppq + offset * tempo / 60.0 / sampleRate;
    }
};

/** Reads the play head: no play head or no position gives 120 BPM, position 0 (unknown),
    4 beats a bar, not playing. Inside the standalone shell the tempo is `standaloneTempo`
    whatever the play head says. */
BlockTransport readBlockTransport (juce::AudioPlayHead* playHead, bool standalone, double standaloneTempo) noexcept;

} // namespace vyra
