#pragma once
// The layer front's noise: a lattice value from three integers through the glitch hash, and
// the smooth value noise and its three-octave sum built on it, which shape the terrain and
// make the winds' lines waver. Pure functions; any thread.

#include <cstdint>

namespace vyra::corvessa::ui::front
{

/** h(ix·0x165667B1 + iy·0x27D4EB2F + iz·0x85EBCA77), the sum taken 32-bit: a fraction in [0, 1]. */
float latticeValue (int ix, int iy, int iz) noexcept;

/** Value noise: the eight lattice values around (x, y, z) blended trilinearly with the weights
    f²(3 - 2f). Equals latticeValue at whole-number points. */
float valueNoise (float x, float y, float z) noexcept;

/** Three octaves of valueNoise, amplitude 0.5 halving each octave, the point moved by
    x <- 2.03x + 17.1, y <- 2.03y + 3.7, z <- 1.7z between them; normalised by the amplitudes. */
float terrainNoise (float x, float y, float z) noexcept;

} // namespace vyra::corvessa::ui::front
