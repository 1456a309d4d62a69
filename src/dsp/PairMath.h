#pragma once

// exp, sin and tanh of two doubles at once, for per-sample paths that take a float from the
// result (SPACE's line gains and its modulation, HEAT's shape of both sides): the library's
// one-value calls cost more there than the rest of the sample. exp and sin stay within a few
// double ulps of the exact value (exp's relative error, sin's absolute error over its
// argument's range below), so the float taken from a result is the library's float but where
// the exact value lies within about 1e-15 of a rounding boundary. Pure inline functions, any
// thread.

#include "dsp/InstructionSet.h"
#include "dsp/SimdLanes.h"

#include <cmath>
#include <cstddef>

namespace vyra::dsp
{
inline namespace VYRA_SIMD_ISA
{

#if VYRA_HAVE_SSE2

namespace pairmath
{
using simd::D2;
using simd::L2;

/** round (x) as a double, and its low bits as an integer (two's complement, |round (x)| < 2^51):
    adding 1.5 x 2^52 leaves no fraction bits, in the default rounding mode to nearest. */
inline D2 roundWithBits (D2 x, L2& bits) noexcept
{
    const auto shifter = D2::set (6755399441055744.0);
    const auto shifted = x + shifter;
    bits = bitsOf (shifted);
    return shifted - shifter;
}

/** p (r) = c[0] + c[1] r + ... by Estrin's scheme: pairs of terms first, then pairs of pairs
    with r^2, r^4 and so on, a chain about log2 (count) steps long where Horner's is count. */
template <std::size_t count>
inline D2 estrin (D2 r, const double (&c)[count]) noexcept
{
    D2 terms[count];
    auto n = count;

    for (std::size_t k = 0; k < n; ++k)
        terms[k] = D2::set (c[k]);

    for (auto power = r; n > 1; power = power * power)
    {
        for (std::size_t k = 0; k < n / 2; ++k)
            terms[k] = terms[2 * k] + terms[2 * k + 1] * power;

        if (n % 2 != 0)
            terms[n / 2] = terms[n - 1];

        n = (n + 1) / 2;
    }

    return terms[0];
}

} // namespace pairmath

/** e^x of both lanes, x clamped to -708..708 (the normal range of the result); a lane that is
    not a number stays one. */
inline simd::D2 expPair (simd::D2 x) noexcept
{
    using namespace pairmath;
    x = max (D2::set (-708.0), min (D2::set (708.0), x)); // min and max pass on a NaN second operand

    // x = n ln 2 + r with |r| <= ln 2 / 2; ln 2 in two parts, the first short enough that n times it is exact.
    L2 bits;
    const auto n = roundWithBits (x * D2::set (1.4426950408889634), bits);
    const auto r = (x - n * D2::set (6.93147180369123816490e-01)) - n * D2::set (1.90821492927058770002e-10);

    // e^r by its Taylor series to r^13: the first term left out is below 1e-16 of the sum.
    static constexpr double taylor[] = { 1.0,
                                         1.0,
                                         1.0 / 2.0,
                                         1.0 / 6.0,
                                         1.0 / 24.0,
                                         1.0 / 120.0,
                                         1.0 / 720.0,
                                         1.0 / 5040.0,
                                         1.0 / 40320.0,
                                         1.0 / 362880.0,
                                         1.0 / 3628800.0,
                                         1.0 / 39916800.0,
                                         1.0 / 479001600.0,
                                         1.0 / 6227020800.0 };
    const auto p = estrin (r, taylor);

    // 2^n from n's bits: n + 1023 lies in 1..2046, the exponent field of 2^n.
    const auto scale = fromBits (simd::shiftLeft<52> (bits + L2::set (1023)));
    return p * scale;
}

/** sin x of both lanes, for |x| up to about 1e6 (SPACE's arguments stay below 20). */
inline simd::D2 sinPair (simd::D2 x) noexcept
{
    using namespace pairmath;

    // x = q pi/2 + r with |r| <= pi/4; pi/2 in two parts, the first 33 bits long.
    L2 bits;
    const auto q = roundWithBits (x * D2::set (0.63661977236758134308), bits);
    const auto r = (x - q * D2::set (1.57079632673412561417e+00)) - q * D2::set (6.07710050650619224932e-11);
    const auto r2 = r * r;

    // Taylor series in r^2: sin r to r^17, cos r to r^18, each far below a double ulp at pi/4.
    static constexpr double sinTaylor[] = { 1.0,
                                            -1.0 / 6.0,
                                            1.0 / 120.0,
                                            -1.0 / 5040.0,
                                            1.0 / 362880.0,
                                            -1.0 / 39916800.0,
                                            1.0 / 6227020800.0,
                                            -1.0 / 1307674368000.0,
                                            1.0 / 355687428096000.0 };
    static constexpr double cosTaylor[] = { 1.0,
                                            -1.0 / 2.0,
                                            1.0 / 24.0,
                                            -1.0 / 720.0,
                                            1.0 / 40320.0,
                                            -1.0 / 3628800.0,
                                            1.0 / 479001600.0,
                                            -1.0 / 87178291200.0,
                                            1.0 / 20922789888000.0,
                                            -1.0 / 6402373705728000.0 };
    const auto sinR = r * estrin (r2, sinTaylor);
    const auto cosR = estrin (r2, cosTaylor);

    // Quarter turn q mod 4: sin r, cos r, -sin r, -cos r.
    const auto odd = lowHalvesEqual (bits & L2::set (1), L2::set (1));
    const auto value = select (odd, cosR, sinR);
    const auto sign = fromBits (simd::shiftLeft<62> (bits & L2::set (2)));
    return value ^ sign;
}

/** tanh x of both lanes: odd, within 2e-13 of the exact value (relative; the most lost just
    above the series' range), 1 in magnitude from |x| = 19.1 on as the double rounds. Rounded
    to float it is the correctly rounded float all but never, where the library's tanhf is an
    ulp off in about one case of six. */
inline simd::D2 tanhPair (simd::D2 x) noexcept
{
    using simd::D2;
    const auto signBit = D2::set (-0.0);
    const auto a = abs (x);

    // tanh a = (e^2a - 1) / (e^2a + 1); below 1/1024 the difference would lose digits, and the
    // series a - a^3/3 + 2a^5/15 - 17a^7/315 is exact to the last bit there.
    const auto e = expPair (a + a);
    const auto one = D2::set (1.0);
    const auto large = (e - one) / (e + one);
    static constexpr double series[] = { 1.0, -1.0 / 3.0, 2.0 / 15.0, -17.0 / 315.0 };
    const auto small = a * pairmath::estrin (a * a, series);
    const auto isSmall = a < D2::set (1.0 / 1024.0);
    return select (isSmall, small, large) | (signBit & x);
}

#endif

/** y[i] = e^x[i] for i < 2 (see expPair). */
inline void expOfTwo (const double* x, double* y) noexcept
{
#if VYRA_HAVE_SSE2
    expPair (simd::D2::load (x)).store (y);
#else
    y[0] = std::exp (x[0]);
    y[1] = std::exp (x[1]);
#endif
}

/** y[i] = tanh x[i] for i < 2 (see tanhPair). */
inline void tanhOfTwo (const double* x, double* y) noexcept
{
#if VYRA_HAVE_SSE2
    tanhPair (simd::D2::load (x)).store (y);
#else
    y[0] = std::tanh (x[0]);
    y[1] = std::tanh (x[1]);
#endif
}

/** y[i] = sin x[i] for i < 2 (see sinPair). */
inline void sinOfTwo (const double* x, double* y) noexcept
{
#if VYRA_HAVE_SSE2
    sinPair (simd::D2::load (x)).store (y);
#else
    y[0] = std::sin (x[0]);
    y[1] = std::sin (x[1]);
#endif
}

} // namespace VYRA_SIMD_ISA
} // namespace vyra::dsp
