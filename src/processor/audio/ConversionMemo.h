#pragma once

// The last conversion of each parameter's value (plain to 0..1 or back), kept so that a block
// whose values did not move costs one comparison a parameter instead of a range conversion:
// VAIVÉN converts every parameter of both engines each block, and the ranges' skews go through
// pow (and, for some, a function object). The conversions are pure, so a value seen before
// gives what it gave then. Audio thread; a plain record.

#include "params/ParamIndex.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace vyra
{
class ConversionMemo
{
public:
    /** convert (index, value), or what it gave for the same value (bit for bit) last time. */
    template <typename Convert>
    float operator() (int index, float value, Convert&& convert) noexcept
    {
        const auto i = (std::size_t) index;
        const auto bits = std::bit_cast<uint32_t> (value);

        if (! known[i] || keys[i] != bits)
        {
            results[i] = convert (index, value);
            keys[i] = bits;
            known[i] = true;
        }

        return results[i];
    }

private:
    std::array<uint32_t, pidx::numParams> keys {};
    std::array<float, pidx::numParams> results {};
    std::array<bool, pidx::numParams> known {};
};
} // namespace vyra
