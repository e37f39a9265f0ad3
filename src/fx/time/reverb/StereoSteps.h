#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"

#include <emmintrin.h>

// Two channels' filter recursions in lanes 0 and 1 of one vector, for the stereo reverbs'
// per-frame loops: each lane does the scalar step's operations in its order, so each channel
// keeps the bits of its own filter, with half the operations and the states in registers.
namespace StereoSteps
{
inline __m128 lanes(float left, float right) noexcept
{
    return _mm_unpacklo_ps(_mm_set_ss(left), _mm_set_ss(right));
}

inline float left(__m128 v) noexcept
{
    return _mm_cvtss_f32(v);
}

inline float right(__m128 v) noexcept
{
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
}

// The states of two BiquadTdfStep, left in lane 0 and right in lane 1, back into them.
inline void keepStates(__m128d s1, __m128d s2, BiquadTdfStep& l, BiquadTdfStep& r) noexcept
{
    l.s1 = _mm_cvtsd_f64(s1);
    l.s2 = _mm_cvtsd_f64(s2);
    r.s1 = _mm_cvtsd_f64(_mm_unpackhi_pd(s1, s1));
    r.s2 = _mm_cvtsd_f64(_mm_unpackhi_pd(s2, s2));
}

// BiquadStep (direct form I, single precision).
struct BiquadPair
{
    __m128 b0, b1, b2, a1, a2, x1, x2, y1, y2;

    BiquadPair() = default;
    BiquadPair(const BiquadStep& l, const BiquadStep& r) noexcept
        : b0(lanes(l.b0, r.b0)), b1(lanes(l.b1, r.b1)), b2(lanes(l.b2, r.b2)), a1(lanes(l.a1, r.a1)),
          a2(lanes(l.a2, r.a2)), x1(lanes(l.x1, r.x1)), x2(lanes(l.x2, r.x2)), y1(lanes(l.y1, r.y1)),
          y2(lanes(l.y2, r.y2))
    {
    }
    // l and r in lanes 0 and 1, spare in lane 2: the same step in each lane.
    BiquadPair(const BiquadStep& l, const BiquadStep& r, const BiquadStep& spare) noexcept
        : b0(_mm_setr_ps(l.b0, r.b0, spare.b0, 0.0f)), b1(_mm_setr_ps(l.b1, r.b1, spare.b1, 0.0f)),
          b2(_mm_setr_ps(l.b2, r.b2, spare.b2, 0.0f)), a1(_mm_setr_ps(l.a1, r.a1, spare.a1, 0.0f)),
          a2(_mm_setr_ps(l.a2, r.a2, spare.a2, 0.0f)), x1(_mm_setr_ps(l.x1, r.x1, spare.x1, 0.0f)),
          x2(_mm_setr_ps(l.x2, r.x2, spare.x2, 0.0f)), y1(_mm_setr_ps(l.y1, r.y1, spare.y1, 0.0f)),
          y2(_mm_setr_ps(l.y2, r.y2, spare.y2, 0.0f))
    {
    }
    // a and b in lanes 0 and 1, c and d in lanes 2 and 3.
    BiquadPair(const BiquadStep& a, const BiquadStep& b, const BiquadStep& c, const BiquadStep& d) noexcept
        : b0(_mm_setr_ps(a.b0, b.b0, c.b0, d.b0)), b1(_mm_setr_ps(a.b1, b.b1, c.b1, d.b1)),
          b2(_mm_setr_ps(a.b2, b.b2, c.b2, d.b2)), a1(_mm_setr_ps(a.a1, b.a1, c.a1, d.a1)),
          a2(_mm_setr_ps(a.a2, b.a2, c.a2, d.a2)), x1(_mm_setr_ps(a.x1, b.x1, c.x1, d.x1)),
          x2(_mm_setr_ps(a.x2, b.x2, c.x2, d.x2)), y1(_mm_setr_ps(a.y1, b.y1, c.y1, d.y1)),
          y2(_mm_setr_ps(a.y2, b.y2, c.y2, d.y2))
    {
    }
    // The block paths of two filters, and their histories taken back.
    BiquadPair(const FiltBiQuad& l, const FiltBiQuad& r) noexcept : BiquadPair(l.blockStep(), r.blockStep())
    {
    }
    void keepIn(FiltBiQuad& l, FiltBiQuad& r) const noexcept
    {
        BiquadStep a = l.blockStep(), b = r.blockStep();
        keep(a, b);
        l.keepBlockHistory(a);
        r.keepBlockHistory(b);
    }
    void keep(BiquadStep& l, BiquadStep& r) const noexcept
    {
        l.x1 = left(x1);
        l.x2 = left(x2);
        l.y1 = left(y1);
        l.y2 = left(y2);
        r.x1 = right(x1);
        r.x2 = right(x2);
        r.y1 = right(y1);
        r.y2 = right(y2);
    }
    // Lanes 2 and 3's histories into l and r.
    void keepUpper(BiquadStep& l, BiquadStep& r) const noexcept
    {
        BiquadPair upper = *this;
        for (__m128* v : {&upper.x1, &upper.x2, &upper.y1, &upper.y2})
            *v = _mm_movehl_ps(*v, *v);
        upper.keep(l, r);
    }
    // Lane 2's history into spare.
    void keepSpare(BiquadStep& spare) const noexcept
    {
        spare.x1 = lane2(x1);
        spare.x2 = lane2(x2);
        spare.y1 = lane2(y1);
        spare.y2 = lane2(y2);
    }
    static float lane2(__m128 v) noexcept { return _mm_cvtss_f32(broadcastLane2(v)); }
    static __m128 broadcastLane2(__m128 v) noexcept { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2)); }
    __m128 tick(__m128 x0) noexcept
    {
        __m128 y0 = _mm_add_ps(_mm_mul_ps(b0, x0), _mm_mul_ps(b1, x1));
        y0 = _mm_add_ps(y0, _mm_mul_ps(b2, x2));
        y0 = _mm_sub_ps(y0, _mm_mul_ps(a1, y1));
        y0 = _mm_sub_ps(y0, _mm_mul_ps(a2, y2));
        return push(x0, y0);
    }
    // The histories moved on by a frame of input x0 and output y0; returns y0.
    __m128 push(__m128 x0, __m128 y0) noexcept
    {
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
        return y0;
    }
};

// The coefficients and states of two FiltOnePole smoothers (state = b0 x - a1 state); the
// steps are the loops' own.
struct OnePolePair
{
    __m128 b0, a1, state;

    OnePolePair(const FiltOnePole& l, const FiltOnePole& r) noexcept
        : b0(lanes(l.getB0(), r.getB0())), a1(lanes(l.getA1(), r.getA1())),
          state(lanes(l.getState(), r.getState()))
    {
    }
    void keep(FiltOnePole& l, FiltOnePole& r) const noexcept
    {
        l.setSmoothState(left(state));
        r.setSmoothState(right(state));
    }
};

// BiquadTdfStep (transposed direct form II, double state).
struct TransposedPair
{
    __m128 b0, b1, b2;
    __m128d a1, a2, s1, s2;

    TransposedPair(const BiquadTdfStep& l, const BiquadTdfStep& r) noexcept
        : b0(lanes(l.b0, r.b0)), b1(lanes(l.b1, r.b1)), b2(lanes(l.b2, r.b2)),
          a1(_mm_setr_pd(static_cast<double>(l.a1), static_cast<double>(r.a1))),
          a2(_mm_setr_pd(static_cast<double>(l.a2), static_cast<double>(r.a2))), s1(_mm_setr_pd(l.s1, r.s1)),
          s2(_mm_setr_pd(l.s2, r.s2))
    {
    }
    void keep(BiquadTdfStep& l, BiquadTdfStep& r) const noexcept { keepStates(s1, s2, l, r); }
    __m128 tick(__m128 x) noexcept
    {
        const __m128d y = _mm_add_pd(_mm_cvtps_pd(_mm_mul_ps(b0, x)), s1);
        s1 = _mm_sub_pd(_mm_add_pd(_mm_cvtps_pd(_mm_mul_ps(b1, x)), s2), _mm_mul_pd(y, a1));
        s2 = _mm_sub_pd(_mm_cvtps_pd(_mm_mul_ps(b2, x)), _mm_mul_pd(y, a2));
        return _mm_cvtpd_ps(y);
    }
};
} // namespace StereoSteps
