#pragma once

#include "fx/drive/DriveStages.h"
#include "fx/drive/DriveTwin.h"

#include <immintrin.h>

// For units built for AVX2 with FMA (*Avx2.cpp) only. The stages after a TS9 curve (DC blocker,
// low-pass, tone bands, level glide) of one or two channels in the lanes of one vector, with
// each low-pass run on its output over b0 (z = x - a1 z) and the b0s taken into the band
// gains: a frame waits on one multiply-add per filter and none of the multiplies between them.
// The two band filters share a vector, and the sums after them take two frames a vector: the
// multiply-adds, not the recursions' waits, bound this loop.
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
    ScaledPole lp;
    Lanes bandA1, bandZ;             // both band filters' ScaledPoles, [low A, low B, high A, high B]
    Lanes lowGain, highGain, lpGain; // over the scales, as gainOf; b0 g2
    Lanes step, gain;

    BackLanes(const BackChannel& a, const BackChannel& b) noexcept
        : R(lanes(a.dcBlock.R, b.dcBlock.R)), x1(lanes(a.dcBlock.x1, b.dcBlock.x1)),
          y(lanes(a.dcBlock.y, b.dcBlock.y)), lp(a.lowPass, a.lowPass.b0, b.lowPass, b.lowPass.b0),
          bandA1(_mm_setr_ps(a.bands.low.a1, b.bands.low.a1, a.bands.high.a1, b.bands.high.a1)),
          bandZ(_mm_setr_ps(a.bands.low.y / scaleOf(a, 0), b.bands.low.y / scaleOf(b, 0),
                            a.bands.high.y / scaleOf(a, 1), b.bands.high.y / scaleOf(b, 1))),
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

    // One frame's low-pass and gain [A B A B] and its bands [low A, low B, high A, high B].
    struct Parts
    {
        Lanes v, bands, gain;
    };
    // Two frames' parts, each [A0 B0 A1 B1].
    struct Pair
    {
        Lanes v, l, h, gain;
    };
    // The level glide's next step, the same in every form.
    Lanes glided() const noexcept { return _mm_fmadd_ps(gain, lanes(0.998f, 0.998f), step); }
    // A glide whose next step gives back its gain bit for bit stays there: its steps can go.
    bool glideRests() const noexcept
    {
        const __m128i same = _mm_cmpeq_epi32(_mm_castps_si128(glided()), _mm_castps_si128(gain));
        return _mm_movemask_ps(_mm_castsi128_ps(same)) == 0b1111;
    }
    template <bool kRests> Parts advance(Lanes x) noexcept
    {
        y = _mm_fmadd_ps(R, y, x - x1);
        x1 = x;
        const Lanes v = lp.tick(y);
        bandZ = _mm_fnmadd_ps(bandA1, bandZ, v);
        if constexpr (!kRests)
            gain = glided();
        return {v, bandZ, gain};
    }
    Lanes sum(const Pair& p) const noexcept
    {
        return p.gain * _mm_fmadd_ps(p.l, lowGain, _mm_fmadd_ps(p.h, highGain, p.v * lpGain));
    }
    // Two frames' parts in one vector each, so that one sum serves both.
    static Pair pair(const Parts& a, const Parts& b) noexcept
    {
        return {_mm_movelh_ps(a.v, b.v), _mm_movelh_ps(a.bands, b.bands), _mm_movehl_ps(b.bands, a.bands),
                _mm_movelh_ps(a.gain, b.gain)};
    }

    void keep(const BackChannel& c, int k) const noexcept
    {
        c.dcBlock.x1 = x1[k];
        c.dcBlock.y = y[k];
        ScaledPole::keep(c.lowPass, c.lowPass.b0, lp.z[k]);
        ScaledPole::keep(c.bands.low, scaleOf(c, 0), bandZ[k]);
        ScaledPole::keep(c.bands.high, scaleOf(c, 1), bandZ[k + 2]);
        c.level.gain = gain[k];
    }

    // Four frames of each channel in place.
    template <bool kRests> void fourFrames(float* xa, float* xb) noexcept
    {
        const Lanes a = DriveStages::loadLanes(xa);
        const Lanes b = DriveStages::loadLanes(xb);
        const Lanes first = _mm_unpacklo_ps(a, b); // a0 b0 a1 b1
        const Lanes last = _mm_unpackhi_ps(a, b);  // a2 b2 a3 b3
        const Parts p0 = advance<kRests>(_mm_movelh_ps(first, first));
        const Parts p1 = advance<kRests>(_mm_movehl_ps(first, first));
        const Lanes front = sum(pair(p0, p1));
        const Parts p2 = advance<kRests>(_mm_movelh_ps(last, last));
        const Parts p3 = advance<kRests>(_mm_movehl_ps(last, last));
        const Lanes back = sum(pair(p2, p3));
        DriveStages::storeLanes(xa, _mm_shuffle_ps(front, back, _MM_SHUFFLE(2, 0, 2, 0)));
        DriveStages::storeLanes(xb, _mm_shuffle_ps(front, back, _MM_SHUFFLE(3, 1, 3, 1)));
    }

    template <bool kRests> void frames(float* xa, float* xb, unsigned n) noexcept
    {
        unsigned t = 0;
        for (; t + 4 <= n; t += 4)
            fourFrames<kRests>(xa + t, xb + t);
        for (; t < n; ++t)
        {
            const Parts p = advance<kRests>(lanes(xa[t], xb[t]));
            const Lanes v = sum(pair(p, p));
            xa[t] = v[0];
            xb[t] = v[1];
        }
    }

    void run(float* xa, float* xb, unsigned n) noexcept
    {
        if (glideRests())
            frames<true>(xa, xb, n);
        else
            frames<false>(xa, xb, n);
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

// OutputGuard::clean's rule in place, as the back lanes leave their output.
inline void guardOutput(float* x, unsigned n) noexcept
{
    detail::guard(x, n);
}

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
