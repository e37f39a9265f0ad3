#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/drive/DriveStages.h"

#include <emmintrin.h>

#include <algorithm>

// Further fused stages of the pedal chains (see DriveStages), each repeating the arithmetic of
// the DSP-core block named beside it, and the loaders that copy a core design into them.
namespace PedalStages
{
// FiltBiQuad::process: transposed direct form II with double state, one sample at a time.
using Tdf2 = BiquadTdfStep;

// The coefficients of a core design into a Tdf2 or a DriveStages::Biquad, the stage's history
// kept.
template <class Stage> void load(const FiltBiQuad& design, Stage& stage) noexcept
{
    const FiltBiQuad::Coeffs c = design.getCoeffs();
    stage.b0 = c.b0;
    stage.b1 = c.b1;
    stage.b2 = c.b2;
    stage.a1 = c.a1;
    stage.a2 = c.a2;
}

// Designs a biquad with how(FiltBiQuad&) at LibCommon::sampleRate and loads it into the stage.
template <class Stage, class Design> void design(Stage& stage, Design&& how) noexcept
{
    FiltBiQuad f;
    how(f);
    load(f, stage);
}

// The biased rational curve of AudioNonLinearCurve::vDSP_rationalBiasProcess (post gain 1),
// u = clip(g x + bias, lo, hi), y = (a0 + a1 u) / (1 + b1 u + b2 u^2), less its value at x = 0,
// so that silence gives silence. The denominators used here stay far from 0.
struct BiasedRational
{
    float pre = 1.0f, bias = 0.0f, lo = -1.0f, hi = 1.0f;
    float a0 = 0.0f, a1 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float offset = 0.0f; // raw(0)

    // Stores the curve (b0 is not used: the denominator's constant term is 1) and its offset.
    void set(float inputGain, float biasValue, float low, float high, float n0, float n1, float d1,
             float d2) noexcept;
    // The curve as the core computes it, offset included.
    float raw(float x) const noexcept
    {
        const float v = std::min(std::max(x * pre + bias, lo), hi);
        const float p = v * a1 + a0;
        const float s = v * v;
        const float d = s * b2 + (v * b1 + 1.0f);
        return p / d;
    }
    // In place over a block.
    void process(float* x, unsigned n) const noexcept
    {
        for (unsigned i = 0; i < n; ++i)
            x[i] = raw(x[i]) - offset;
    }
};
} // namespace PedalStages

namespace DriveStages
{
// The products in single precision, the states in the two lanes of a double vector.
template <> struct TwinLanes<PedalStages::Tdf2>
{
    static constexpr bool kDefined = true;
    Lanes b0, b1, b2;
    __m128d a1, a2, s1, s2;
    TwinLanes(const PedalStages::Tdf2& a, const PedalStages::Tdf2& b) noexcept
        : b0(lanes(a.b0, b.b0)), b1(lanes(a.b1, b.b1)), b2(lanes(a.b2, b.b2)),
          a1(_mm_setr_pd(static_cast<double>(a.a1), static_cast<double>(b.a1))),
          a2(_mm_setr_pd(static_cast<double>(a.a2), static_cast<double>(b.a2))), s1(_mm_setr_pd(a.s1, b.s1)),
          s2(_mm_setr_pd(a.s2, b.s2))
    {
    }
    Lanes tick(Lanes x) noexcept
    {
        const __m128d y = _mm_add_pd(_mm_cvtps_pd(b0 * x), s1);
        s1 = _mm_sub_pd(_mm_add_pd(_mm_cvtps_pd(b1 * x), s2), _mm_mul_pd(y, a1));
        s2 = _mm_sub_pd(_mm_cvtps_pd(b2 * x), _mm_mul_pd(y, a2));
        return _mm_cvtpd_ps(y);
    }
    void keep(PedalStages::Tdf2& a, PedalStages::Tdf2& b) const noexcept
    {
        a.s1 = _mm_cvtsd_f64(s1);
        b.s1 = _mm_cvtsd_f64(_mm_unpackhi_pd(s1, s1));
        a.s2 = _mm_cvtsd_f64(s2);
        b.s2 = _mm_cvtsd_f64(_mm_unpackhi_pd(s2, s2));
    }
};
} // namespace DriveStages
