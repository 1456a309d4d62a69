#include "pad/PadDrive.h"
#include "pad/PadState.h"

#include <algorithm>
#include <cmath>

namespace vyra::pad
{

namespace
{
constexpr double pi = 3.14159265358979323846;

// Not-a-number lands on 0 rather than reaching a host as a parameter value.
double clampUnit (double v) noexcept
{
    return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
}

struct Offset
{
    double dx = 0.0, dy = 0.0;
};

// The square's corners with Y up, in the order the dot visits them: top left, top right,
// bottom right, bottom left.
constexpr Offset squareCorners[4] { { -1.0, 1.0 }, { 1.0, 1.0 }, { 1.0, -1.0 }, { -1.0, -1.0 } };

// Glides to the next corner in the first fifth of each quarter turn, then rests there.
Offset squareOffset (double m) noexcept
{
    const double q = 4.0 * m;
    const double k = std::floor (q);
    // k mod 4 in 0..3, worked in doubles so that no song position overflows an int.
    const int j = std::clamp ((int) (k - 4.0 * std::floor (k / 4.0)), 0, 3);
    const int previous = (j + 3) % 4;
    const double e = driveEase (std::clamp ((q - k) / 0.2, 0.0, 1.0));
    const auto& from = squareCorners[previous];
    const auto& to = squareCorners[j];
    return { from.dx + (to.dx - from.dx) * e, from.dy + (to.dy - from.dy) * e };
}
} // namespace

double beatsPerDriveTurn (int rate) noexcept
{
    return (double) (1 << std::clamp (rate, 0, numDriveRates - 1));
}

double driveTriangle (double u) noexcept
{
    const double f = u - std::floor (u);
    return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
}

double driveEase (double t) noexcept
{
    return 0.5 - 0.5 * std::cos (pi * t);
}

PadPoint driveFigurePoint (int shape, double m, float centreX, float centreY, double half) noexcept
{
    if (! std::isfinite (m))
        m = 0.0;
    const double v = 2.0 * pi * m;
    Offset o;
    switch (shape)
    {
        case figure8: o = { std::sin (v), 0.5 * std::sin (2.0 * v) }; break;
        case sweep: o = { std::sin (v), 0.0 }; break;
        case bounce: o = { driveTriangle (m), driveTriangle (1.5 * m + 0.25) }; break;
        case square: o = squareOffset (m); break;
        default: o = { std::cos (v), std::sin (v) }; break;
    }
    return { (float) clampUnit (centreX + half * o.dx), (float) clampUnit (centreY + half * o.dy) };
}

} // namespace vyra::pad
