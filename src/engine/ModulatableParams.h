#pragma once

// The parameters that THE TALVEN's lanes, ENV 3 and the WHEEL may move: a process-wide list, built
// once on first use (normally from an engine's prepare, on the message thread), read-only afterwards.

#include <span>

namespace vyra
{

/** The sorted parameter indices (56 of them, no repeats) that lanes, ENV 3 and the WHEEL can move:
    every lane destination that is a plain parameter, plus TAP 2 and TAP 3 (moved with TAPS LEVEL)
    and the four LANE AMOUNT rows. */
std::span<const int> modulatableIndices();

} // namespace vyra
