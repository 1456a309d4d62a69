#include "engine/HalfBandFir.h"

#include "dsp/SilenceTests.h"
#include "dsp/SimdLanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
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

void HalfBandFir::decimateBlock (const float* in, int pairs, float* out) noexcept
{
    constexpr int maxPairs = 16;

    // Silence held and silence in give silence out: each sum adds products of +0 (+0 or -0)
    // to +0, which stays +0, and the ring only moves on. An idle engine decimates nothing else.
    if (pairs > 0 && dsp::allPositiveZero (in, 2 * pairs) && dsp::allPositiveZero (ring.data(), 2 * numTaps))
    {
        std::fill (out, out + pairs, 0.0f);
        position = (position + 2 * pairs) % numTaps;
        return;
    }

    for (; pairs > maxPairs; pairs -= maxPairs, in += 2 * maxPairs, out += maxPairs)
        decimateBlock (in, maxPairs, out);

    if (pairs <= 0)
        return;

    // x: the 31 samples held (oldest first), then the block. Output n sums taps[k] x x[2n + 2 + k]
    // over k, so tap k reads the even samples of x (k even) or the odd ones (k odd) straight
    // from n + 1 + k / 2: four outputs take one load per tap.
    float x[numTaps + 2 * maxPairs];
    std::copy (ring.begin() + position, ring.begin() + position + numTaps, x);
    std::copy (in, in + 2 * pairs, x + numTaps);

    float even[(numTaps + 2 * maxPairs + 1) / 2], odd[(numTaps + 2 * maxPairs) / 2];
    const auto length = numTaps + 2 * pairs;

    for (int i = 0; 2 * i < length; ++i)
        even[i] = x[2 * i];

    for (int i = 0; 2 * i + 1 < length; ++i)
        odd[i] = x[2 * i + 1];

    int n = 0;

#if VYRA_HAVE_SSE2
    // Up to four groups of four outputs side by side, each its own sum in tap order.
    const auto groups = pairs / 4;
    simd::F4 sums[maxPairs / 4] = {};

    for (int k = 0; k < numTaps; ++k)
    {
        const auto tap = simd::F4::set (taps[k]);
        const auto* from = (k % 2 == 0 ? even : odd) + 1 + k / 2;

        for (int g = 0; g < groups; ++g)
            sums[g] = sums[g] + tap * simd::F4::load (from + 4 * g);
    }

    for (int g = 0; g < groups; ++g)
        sums[g].store (out + 4 * g);

    n = 4 * groups;
#endif

    for (; n < pairs; ++n)
    {
        float sum = 0.0f;

        for (int k = 0; k < numTaps; ++k)
            sum += taps[k] * x[2 * n + 2 + k];

        out[n] = sum;
    }

    // The ring as the single calls would leave it.
    for (int i = 0; i < 2 * pairs; ++i)
    {
        ring[(size_t) position] = ring[(size_t) position + numTaps] = in[i];
        position = position + 1 == numTaps ? 0 : position + 1;
    }
}

void HalfBandFir::reset() noexcept
{
    ring.fill (0.0f);
    position = 0;
}

} // namespace vyra
