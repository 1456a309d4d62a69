#include "engine/HalfBandFir.h"

#include <cmath>
#include <numbers>

namespace vyra
{

namespace
{
std::array<float, HalfBandFir::numTaps> designHalfBand()
{
    std::array<float, HalfBandFir::numTaps> taps {};
    double sum = 0.0;

    for (int n = 0; n < HalfBandFir::numTaps; ++n)
    {
        const double m = n - 15;
        const double x = m * std::numbers::pi / 2.0;
        const double sinc = m == 0 ? 1.0 : std::sin (x) / x;
        const double window = 0.42 - 0.5 * std::cos (2.0 * std::numbers::pi * n / 30.0)
                              + 0.08 * std::cos (4.0 * std::numbers::pi * n / 30.0);
        taps[(size_t) n] = (float) (window * sinc);
        sum += (double) taps[(size_t) n];
    }

    for (auto& t : taps)
        t = (float) ((double) t / sum);

    return taps;
}
} // namespace

const std::array<float, 31>& halfBandTaps()
{
    static const std::array<float, HalfBandFir::numTaps> taps = designHalfBand();
    return taps;
}

HalfBandFir::HalfBandFir() noexcept : taps (halfBandTaps().data()) {}

float HalfBandFir::decimate (float x0, float x1) noexcept
{
    ring[(size_t) position] = ring[(size_t) position + numTaps] = x0;
    const int i = position + 1 == numTaps ? 0 : position + 1;
    ring[(size_t) i] = ring[(size_t) i + numTaps] = x1;
    position = i + 1 == numTaps ? 0 : i + 1;

    const float* window = ring.data() + position;
    float sum = 0.0f;

    for (int k = 0; k < numTaps; ++k)
        sum += taps[k] * window[k];

    return sum;
}

void HalfBandFir::reset() noexcept
{
    ring.fill (0.0f);
    position = 0;
}

} // namespace vyra
