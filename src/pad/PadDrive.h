#pragma once
// The figures DRIVE moves the pad's dot along, as pure functions of the phase in turns:
// CIRCLE, FIGURE 8, SWEEP, BOUNCE and SQUARE (DRIFT, which draws random points, lives in the
// engine). Any thread; no state, no allocation.

namespace vyra::pad
{

struct PadPoint
{
    float x = 0.0f, y = 0.0f;
};

/** Beats one turn takes at rate index r: 1, 2, 4, 8, 16, 32 for r = 0..5 (r clamped). */
double beatsPerDriveTurn (int rate) noexcept;

/** A triangle between -1 and +1 that starts at -1 and peaks at u = 0.5 (period 1). */
double driveTriangle (double u) noexcept;

/** The dot at phase m (turns) of `shape` (1 FIGURE 8, 2 SWEEP, 3 BOUNCE, 4 SQUARE, anything
    else CIRCLE) around the centre, the figure spanning `half` either side, each coordinate
    clamped to 0..1. Worked in double precision and narrowed at the end. */
PadPoint driveFigurePoint (int shape, double m, float centreX, float centreY, double half) noexcept;

/** 0 -> 0 and 1 -> 1 along half a cosine: how far a DRIVE glide has come. */
double driveEase (double t) noexcept;

} // namespace vyra::pad
