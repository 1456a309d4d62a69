// The transport as the audio callback hands it to THE TALVEN for one sub-block.
// Built and read on the audio thread.
#pragma once

namespace vyra
{

/** Host transport for one sub-block; the host position is followed only when
    hostKnown and playing are both true. */
struct PlayInfo
{
    bool hostKnown = false;
    bool playing = false;
    double bpm = 120.0;
    double ppq = 0.0; ///< song position in quarter-note beats at the sub-block's first sample
    int beatsPerBar = 4;
};

} // namespace vyra
