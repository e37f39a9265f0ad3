#pragma once

// Filter steps with fused multiply-adds for the reverbs' units built for AVX2 with FMA (include
// only there). Each recursion is written so that its feedback term is the one fused: the
// feed-forward terms and the older feedback term are summed off the path from frame to frame.
#include "fx/time/reverb/StereoSteps.h"

#include <immintrin.h>

namespace avx2
{
// BiquadStep: y1 is taken off the rest by the last multiply-add, x0 added by the one before,
// so that a filter in series waits two multiply-adds on the one before it.
struct Biquad : StereoSteps::BiquadPair
{
    using BiquadPair::BiquadPair;
    Biquad(const StereoSteps::BiquadPair& p) noexcept : BiquadPair(p) {}
    __m128 tick(__m128 x0) noexcept
    {
        const __m128 older = _mm_fnmadd_ps(a2, y2, _mm_fmadd_ps(b2, x2, _mm_mul_ps(b1, x1)));
        const __m128 y0 = _mm_fnmadd_ps(a1, y1, _mm_fmadd_ps(b0, x0, older));
        return push(x0, y0);
    }
};

// BiquadStep with both feedback terms taken off last, each by a multiply-add of its own: a lone
// recursion waits one multiply-add a frame, while its input waits three.
struct ShortBiquad : StereoSteps::BiquadPair
{
    ShortBiquad(const StereoSteps::BiquadPair& p) noexcept : BiquadPair(p) {}
    __m128 tick(__m128 x0) noexcept
    {
        const __m128 fed = _mm_fmadd_ps(b0, x0, _mm_fmadd_ps(b1, x1, _mm_mul_ps(b2, x2)));
        const __m128 y0 = _mm_fnmadd_ps(a1, y1, _mm_fnmadd_ps(a2, y2, fed));
        return push(x0, y0);
    }
};

// BiquadTdfStep (double state) with the feedback fused. s1 stays the state from frame to
// frame (a shorter path through q = s1 + a1 y would make a block's end round differently from
// its middle, and the output depend on where blocks start).
struct Transposed : StereoSteps::TransposedPair
{
    using TransposedPair::TransposedPair;
    __m128 tick(__m128 x) noexcept
    {
        const __m128d y = _mm_add_pd(_mm_cvtps_pd(_mm_mul_ps(b0, x)), s1);
        s1 = _mm_fnmadd_pd(y, a1, _mm_add_pd(_mm_cvtps_pd(_mm_mul_ps(b1, x)), s2));
        s2 = _mm_fnmadd_pd(y, a2, _mm_cvtps_pd(_mm_mul_ps(b2, x)));
        return _mm_cvtpd_ps(y);
    }
};

// BiquadTdfStep of two channels in double from the input on, the output's term taken into
// the states' recursions (c1 = b1 - a1 b0, c2 = b2 - a2 b0): from frame to frame each state waits
// on the states alone, not on the output as well. The states keep their meaning, so a block
// may start anywhere.
struct WideTransposed
{
    __m128d b0, c1, c2, a1, a2, s1, s2;

    WideTransposed(const BiquadTdfStep& l, const BiquadTdfStep& r) noexcept
        : b0(pair(l.b0, r.b0)), a1(pair(l.a1, r.a1)), a2(pair(l.a2, r.a2)), s1(_mm_setr_pd(l.s1, r.s1)),
          s2(_mm_setr_pd(l.s2, r.s2))
    {
        c1 = _mm_fnmadd_pd(a1, b0, pair(l.b1, r.b1));
        c2 = _mm_fnmadd_pd(a2, b0, pair(l.b2, r.b2));
    }
    static __m128d pair(float l, float r) noexcept
    {
        return _mm_setr_pd(static_cast<double>(l), static_cast<double>(r));
    }
    void keep(BiquadTdfStep& l, BiquadTdfStep& r) const noexcept { StereoSteps::keepStates(s1, s2, l, r); }
    // x: the left and the right sample in lanes 0 and 1.
    __m128 tick(__m128d x) noexcept
    {
        const __m128d y = _mm_fmadd_pd(b0, x, s1);
        const __m128d next = _mm_fnmadd_pd(a1, s1, _mm_add_pd(_mm_mul_pd(c1, x), s2));
        s2 = _mm_fnmadd_pd(a2, s1, _mm_mul_pd(c2, x));
        s1 = next;
        return _mm_cvtpd_ps(y);
    }
};
} // namespace avx2
