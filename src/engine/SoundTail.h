#pragma once
// How long the instrument can still be heard after its last note-off, worked out from its
// settings: the longest amp release of THE TALVEN and the winds that play, then TAPS, ECHO and
// SPACE in the order the output chain runs them, each taking what reaches it from full scale
// (with headroom for a chord) down to tailFloorDb. Hosts are told this as the tail, to know how
// long to keep rendering after a song's last note or before they suspend the instrument.
// Pure arithmetic on the values given: any thread, no allocation.

namespace vyra
{

/** The level the tail has fallen below when it ends, in dB below full scale. */
inline constexpr double tailFloorDb = -90.0;

/** The tail is never told shorter than this (what hosts were always told)... */
inline constexpr double shortestTailSeconds = 6.0;

/** ... nor longer: an ECHO or TAPS fed back nearly in full rings on for many minutes, and a
    host keeps an instrument running for as long as its tail. */
inline constexpr double longestTailSeconds = 120.0;

/** The tail of a sound with these plain parameter values (all 615, by parameter index) at
    this tempo (as the engine takes it: 120 for none, at least 20), in seconds, within
    shortestTailSeconds .. longestTailSeconds. */
double soundTailSeconds (const float* values, double bpm) noexcept;

} // namespace vyra
