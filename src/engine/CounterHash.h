// Stateless hash of a counter and a key, for values that must come out the same
// whenever the same step or cycle recurs (lane CHANCE, RANDOM and DRUNK, the LFOs'
// random waves). Pure function, safe on any thread.
#pragma once

#include <cstdint>

namespace vyra
{

/** Hashes a 64-bit counter with a per-source key into a fraction 0..1 (24 bits). */
constexpr double counterHash (std::int64_t counter, std::int64_t key) noexcept
{
    auto z = (static_cast<std::uint64_t> (counter) * 0x9E3779B97F4A7C15ull)
             ^ (static_cast<std::uint64_t> (key) * 0xBF58476D1CE4E5B9ull);
    z ^= z >> 31;
    z *= 0x94D049BB133111EBull;
    return static_cast<double> (z >> 40) / 16777216.0;
}

} // namespace vyra
