#pragma once

// A coefficient worked out from one setting and the sample rate (through exp, tan and the
// like), kept with the two until either moves. The chain's stages and effects run once per
// 16-sample chunk, and their settings rarely move from one chunk to the next. Audio thread.

#include <bit>
#include <cstdint>

namespace vyra::dsp
{

struct KeptCoefficient
{
    std::uint32_t settingBits = 0; // the setting's bits: -0 and +0 can give different values
    double rate = 0.0;             // 0: nothing kept yet
    float value = 0.0f;

    /** The value for this setting and rate: make() when either moved since the last call. */
    template <typename Make>
    float get (float setting, double forRate, Make make) noexcept
    {
        const auto bits = std::bit_cast<std::uint32_t> (setting);

        if (bits != settingBits || forRate != rate || rate == 0.0)
        {
            settingBits = bits;
            rate = forRate;
            value = make();
        }

        return value;
    }
};

} // namespace vyra::dsp
