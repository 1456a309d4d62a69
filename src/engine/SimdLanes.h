// Four-lane float and double vectors over SSE2 for the four-voice kernel. Every operation
// is the plain IEEE operation per lane (no approximations), so a lane computes exactly what
// the one-voice code computes. Audio thread; header-only.
#pragma once

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #define VYRA_HAVE_SSE2 1
 #include <emmintrin.h>
#else
 // At 0, none of the types below exist, so code using them must sit inside #if VYRA_HAVE_SSE2 with
 // a scalar path beside it.
 #define VYRA_HAVE_SSE2 0
#endif

#if VYRA_HAVE_SSE2

namespace vyra::simd
{

/** Four floats. */
struct F4
{
    __m128 v;

    // Loads and stores are the unaligned kind, so p needs no 16-byte alignment, but four floats
    // must be there.
    static F4 load (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
    static F4 set (float x) noexcept { return { _mm_set1_ps (x) }; }
    static F4 zero() noexcept { return { _mm_setzero_ps() }; }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }
};

inline F4 operator+ (F4 a, F4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
inline F4 operator- (F4 a, F4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
inline F4 operator* (F4 a, F4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
inline F4 operator/ (F4 a, F4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
// Comparisons return bit masks, all ones or all zeros per lane, not 1.0 or 0.0; pass them to
// select, any, & or |. A NaN operand makes these comparisons false in its lane.
inline F4 operator< (F4 a, F4 b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
inline F4 operator> (F4 a, F4 b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
inline F4 operator>= (F4 a, F4 b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }
inline F4 operator== (F4 a, F4 b) noexcept { return { _mm_cmpeq_ps (a.v, b.v) }; }
inline F4 operator| (F4 a, F4 b) noexcept { return { _mm_or_ps (a.v, b.v) }; }
inline F4 operator& (F4 a, F4 b) noexcept { return { _mm_and_ps (a.v, b.v) }; }

/** mask ? a : b, lane by lane (mask lanes all ones or all zeros). */
inline F4 select (F4 mask, F4 a, F4 b) noexcept
{
    // Both a and b are already computed for all lanes, so this replaces a branch's result but
    // skips none of its work.
    return { _mm_or_ps (_mm_and_ps (mask.v, a.v), _mm_andnot_ps (mask.v, b.v)) };
}

// -0.0f has only the sign bit set, so clearing that bit gives the magnitude and leaves the rest
// untouched.
inline F4 abs (F4 a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
// Reads only the sign bit of each lane, which suffices for a mask; on ordinary numbers it would
// report negative lanes instead.
inline bool any (F4 mask) noexcept { return _mm_movemask_ps (mask.v) != 0; }

/** Four doubles, as two pairs. */
struct D4
{
    // Lanes 0 and 1 are in lo, 2 and 3 in hi, matching the lane order of F4.
    __m128d lo, hi;

    static D4 load (const double* p) noexcept { return { _mm_loadu_pd (p), _mm_loadu_pd (p + 2) }; }
    static D4 set (double x) noexcept { return { _mm_set1_pd (x), _mm_set1_pd (x) }; }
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
inline D4 operator< (D4 a, D4 b) noexcept { return { _mm_cmplt_pd (a.lo, b.lo), _mm_cmplt_pd (a.hi, b.hi) }; }
inline D4 operator> (D4 a, D4 b) noexcept { return { _mm_cmpgt_pd (a.lo, b.lo), _mm_cmpgt_pd (a.hi, b.hi) }; }
inline D4 operator>= (D4 a, D4 b) noexcept { return { _mm_cmpge_pd (a.lo, b.lo), _mm_cmpge_pd (a.hi, b.hi) }; }
inline D4 operator== (D4 a, D4 b) noexcept { return { _mm_cmpeq_pd (a.lo, b.lo), _mm_cmpeq_pd (a.hi, b.hi) }; }
inline D4 operator& (D4 a, D4 b) noexcept { return { _mm_and_pd (a.lo, b.lo), _mm_and_pd (a.hi, b.hi) }; }

inline D4 select (D4 mask, D4 a, D4 b) noexcept
{
    return { _mm_or_pd (_mm_and_pd (mask.lo, a.lo), _mm_andnot_pd (mask.lo, b.lo)),
             _mm_or_pd (_mm_and_pd (mask.hi, a.hi), _mm_andnot_pd (mask.hi, b.hi)) };
}

// Gives b when the operands are equal or either is NaN, as std::max (b, a) does, so swapping the
// arguments changes what a NaN turns into.
inline D4 max (D4 a, D4 b) noexcept { return { _mm_max_pd (a.lo, b.lo), _mm_max_pd (a.hi, b.hi) }; }

inline D4 abs (D4 a) noexcept
{
    const auto sign = _mm_set1_pd (-0.0);
    return { _mm_andnot_pd (sign, a.lo), _mm_andnot_pd (sign, a.hi) };
}

inline bool any (D4 mask) noexcept { return (_mm_movemask_pd (mask.lo) | _mm_movemask_pd (mask.hi)) != 0; }

// The conversion reads just the low two floats, so lanes 2 and 3 are first moved down for hi.
inline D4 toDouble (F4 a) noexcept { return { _mm_cvtps_pd (a.v), _mm_cvtps_pd (_mm_movehl_ps (a.v, a.v)) }; }
inline F4 toFloat (D4 a) noexcept { return { _mm_movelh_ps (_mm_cvtpd_ps (a.lo), _mm_cvtpd_ps (a.hi)) }; }

/** A float lane mask as a double lane mask. */
inline D4 widenMask (F4 mask) noexcept
{
    // Doubles each lane's bits to fill 64 instead of converting: all ones read as a float is a
    // NaN, and a numeric conversion would not keep the mask intact.
    return { _mm_castps_pd (_mm_unpacklo_ps (mask.v, mask.v)), _mm_castps_pd (_mm_unpackhi_ps (mask.v, mask.v)) };
}

/** A double lane mask as a float lane mask. */
inline F4 narrowMask (D4 mask) noexcept
{
    // Takes the low 32 bits of each 64-bit lane, enough because both halves of a mask lane are
    // equal.
    return { _mm_shuffle_ps (_mm_castpd_ps (mask.lo), _mm_castpd_ps (mask.hi), _MM_SHUFFLE (2, 0, 2, 0)) };
}

} // namespace vyra::simd

#endif
