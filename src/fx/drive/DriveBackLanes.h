#pragma once

#include "fx/drive/DriveStages.h"
#include "fx/drive/DriveTwin.h"

#include <immintrin.h>

// For units built for AVX2 with FMA (*Avx2.cpp) only. The stages after a TS9 curve (DC blocker,
// low-pass, tone bands, level glide) of one or two channels in the lanes of one vector, with
// each low-pass run on its output over b0 (z = x - a1 z) and the b0s taken into the band
// gains: a frame waits on one multiply-add per filter and none of the multiplies between them.
// Within rounding of FusedTicks; a channel gets the same bits with a twin or alone (then the
// second lanes repeat it). The output leaves guarded as OutputGuard::clean guards it.
namespace DriveStages::avx2
{
// One channel's stages after the curve.
struct BackChannel
{
    DcBlock& dcBlock;
    LowPass& lowPass;
    Bands& bands;
    Glide& level;
};

namespace detail
{
// A low-pass's state over the gain in front of its z (its b0, times the b0 of a scaled low-pass
// before it), and back. No b0 is 0: the cut-offs are above 0 Hz.
struct ScaledPole
{
    Lanes a1, z;
    ScaledPole(const LowPass& a, float sa, const LowPass& b, float sb) noexcept
        : a1(lanes(a.a1, b.a1)), z(lanes(a.y / sa, b.y / sb))
    {
    }
    Lanes tick(Lanes x) noexcept
    {
        z = _mm_fnmadd_ps(a1, z, x);
        return z;
    }
    static void keep(LowPass& f, float scale, float z) noexcept { f.y = scale * z; }
};

struct BackLanes
{
    Lanes R, x1, y; // the DC blocker
    ScaledPole lp, low, high;
    Lanes lowGain, highGain, lpGain; // over the scales, as gainOf; b0 g2
    Lanes step, gain;

    BackLanes(const BackChannel& a, const BackChannel& b) noexcept
        : R(lanes(a.dcBlock.R, b.dcBlock.R)), x1(lanes(a.dcBlock.x1, b.dcBlock.x1)),
          y(lanes(a.dcBlock.y, b.dcBlock.y)), lp(a.lowPass, a.lowPass.b0, b.lowPass, b.lowPass.b0),
          low(a.bands.low, scaleOf(a, 0), b.bands.low, scaleOf(b, 0)),
          high(a.bands.high, scaleOf(a, 1), b.bands.high, scaleOf(b, 1)),
          lowGain(lanes(gainOf(a, 0), gainOf(b, 0))), highGain(lanes(gainOf(a, 1), gainOf(b, 1))),
          lpGain(lanes(a.lowPass.b0 * a.bands.gain[2], b.lowPass.b0 * b.bands.gain[2])),
          step(lanes(a.level.step, b.level.step)), gain(lanes(a.level.gain, b.level.gain))
    {
    }
    // The lower (band 0) or the upper (band 1) band filter's scale.
    static float scaleOf(const BackChannel& c, int band) noexcept
    {
        return c.lowPass.b0 * (band == 0 ? c.bands.low : c.bands.high).b0;
    }
    // The sum's gain of that filter's scaled output.
    static float gainOf(const BackChannel& c, int band) noexcept
    {
        return (c.bands.gain[band] - c.bands.gain[band + 1]) * scaleOf(c, band);
    }

    // One frame [A B A B].
    Lanes tick(Lanes x) noexcept
    {
        y = _mm_fmadd_ps(R, y, x - x1);
        x1 = x;
        const Lanes v = lp.tick(y);
        const Lanes l = low.tick(v);
        const Lanes h = high.tick(v);
        gain = _mm_fmadd_ps(gain, lanes(0.998f, 0.998f), step);
        return gain * _mm_fmadd_ps(l, lowGain, _mm_fmadd_ps(h, highGain, v * lpGain));
    }

    void keep(const BackChannel& c, int k) const noexcept
    {
        c.dcBlock.x1 = x1[k];
        c.dcBlock.y = y[k];
        ScaledPole::keep(c.lowPass, c.lowPass.b0, lp.z[k]);
        ScaledPole::keep(c.bands.low, scaleOf(c, 0), low.z[k]);
        ScaledPole::keep(c.bands.high, scaleOf(c, 1), high.z[k]);
        c.level.gain = gain[k];
    }

    void run(float* xa, float* xb, unsigned n) noexcept
    {
        const auto frame = [this](Lanes v) noexcept { return tick(v); };
        unsigned t = 0;
        for (; t + 4 <= n; t += 4)
            DriveStages::detail::fourFrames(xa + t, xb + t, xa + t, xb + t, frame);
        for (; t < n; ++t)
        {
            const Lanes v = tick(lanes(xa[t], xb[t]));
            xa[t] = v[0];
            xb[t] = v[1];
        }
    }
};

// OutputGuard::clean's rule in place, eight samples a step: a sample that is not finite,
// subnormal or zero becomes +0.
inline void guard(float* x, unsigned n) noexcept
{
    const __m256i exponent = _mm256_set1_epi32(0x7f800000);
    const auto clean = [exponent](__m256 v) noexcept
    {
        const __m256i e = _mm256_and_si256(_mm256_castps_si256(v), exponent);
        const __m256i off =
            _mm256_or_si256(_mm256_cmpeq_epi32(e, _mm256_setzero_si256()), _mm256_cmpeq_epi32(e, exponent));
        return _mm256_andnot_ps(_mm256_castsi256_ps(off), v);
    };
    unsigned i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(x + i, clean(_mm256_loadu_ps(x + i)));
    if (i < n)
    {
        const __m256i rest = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(n - i)),
                                                _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        _mm256_maskstore_ps(x + i, rest, clean(_mm256_maskload_ps(x + i, rest)));
    }
}
} // namespace detail

// Channel a alone, in place on x.
inline void backLanes(const BackChannel& a, float* x, unsigned n) noexcept
{
    detail::BackLanes chains(a, a);
    chains.run(x, x, n);
    chains.keep(a, 0);
    detail::guard(x, n);
}

// Channel a in place on xa and channel b on xb.
inline void backLanes(const BackChannel& a, float* xa, const BackChannel& b, float* xb, unsigned n) noexcept
{
    detail::BackLanes chains(a, b);
    chains.run(xa, xb, n);
    chains.keep(a, 0);
    chains.keep(b, 1);
    detail::guard(xa, n);
    detail::guard(xb, n);
}
} // namespace DriveStages::avx2
