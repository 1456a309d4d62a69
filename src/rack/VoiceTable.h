#pragma once

// What choosing and releasing the winds' voices reads of the 64 voices, kept together: which are
// active, held and being killed, and each wind's voices, as bit masks (bit v is voice v), and each
// voice's note and age in arrays. The voice records lie about 6.5 KB apart, so a pass over them
// touches a cache line and a page per voice, several passes per note; this is a few lines in all.
// A copy of the records' fields: the engine builds it from them and keeps it as it writes them.

#include "dsp/SimdLanes.h"
#include "rackmodel/Rack.h"

#include <array>
#include <bit>
#include <cstdint>

namespace vyra::tessarin
{

struct VoiceTable
{
    using Mask = uint64_t;
    static constexpr int size = 64;
    static constexpr uint8_t noNote = 0xff; // a note outside 0..127, which no key asks for

    static constexpr Mask bit (int v) noexcept { return Mask (1) << v; }

    /** Voice v's entry from its record's fields. */
    void set (int v, bool isActive, bool isHeld, bool isKilled, int wind, int note, uint64_t age) noexcept
    {
        const Mask b = bit (v);
        active = isActive ? active | b : active & ~b;
        gate = isHeld ? gate | b : gate & ~b;
        killed = isKilled ? killed | b : killed & ~b;

        for (auto& voices : ofWind)
            voices &= ~b;

        if (wind >= 0 && wind < numWinds)
            ofWind[(size_t) wind] |= b;

        setNote (v, note);
        ages[(size_t) v] = age;
    }

    void setNote (int v, int note) noexcept { notes[(size_t) v] = note >= 0 && note <= 127 ? (uint8_t) note : noNote; }

    /** The voices whose note is `note` (0..127). */
    Mask withNote (int note) const noexcept
    {
#if VYRA_HAVE_SSE2
        const auto key = simd::B16::set ((uint8_t) note);
        Mask mask = 0;

        for (int i = 0; i < size; i += 16)
            mask |= Mask (bits (simd::B16::loadAligned (notes.data() + i) == key)) << i;

        return mask;
#else
        Mask mask = 0;

        for (int v = 0; v < size; ++v)
            mask |= notes[(size_t) v] == note ? bit (v) : 0;

        return mask;
#endif
    }

    /** The oldest voice of a mask (the lowest of equal ages), or -1 for an empty mask. */
    int oldest (Mask mask) const noexcept
    {
        int found = -1;
        uint64_t foundAge = 0;

        for (; mask != 0; mask &= mask - 1)
        {
            const int v = std::countr_zero (mask);

            if (found < 0 || ages[(size_t) v] < foundAge)
            {
                found = v;
                foundAge = ages[(size_t) v];
            }
        }

        return found;
    }

    Mask active = 0;
    Mask gate = 0;
    Mask killed = 0;
    std::array<Mask, numWinds> ofWind {};
    alignas (16) std::array<uint8_t, size> notes {};
    std::array<uint64_t, size> ages {};
};

} // namespace vyra::tessarin
