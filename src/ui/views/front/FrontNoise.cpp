/*
 * Computes smooth noise in three layers: terrainNoise sums valueNoise at growing frequencies, and
 * valueNoise blends latticeValue at the corners of the cell around the point. No state is kept
 * between calls.
 */
#include "ui/views/front/FrontNoise.h"

#include "ui/views/look/GlitchBurst.h"

#include <cmath>

namespace vyra::corvessa::ui::front
{

float latticeValue (int ix, int iy, int iz) noexcept
{
    // The casts to unsigned make negative coordinates and overflow wrap in a defined way.
    const auto sum = (std::uint32_t) ix * 0x165667B1u + (std::uint32_t) iy * 0x27D4EB2Fu + (std::uint32_t) iz * 0x85EBCA77u;
    return glitchHash (sum);
}

float valueNoise (float x, float y, float z) noexcept
{
    // Floor and not a cast, which would round negatives towards zero: -0.25 must give cell -1 and
    // fraction 0.75, or the noise would break at zero.
    const float fx0 = std::floor (x), fy0 = std::floor (y), fz0 = std::floor (z);
    const int ix = (int) fx0, iy = (int) fy0, iz = (int) fz0;
    const auto smooth = [] (float f) { return f * f * (3.0f - 2.0f * f); };
    const float sx = smooth (x - fx0), sy = smooth (y - fy0), sz = smooth (z - fz0);
    const auto lerp = [] (float a, float b, float t) { return a + (b - a) * t; };

    const auto plane = [&] (int zz) {
        const float a = lerp (latticeValue (ix, iy, zz), latticeValue (ix + 1, iy, zz), sx);
        const float b = lerp (latticeValue (ix, iy + 1, zz), latticeValue (ix + 1, iy + 1, zz), sx);
        return lerp (a, b, sy);
    };
    return lerp (plane (iz), plane (iz + 1), sz);
}

float terrainNoise (float x, float y, float z) noexcept
{
    float amplitude = 0.5f, sum = 0.0f, weight = 0.0f;
    for (int octave = 0; octave < 3; ++octave)
    {
        sum += amplitude * valueNoise (x, y, z);
        weight += amplitude;
        x = 2.03f * x + 17.1f;
        y = 2.03f * y + 3.7f;
        z = 1.7f * z;
        amplitude *= 0.5f;
    }
    // The weights add up to 0.5 + 0.25 + 0.125 = 0.875.
    return sum / weight;
}

} // namespace vyra::corvessa::ui::front
