#pragma once

// The band-limited waves of the OSC module's ANALOG mode, shared by its kernel and its tests.
// Audio thread; pure functions of their arguments and the step's state.

#include "rack/ModuleState.h"

namespace vyra::tessarin
{

/** The ANALOG waves, by WAVE. */
struct AnalogWave
{
    static constexpr int saw = 0;
    static constexpr int pulse = 1;
    static constexpr int triangle = 2;
    static constexpr int sine = 3;
    static constexpr int morph = 4;
    static constexpr int sawDouble = 5;    // SAW x2: a saw and a saw an octave down
    static constexpr int squareDouble = 6; // SQUARE x2: a square and a pulse an octave down
    static constexpr int super = 7;        // seven detuned saws
};

/** ANALOG wave `wave` (0..7; anything else plays SAW) at phase t (0..1) for increment dt (at most
    0.45) and shape 0..1. SAW x2, SQUARE x2 and SUPER advance their own phases in `state`. */
float rackAnalogWave (int wave, double t, double dt, float shape, ModuleState& state) noexcept;

} // namespace vyra::tessarin
