// The one place this synth speaks to the processor's vector instructions: two-, four- and
// eight-lane float, double and integer vectors, with SSE2 everywhere, a native eight-lane form
// where the including file is compiled for AVX2, and the eight doubles in one register where it
// is compiled for AVX-512 as well. Every operation is the plain IEEE operation per lane (no
// approximations), so a lane computes exactly what the one-value code computes. Used by the
// voice kernels, the winds' renderer and modules, the DSP's pair math and the trace canvas; each
// keeps a plain loop for a build without SSE2 (VYRA_HAVE_SSE2 is 0 there). Header-only, any
// thread (the audio thread's hot loops above all).
//
// The types live in an inline namespace named after the instruction set the including file
// is compiled for (dsp/InstructionSet.h), so a file built for AVX2 never shares an inline
// function with the rest.
#pragma once

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #define VYRA_HAVE_SSE2 1
 #include <emmintrin.h>
#else
 #define VYRA_HAVE_SSE2 0
#endif

#include "dsp/InstructionSet.h"

#if defined(__AVX2__) || defined(__AVX512F__)
 #include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

#if VYRA_HAVE_SSE2

namespace vyra::simd
{
inline namespace VYRA_SIMD_ISA
{

/** Four floats. */
struct F4
{
    __m128 v;

    static constexpr int lanes = 4;

    static F4 load (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
    static F4 set (float x) noexcept { return { _mm_set1_ps (x) }; }
    static F4 zero() noexcept { return { _mm_setzero_ps() }; }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }

    /** Lanes 0 and 1 to p[0] and p[1]; lane 0 alone to p[0]. */
    void storeTwo (float* p) const noexcept { _mm_storel_pi (reinterpret_cast<__m64*> (p), v); }
    void storeOne (float* p) const noexcept { _mm_store_ss (p, v); }

    /** Lane l gets get (l), put together in registers (a store-and-load round trip stalls). */
    template <typename Get>
    static F4 gather (Get get) noexcept { return { _mm_setr_ps (get (0), get (1), get (2), get (3)) }; }
};

inline F4 operator+ (F4 a, F4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
inline F4 operator- (F4 a, F4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
inline F4 operator* (F4 a, F4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
inline F4 operator/ (F4 a, F4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
inline F4 operator<(F4 a, F4 b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
inline F4 operator> (F4 a, F4 b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
inline F4 operator>= (F4 a, F4 b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }
inline F4 operator<= (F4 a, F4 b) noexcept { return { _mm_cmple_ps (a.v, b.v) }; }
inline F4 operator== (F4 a, F4 b) noexcept { return { _mm_cmpeq_ps (a.v, b.v) }; }
inline F4 operator!= (F4 a, F4 b) noexcept { return { _mm_cmpneq_ps (a.v, b.v) }; } // true where either is NaN
inline F4 operator| (F4 a, F4 b) noexcept { return { _mm_or_ps (a.v, b.v) }; }
inline F4 operator& (F4 a, F4 b) noexcept { return { _mm_and_ps (a.v, b.v) }; }

/** mask ? a : b, lane by lane (mask lanes all ones or all zeros). */
inline F4 select (F4 mask, F4 a, F4 b) noexcept
{
    return { _mm_or_ps (_mm_and_ps (mask.v, a.v), _mm_andnot_ps (mask.v, b.v)) };
}

inline F4 abs (F4 a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
inline F4 min (F4 a, F4 b) noexcept { return { _mm_min_ps (a.v, b.v) }; }
inline F4 max (F4 a, F4 b) noexcept { return { _mm_max_ps (a.v, b.v) }; }
inline bool any (F4 mask) noexcept { return _mm_movemask_ps (mask.v) != 0; }
inline bool all (F4 mask) noexcept { return _mm_movemask_ps (mask.v) == 0xf; }

/** Two doubles. */
struct D2
{
    __m128d v;

    static constexpr int lanes = 2;

    static D2 load (const double* p) noexcept { return { _mm_loadu_pd (p) }; }
    static D2 set (double x) noexcept { return { _mm_set1_pd (x) }; }
    static D2 zero() noexcept { return { _mm_setzero_pd() }; }
    void store (double* p) const noexcept { _mm_storeu_pd (p, v); }

    /** Lane 0 gets first, lane 1 second. */
    static D2 of (double first, double second) noexcept { return { _mm_setr_pd (first, second) }; }
};

inline D2 operator+ (D2 a, D2 b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
inline D2 operator- (D2 a, D2 b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
inline D2 operator* (D2 a, D2 b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
inline D2 operator/ (D2 a, D2 b) noexcept { return { _mm_div_pd (a.v, b.v) }; }
inline D2 operator<(D2 a, D2 b) noexcept { return { _mm_cmplt_pd (a.v, b.v) }; }
inline D2 operator> (D2 a, D2 b) noexcept { return { _mm_cmpgt_pd (a.v, b.v) }; }
inline D2 operator>= (D2 a, D2 b) noexcept { return { _mm_cmpge_pd (a.v, b.v) }; }
inline D2 operator& (D2 a, D2 b) noexcept { return { _mm_and_pd (a.v, b.v) }; }
inline D2 operator| (D2 a, D2 b) noexcept { return { _mm_or_pd (a.v, b.v) }; }
inline D2 operator^ (D2 a, D2 b) noexcept { return { _mm_xor_pd (a.v, b.v) }; }

inline D2 select (D2 mask, D2 a, D2 b) noexcept
{
    return { _mm_or_pd (_mm_and_pd (mask.v, a.v), _mm_andnot_pd (mask.v, b.v)) };
}

inline bool any (D2 mask) noexcept { return _mm_movemask_pd (mask.v) != 0; }
inline D2 abs (D2 a) noexcept { return { _mm_andnot_pd (_mm_set1_pd (-0.0), a.v) }; }
inline D2 min (D2 a, D2 b) noexcept { return { _mm_min_pd (a.v, b.v) }; } // b where either is NaN
inline D2 max (D2 a, D2 b) noexcept { return { _mm_max_pd (a.v, b.v) }; } // b where either is NaN

/** The two floats nearest the lanes, in the low half (the high half zero). */
inline F4 toFloat (D2 a) noexcept { return { _mm_cvtpd_ps (a.v) }; }

/** Two 64-bit integers: a D2's bit patterns, to build doubles from their fields. */
struct L2
{
    __m128i v;

    static L2 set (std::int64_t x) noexcept { return { _mm_set1_epi64x (x) }; }
};

inline L2 bitsOf (D2 a) noexcept { return { _mm_castpd_si128 (a.v) }; }
inline D2 fromBits (L2 a) noexcept { return { _mm_castsi128_pd (a.v) }; }
inline L2 operator+ (L2 a, L2 b) noexcept { return { _mm_add_epi64 (a.v, b.v) }; }
inline L2 operator& (L2 a, L2 b) noexcept { return { _mm_and_si128 (a.v, b.v) }; }

template <int count>
inline L2 shiftLeft (L2 a) noexcept
{
    return { _mm_slli_epi64 (a.v, count) };
}

/** A double lane mask: all ones where the low 32 bits of a's and b's lanes are equal. */
inline D2 lowHalvesEqual (L2 a, L2 b) noexcept
{
    // The compare is of 32-bit halves: the low half's mask is copied to the high half.
    const auto low = _mm_cmpeq_epi32 (a.v, b.v);
    return { _mm_castsi128_pd (_mm_shuffle_epi32 (low, _MM_SHUFFLE (2, 2, 0, 0))) };
}

/** Four 32-bit patterns (integers, pixels or floats' bits), compared bit for bit. */
struct I4
{
    __m128i v;

    static I4 load (const void* p) noexcept { return { _mm_loadu_si128 (static_cast<const __m128i*> (p)) }; }
    static I4 set (std::int32_t x) noexcept { return { _mm_set1_epi32 (x) }; }
};

inline I4 operator== (I4 a, I4 b) noexcept { return { _mm_cmpeq_epi32 (a.v, b.v) }; }
inline bool all (I4 mask) noexcept { return _mm_movemask_epi8 (mask.v) == 0xffff; }

/** Sixteen bytes. */
struct B16
{
    __m128i v;

    /** From 16-byte aligned memory. */
    static B16 loadAligned (const void* p) noexcept { return { _mm_load_si128 (static_cast<const __m128i*> (p)) }; }
    static B16 set (std::uint8_t x) noexcept { return { _mm_set1_epi8 ((char) x) }; }
};

inline B16 operator== (B16 a, B16 b) noexcept { return { _mm_cmpeq_epi8 (a.v, b.v) }; }

/** Bit i set where byte i of the mask is. */
inline std::uint32_t bits (B16 mask) noexcept { return (std::uint32_t) _mm_movemask_epi8 (mask.v); }

/** Asks for the cache line holding p ahead of its use (a hint: p need not be valid). */
inline void prefetch (const void* p) noexcept { _mm_prefetch (static_cast<const char*> (p), _MM_HINT_T0); }

/** Four doubles, as two pairs. */
struct D4
{
    __m128d lo, hi;

    static constexpr int lanes = 4;

    static D4 load (const double* p) noexcept { return { _mm_loadu_pd (p), _mm_loadu_pd (p + 2) }; }
    static D4 set (double x) noexcept { return { _mm_set1_pd (x), _mm_set1_pd (x) }; }
    static D4 zero() noexcept { return { _mm_setzero_pd(), _mm_setzero_pd() }; }

    template <typename Get>
    static D4 gather (Get get) noexcept { return { _mm_setr_pd (get (0), get (1)), _mm_setr_pd (get (2), get (3)) }; }
    void store (double* p) const noexcept
    {
        _mm_storeu_pd (p, lo);
        _mm_storeu_pd (p + 2, hi);
    }
};

inline D4 operator+ (D4 a, D4 b) noexcept { return { _mm_add_pd (a.lo, b.lo), _mm_add_pd (a.hi, b.hi) }; }
inline D4 operator- (D4 a, D4 b) noexcept { return { _mm_sub_pd (a.lo, b.lo), _mm_sub_pd (a.hi, b.hi) }; }
inline D4 operator* (D4 a, D4 b) noexcept { return { _mm_mul_pd (a.lo, b.lo), _mm_mul_pd (a.hi, b.hi) }; }
inline D4 operator/ (D4 a, D4 b) noexcept { return { _mm_div_pd (a.lo, b.lo), _mm_div_pd (a.hi, b.hi) }; }
inline D4 operator<(D4 a, D4 b) noexcept { return { _mm_cmplt_pd (a.lo, b.lo), _mm_cmplt_pd (a.hi, b.hi) }; }
inline D4 operator> (D4 a, D4 b) noexcept { return { _mm_cmpgt_pd (a.lo, b.lo), _mm_cmpgt_pd (a.hi, b.hi) }; }
inline D4 operator>= (D4 a, D4 b) noexcept { return { _mm_cmpge_pd (a.lo, b.lo), _mm_cmpge_pd (a.hi, b.hi) }; }
inline D4 operator== (D4 a, D4 b) noexcept { return { _mm_cmpeq_pd (a.lo, b.lo), _mm_cmpeq_pd (a.hi, b.hi) }; }
inline D4 operator| (D4 a, D4 b) noexcept { return { _mm_or_pd (a.lo, b.lo), _mm_or_pd (a.hi, b.hi) }; }
inline D4 operator& (D4 a, D4 b) noexcept { return { _mm_and_pd (a.lo, b.lo), _mm_and_pd (a.hi, b.hi) }; }

inline D4 select (D4 mask, D4 a, D4 b) noexcept
{
    return { _mm_or_pd (_mm_and_pd (mask.lo, a.lo), _mm_andnot_pd (mask.lo, b.lo)),
             _mm_or_pd (_mm_and_pd (mask.hi, a.hi), _mm_andnot_pd (mask.hi, b.hi)) };
}

inline D4 max (D4 a, D4 b) noexcept { return { _mm_max_pd (a.lo, b.lo), _mm_max_pd (a.hi, b.hi) }; }

inline D4 abs (D4 a) noexcept
{
    const auto sign = _mm_set1_pd (-0.0);
    return { _mm_andnot_pd (sign, a.lo), _mm_andnot_pd (sign, a.hi) };
}

inline bool any (D4 mask) noexcept { return (_mm_movemask_pd (mask.lo) | _mm_movemask_pd (mask.hi)) != 0; }

inline D4 toDouble (F4 a) noexcept { return { _mm_cvtps_pd (a.v), _mm_cvtps_pd (_mm_movehl_ps (a.v, a.v)) }; }
inline F4 toFloat (D4 a) noexcept { return { _mm_movelh_ps (_mm_cvtpd_ps (a.lo), _mm_cvtpd_ps (a.hi)) }; }

/** A float lane mask as a double lane mask. */
inline D4 widenMask (F4 mask) noexcept
{
    return { _mm_castps_pd (_mm_unpacklo_ps (mask.v, mask.v)), _mm_castps_pd (_mm_unpackhi_ps (mask.v, mask.v)) };
}

/** Whole and fractional table positions of four phases x 2048: the whole parts, clamped to
    0..2047, go to k; the fractions are returned. */
inline F4 tablePositions (D4 phase, int* k) noexcept
{
    const auto r = phase * D4::set (2048.0);
    auto whole = _mm_unpacklo_epi64 (_mm_cvttpd_epi32 (r.lo), _mm_cvttpd_epi32 (r.hi));
    // Positions are far inside 16 bits, so the 16-bit clamps clamp the 32-bit values.
    whole = _mm_min_epi16 (_mm_max_epi16 (whole, _mm_setzero_si128()), _mm_set1_epi32 (2047));
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (k), whole);
    const D4 kd { _mm_cvtepi32_pd (whole), _mm_cvtepi32_pd (_mm_shuffle_epi32 (whole, _MM_SHUFFLE (1, 0, 3, 2))) };
    return toFloat (r - kd);
}

/** Entries k and k + 1 of one frame in the low half. The pair sits at any float boundary, so it
    is read as an unaligned 64-bit load (a double load there would be a misaligned access). */
inline __m128 entryPair (const float* frame, int k) noexcept
{
    return _mm_castsi128_ps (_mm_loadu_si64 (frame + k));
}

/** Entries k and k + 1 of four lanes' frames: entry k of each lane in now, k + 1 in next. With
    ahead, of the frames that many floats past each lane's (a constant: an offset in each load). */
inline void entries (const float* const* frame, const int* k, F4& now, F4& next, std::ptrdiff_t ahead = 0) noexcept
{
    const auto x01 = _mm_movelh_ps (entryPair (frame[0] + ahead, k[0]), entryPair (frame[1] + ahead, k[1]));
    const auto x23 = _mm_movelh_ps (entryPair (frame[2] + ahead, k[2]), entryPair (frame[3] + ahead, k[3]));
    now = { _mm_shuffle_ps (x01, x23, _MM_SHUFFLE (2, 0, 2, 0)) };
    next = { _mm_shuffle_ps (x01, x23, _MM_SHUFFLE (3, 1, 3, 1)) };
}

/** Samples j .. j + 3 of four lanes' rows into four columns: out + i * stride gets sample j + i
    of lanes 0..3. */
inline void toColumns (F4, const float* const* rows, int j, float* out, int stride) noexcept
{
    auto r0 = _mm_loadu_ps (rows[0] + j), r1 = _mm_loadu_ps (rows[1] + j);
    auto r2 = _mm_loadu_ps (rows[2] + j), r3 = _mm_loadu_ps (rows[3] + j);
    _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
    _mm_storeu_ps (out, r0);
    _mm_storeu_ps (out + stride, r1);
    _mm_storeu_ps (out + 2 * stride, r2);
    _mm_storeu_ps (out + 3 * stride, r3);
}

/** The way back: sample j + i of lane l (at in + i * stride + l) into rows[l][j + i], i = 0..3. */
inline void toRows (F4, const float* in, int stride, float* const* rows, int j) noexcept
{
    auto c0 = _mm_loadu_ps (in), c1 = _mm_loadu_ps (in + stride);
    auto c2 = _mm_loadu_ps (in + 2 * stride), c3 = _mm_loadu_ps (in + 3 * stride);
    _MM_TRANSPOSE4_PS (c0, c1, c2, c3);
    _mm_storeu_ps (rows[0] + j, c0);
    _mm_storeu_ps (rows[1] + j, c1);
    _mm_storeu_ps (rows[2] + j, c2);
    _mm_storeu_ps (rows[3] + j, c3);
}

/** How many samples one toColumns / toRows call moves. */
template <typename F> constexpr int transposeSamples = 4;

//==============================================================================
/** Eight lanes as two independent halves of four: their dependency chains interleave. */
template <typename V>
struct Pair
{
    V a, b;

    static constexpr int lanes = 2 * V::lanes;

    template <typename T>
    static Pair load (const T* p) noexcept { return { V::load (p), V::load (p + V::lanes) }; }

    template <typename T>
    static Pair set (T x) noexcept { return { V::set (x), V::set (x) }; }

    static Pair zero() noexcept { return { V::zero(), V::zero() }; }

    template <typename Get>
    static Pair gather (Get get) noexcept
    {
        return { V::gather ([&] (int l) { return get (l); }), V::gather ([&] (int l) { return get (l + V::lanes); }) };
    }

    template <typename T>
    void store (T* p) const noexcept
    {
        a.store (p);
        b.store (p + V::lanes);
    }
};

template <typename V> Pair<V> operator+ (Pair<V> x, Pair<V> y) noexcept { return { x.a + y.a, x.b + y.b }; }
template <typename V> Pair<V> operator- (Pair<V> x, Pair<V> y) noexcept { return { x.a - y.a, x.b - y.b }; }
template <typename V> Pair<V> operator* (Pair<V> x, Pair<V> y) noexcept { return { x.a * y.a, x.b * y.b }; }
template <typename V> Pair<V> operator/ (Pair<V> x, Pair<V> y) noexcept { return { x.a / y.a, x.b / y.b }; }
template <typename V> Pair<V> operator<(Pair<V> x, Pair<V> y) noexcept { return { x.a < y.a, x.b < y.b }; }
template <typename V> Pair<V> operator> (Pair<V> x, Pair<V> y) noexcept { return { x.a > y.a, x.b > y.b }; }
template <typename V> Pair<V> operator>= (Pair<V> x, Pair<V> y) noexcept { return { x.a >= y.a, x.b >= y.b }; }
template <typename V> Pair<V> operator== (Pair<V> x, Pair<V> y) noexcept { return { x.a == y.a, x.b == y.b }; }
template <typename V> Pair<V> operator!= (Pair<V> x, Pair<V> y) noexcept { return { x.a != y.a, x.b != y.b }; }
template <typename V> Pair<V> operator| (Pair<V> x, Pair<V> y) noexcept { return { x.a | y.a, x.b | y.b }; }
template <typename V> Pair<V> operator& (Pair<V> x, Pair<V> y) noexcept { return { x.a & y.a, x.b & y.b }; }
template <typename V> Pair<V> select (Pair<V> m, Pair<V> x, Pair<V> y) noexcept { return { select (m.a, x.a, y.a), select (m.b, x.b, y.b) }; }
template <typename V> Pair<V> abs (Pair<V> x) noexcept { return { abs (x.a), abs (x.b) }; }
template <typename V> Pair<V> min (Pair<V> x, Pair<V> y) noexcept { return { min (x.a, y.a), min (x.b, y.b) }; }
template <typename V> Pair<V> max (Pair<V> x, Pair<V> y) noexcept { return { max (x.a, y.a), max (x.b, y.b) }; }
template <typename V> bool any (Pair<V> m) noexcept { return any (m.a) || any (m.b); }
inline Pair<D4> toDouble (Pair<F4> x) noexcept { return { toDouble (x.a), toDouble (x.b) }; }
inline Pair<F4> toFloat (Pair<D4> x) noexcept { return { toFloat (x.a), toFloat (x.b) }; }
inline Pair<D4> widenMask (Pair<F4> m) noexcept { return { widenMask (m.a), widenMask (m.b) }; }

inline Pair<F4> tablePositions (Pair<D4> phase, int* k) noexcept
{
    return { tablePositions (phase.a, k), tablePositions (phase.b, k + 4) };
}

inline void entries (const float* const* frame, const int* k, Pair<F4>& now, Pair<F4>& next,
                     std::ptrdiff_t ahead = 0) noexcept
{
    entries (frame, k, now.a, next.a, ahead);
    entries (frame + 4, k + 4, now.b, next.b, ahead);
}

template <typename V>
inline void toColumns (Pair<V>, const float* const* rows, int j, float* out, int stride) noexcept
{
    toColumns (V {}, rows, j, out, stride);
    toColumns (V {}, rows + V::lanes, j, out + V::lanes, stride);
}

template <typename V>
inline void toRows (Pair<V>, const float* in, int stride, float* const* rows, int j) noexcept
{
    toRows (V {}, in, stride, rows, j);
    toRows (V {}, in + V::lanes, stride, rows + V::lanes, j);
}

template <typename V> constexpr int transposeSamples<Pair<V>> = transposeSamples<V>;

/** The double vector that goes with a float vector of as many lanes. */
template <typename F> struct DoubleOf;
template <> struct DoubleOf<F4>
{
    using type = D4;
};
template <> struct DoubleOf<Pair<F4>>
{
    using type = Pair<D4>;
};

 #if defined(__AVX2__)

//==============================================================================
/** Eight floats in one AVX register. */
struct F8
{
    __m256 v;

    static constexpr int lanes = 8;

    static F8 load (const float* p) noexcept { return { _mm256_loadu_ps (p) }; }
    static F8 set (float x) noexcept { return { _mm256_set1_ps (x) }; }
    static F8 zero() noexcept { return { _mm256_setzero_ps() }; }
    void store (float* p) const noexcept { _mm256_storeu_ps (p, v); }

    template <typename Get>
    static F8 gather (Get get) noexcept
    {
        return { _mm256_setr_ps (get (0), get (1), get (2), get (3), get (4), get (5), get (6), get (7)) };
    }
};

inline F8 operator+ (F8 a, F8 b) noexcept { return { _mm256_add_ps (a.v, b.v) }; }
inline F8 operator- (F8 a, F8 b) noexcept { return { _mm256_sub_ps (a.v, b.v) }; }
inline F8 operator* (F8 a, F8 b) noexcept { return { _mm256_mul_ps (a.v, b.v) }; }
inline F8 operator/ (F8 a, F8 b) noexcept { return { _mm256_div_ps (a.v, b.v) }; }
inline F8 operator<(F8 a, F8 b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_LT_OQ) }; }
inline F8 operator> (F8 a, F8 b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_GT_OQ) }; }
inline F8 operator>= (F8 a, F8 b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_GE_OQ) }; }
inline F8 operator== (F8 a, F8 b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_EQ_OQ) }; }
inline F8 operator!= (F8 a, F8 b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_NEQ_UQ) }; }
inline F8 operator| (F8 a, F8 b) noexcept { return { _mm256_or_ps (a.v, b.v) }; }
inline F8 operator& (F8 a, F8 b) noexcept { return { _mm256_and_ps (a.v, b.v) }; }
inline F8 select (F8 mask, F8 a, F8 b) noexcept { return { _mm256_blendv_ps (b.v, a.v, mask.v) }; }
inline F8 abs (F8 a) noexcept { return { _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a.v) }; }
inline F8 min (F8 a, F8 b) noexcept { return { _mm256_min_ps (a.v, b.v) }; }
inline F8 max (F8 a, F8 b) noexcept { return { _mm256_max_ps (a.v, b.v) }; }
inline bool any (F8 mask) noexcept { return _mm256_movemask_ps (mask.v) != 0; }

  #if defined(__AVX512F__) && defined(__AVX512DQ__)
/** Eight doubles in one AVX-512 register, where the file is compiled for it: the kernel's double
    work (phases, shapes, envelope steps, table positions) in half the instructions of two AVX
    registers. Its comparisons give a mask register (M8), which selects without a round trip
    through a vector. */
struct D8
{
    __m512d v;

    static constexpr int lanes = 8;

    static D8 load (const double* p) noexcept { return { _mm512_loadu_pd (p) }; }
    static D8 set (double x) noexcept { return { _mm512_set1_pd (x) }; }
    static D8 zero() noexcept { return { _mm512_setzero_pd() }; }

    template <typename Get>
    static D8 gather (Get get) noexcept
    {
        return { _mm512_setr_pd (get (0), get (1), get (2), get (3), get (4), get (5), get (6), get (7)) };
    }
    void store (double* p) const noexcept { _mm512_storeu_pd (p, v); }
};

// The conversions and max take an all-lanes mask: their unmasked forms in GCC 12's headers start
// from an undefined register and warn of it.
constexpr __mmask8 allLanes = 0xff;

/** Which of eight double lanes a comparison holds for, one bit each. */
struct M8
{
    __mmask8 k;
};

inline M8 operator| (M8 a, M8 b) noexcept { return { static_cast<__mmask8> (a.k | b.k) }; }
inline M8 operator& (M8 a, M8 b) noexcept { return { static_cast<__mmask8> (a.k & b.k) }; }
inline bool any (M8 m) noexcept { return m.k != 0; }

inline D8 operator+ (D8 a, D8 b) noexcept { return { _mm512_add_pd (a.v, b.v) }; }
inline D8 operator- (D8 a, D8 b) noexcept { return { _mm512_sub_pd (a.v, b.v) }; }
inline D8 operator* (D8 a, D8 b) noexcept { return { _mm512_mul_pd (a.v, b.v) }; }
inline D8 operator/ (D8 a, D8 b) noexcept { return { _mm512_div_pd (a.v, b.v) }; }
inline M8 operator<(D8 a, D8 b) noexcept { return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_LT_OQ) }; }
inline M8 operator> (D8 a, D8 b) noexcept { return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_GT_OQ) }; }
inline M8 operator>= (D8 a, D8 b) noexcept { return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_GE_OQ) }; }
inline M8 operator== (D8 a, D8 b) noexcept { return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_EQ_OQ) }; }
inline D8 select (M8 m, D8 a, D8 b) noexcept { return { _mm512_mask_blend_pd (m.k, b.v, a.v) }; }
inline D8 max (D8 a, D8 b) noexcept { return { _mm512_maskz_max_pd (allLanes, a.v, b.v) }; }
inline D8 abs (D8 a) noexcept { return { _mm512_andnot_pd (_mm512_set1_pd (-0.0), a.v) }; }
inline D8 toDouble (F8 a) noexcept { return { _mm512_maskz_cvtps_pd (allLanes, a.v) }; }
inline F8 toFloat (D8 a) noexcept { return { _mm512_maskz_cvtpd_ps (allLanes, a.v) }; }

inline M8 widenMask (F8 m) noexcept { return { static_cast<__mmask8> (_mm256_movemask_ps (m.v)) }; }

inline F8 tablePositions (D8 phase, int* k) noexcept
{
    const auto r = phase * D8::set (2048.0);
    auto whole = _mm512_maskz_cvttpd_epi32 (allLanes, r.v);
    whole = _mm256_min_epi32 (_mm256_max_epi32 (whole, _mm256_setzero_si256()), _mm256_set1_epi32 (2047));
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (k), whole);
    return toFloat (r - D8 { _mm512_maskz_cvtepi32_pd (allLanes, whole) });
}

  #else
/** Eight doubles in two AVX registers (lanes 0..3 and 4..7). */
struct D8
{
    __m256d lo, hi;

    static constexpr int lanes = 8;

    static D8 load (const double* p) noexcept { return { _mm256_loadu_pd (p), _mm256_loadu_pd (p + 4) }; }
    static D8 set (double x) noexcept { return { _mm256_set1_pd (x), _mm256_set1_pd (x) }; }
    static D8 zero() noexcept { return { _mm256_setzero_pd(), _mm256_setzero_pd() }; }

    template <typename Get>
    static D8 gather (Get get) noexcept
    {
        return { _mm256_setr_pd (get (0), get (1), get (2), get (3)), _mm256_setr_pd (get (4), get (5), get (6), get (7)) };
    }
    void store (double* p) const noexcept
    {
        _mm256_storeu_pd (p, lo);
        _mm256_storeu_pd (p + 4, hi);
    }
};

inline D8 operator+ (D8 a, D8 b) noexcept { return { _mm256_add_pd (a.lo, b.lo), _mm256_add_pd (a.hi, b.hi) }; }
inline D8 operator- (D8 a, D8 b) noexcept { return { _mm256_sub_pd (a.lo, b.lo), _mm256_sub_pd (a.hi, b.hi) }; }
inline D8 operator* (D8 a, D8 b) noexcept { return { _mm256_mul_pd (a.lo, b.lo), _mm256_mul_pd (a.hi, b.hi) }; }
inline D8 operator/ (D8 a, D8 b) noexcept { return { _mm256_div_pd (a.lo, b.lo), _mm256_div_pd (a.hi, b.hi) }; }
inline D8 operator<(D8 a, D8 b) noexcept { return { _mm256_cmp_pd (a.lo, b.lo, _CMP_LT_OQ), _mm256_cmp_pd (a.hi, b.hi, _CMP_LT_OQ) }; }
inline D8 operator> (D8 a, D8 b) noexcept { return { _mm256_cmp_pd (a.lo, b.lo, _CMP_GT_OQ), _mm256_cmp_pd (a.hi, b.hi, _CMP_GT_OQ) }; }
inline D8 operator>= (D8 a, D8 b) noexcept { return { _mm256_cmp_pd (a.lo, b.lo, _CMP_GE_OQ), _mm256_cmp_pd (a.hi, b.hi, _CMP_GE_OQ) }; }
inline D8 operator== (D8 a, D8 b) noexcept { return { _mm256_cmp_pd (a.lo, b.lo, _CMP_EQ_OQ), _mm256_cmp_pd (a.hi, b.hi, _CMP_EQ_OQ) }; }
inline D8 operator| (D8 a, D8 b) noexcept { return { _mm256_or_pd (a.lo, b.lo), _mm256_or_pd (a.hi, b.hi) }; }
inline D8 operator& (D8 a, D8 b) noexcept { return { _mm256_and_pd (a.lo, b.lo), _mm256_and_pd (a.hi, b.hi) }; }
inline D8 select (D8 m, D8 a, D8 b) noexcept { return { _mm256_blendv_pd (b.lo, a.lo, m.lo), _mm256_blendv_pd (b.hi, a.hi, m.hi) }; }
inline D8 max (D8 a, D8 b) noexcept { return { _mm256_max_pd (a.lo, b.lo), _mm256_max_pd (a.hi, b.hi) }; }

inline D8 abs (D8 a) noexcept
{
    const auto sign = _mm256_set1_pd (-0.0);
    return { _mm256_andnot_pd (sign, a.lo), _mm256_andnot_pd (sign, a.hi) };
}

inline bool any (D8 m) noexcept { return (_mm256_movemask_pd (m.lo) | _mm256_movemask_pd (m.hi)) != 0; }

inline D8 toDouble (F8 a) noexcept
{
    return { _mm256_cvtps_pd (_mm256_castps256_ps128 (a.v)), _mm256_cvtps_pd (_mm256_extractf128_ps (a.v, 1)) };
}

inline F8 toFloat (D8 a) noexcept
{
    return { _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm256_cvtpd_ps (a.lo)), _mm256_cvtpd_ps (a.hi), 1) };
}

inline D8 widenMask (F8 m) noexcept
{
    const auto bits = _mm256_castps_si256 (m.v);
    return { _mm256_castsi256_pd (_mm256_cvtepi32_epi64 (_mm256_castsi256_si128 (bits))),
             _mm256_castsi256_pd (_mm256_cvtepi32_epi64 (_mm256_extracti128_si256 (bits, 1))) };
}

inline F8 tablePositions (D8 phase, int* k) noexcept
{
    const auto scale = _mm256_set1_pd (2048.0);
    const auto rlo = _mm256_mul_pd (phase.lo, scale);
    const auto rhi = _mm256_mul_pd (phase.hi, scale);
    auto whole = _mm256_set_m128i (_mm256_cvttpd_epi32 (rhi), _mm256_cvttpd_epi32 (rlo));
    whole = _mm256_min_epi32 (_mm256_max_epi32 (whole, _mm256_setzero_si256()), _mm256_set1_epi32 (2047));
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (k), whole);
    const D8 kd { _mm256_cvtepi32_pd (_mm256_castsi256_si128 (whole)), _mm256_cvtepi32_pd (_mm256_extracti128_si256 (whole, 1)) };
    return toFloat (D8 { rlo, rhi } - kd);
}
  #endif

inline void entries (const float* const* frame, const int* k, F8& now, F8& next, std::ptrdiff_t ahead = 0) noexcept
{
    F4 nowLo, nextLo, nowHi, nextHi;
    entries (frame, k, nowLo, nextLo, ahead);
    entries (frame + 4, k + 4, nowHi, nextHi, ahead);
    now = { _mm256_set_m128 (nowHi.v, nowLo.v) };
    next = { _mm256_set_m128 (nextHi.v, nextLo.v) };
}

/** An 8 x 8 transpose: row i of the result is element i of each of the eight inputs. */
inline void transpose8 (__m256& r0, __m256& r1, __m256& r2, __m256& r3, __m256& r4, __m256& r5, __m256& r6,
                        __m256& r7) noexcept
{
    const auto t0 = _mm256_unpacklo_ps (r0, r1), t1 = _mm256_unpackhi_ps (r0, r1);
    const auto t2 = _mm256_unpacklo_ps (r2, r3), t3 = _mm256_unpackhi_ps (r2, r3);
    const auto t4 = _mm256_unpacklo_ps (r4, r5), t5 = _mm256_unpackhi_ps (r4, r5);
    const auto t6 = _mm256_unpacklo_ps (r6, r7), t7 = _mm256_unpackhi_ps (r6, r7);
    const auto s0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0)), s1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
    const auto s2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0)), s3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
    const auto s4 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (1, 0, 1, 0)), s5 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (3, 2, 3, 2));
    const auto s6 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (1, 0, 1, 0)), s7 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (3, 2, 3, 2));
    r0 = _mm256_permute2f128_ps (s0, s4, 0x20);
    r1 = _mm256_permute2f128_ps (s1, s5, 0x20);
    r2 = _mm256_permute2f128_ps (s2, s6, 0x20);
    r3 = _mm256_permute2f128_ps (s3, s7, 0x20);
    r4 = _mm256_permute2f128_ps (s0, s4, 0x31);
    r5 = _mm256_permute2f128_ps (s1, s5, 0x31);
    r6 = _mm256_permute2f128_ps (s2, s6, 0x31);
    r7 = _mm256_permute2f128_ps (s3, s7, 0x31);
}

inline void toColumns (F8, const float* const* rows, int j, float* out, int stride) noexcept
{
    __m256 r[8];

    for (int l = 0; l < 8; ++l)
        r[l] = _mm256_loadu_ps (rows[l] + j);

    transpose8 (r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);

    for (int i = 0; i < 8; ++i)
        _mm256_storeu_ps (out + i * stride, r[i]);
}

inline void toRows (F8, const float* in, int stride, float* const* rows, int j) noexcept
{
    __m256 c[8];

    for (int i = 0; i < 8; ++i)
        c[i] = _mm256_loadu_ps (in + i * stride);

    transpose8 (c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);

    for (int l = 0; l < 8; ++l)
        _mm256_storeu_ps (rows[l] + j, c[l]);
}

template <> constexpr int transposeSamples<F8> = 8;

template <> struct DoubleOf<F8>
{
    using type = D8;
};

 #endif

} // namespace VYRA_SIMD_ISA
} // namespace vyra::simd

#endif
