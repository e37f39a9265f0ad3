#pragma once

#include "fx/drive/PreampFusedTicks.h"
#include "fx/drive/fxPSA1Blocks.h"

#include <immintrin.h>

// For units built for AVX2 with FMA (*Avx2.cpp) only: "KELTO.PSA1"'s tube stages with their
// polynomials fused, eight samples at a time and the rest one by one in the same operations, and
// the DC blocker between them with its feedback term fused. Each channel runs alone (the stages
// hold no state but the DC blocker's), so a channel gets the same bits beside its twin.
namespace PSA1Tubes::avx2
{
using Wide8 = float __attribute__((vector_size(32)));

inline Wide8 fused(Wide8 a, Wide8 b, Wide8 c) noexcept
{
    return _mm256_fmadd_ps(a, b, c);
}
inline float fused(float a, float b, float c) noexcept
{
    return __builtin_fmaf(a, b, c);
}
inline Wide8 clamp(Wide8 x, Wide8 lo, Wide8 hi) noexcept
{
    return _mm256_min_ps(hi, _mm256_max_ps(lo, x));
}
inline float clamp(float x, float lo, float hi) noexcept
{
    return DriveStages::minOf(DriveStages::maxOf(x, lo), hi);
}

// Tube<float>'s curve with each product and the sum after it as one multiply-add.
template <class V> struct FusedTube
{
    V pre, bias, lo, hi, post, a0, a1, a2, a3, a4, residue;
    V operator()(V x) const noexcept
    {
        const V v = clamp(fused(x, pre, bias), lo, hi);
        const V s = v * v;
        const V p = fused(s, a2, fused(v, a1, a0));
        const V r = fused(s * s, a4, fused(s * a3, v, p));
        return (r - residue) * post;
    }
};

inline FusedTube<float> fusedOf(const Tube<float>& t) noexcept
{
    return {t.pre, t.bias, t.lo, t.hi, t.post, t.a0, t.a1, t.a2, t.a3, t.a4, t.residue};
}
} // namespace PSA1Tubes::avx2

template <> struct PSA1Tubes::Wide<DriveStages::avx2::PreampTicks>
{
    static constexpr bool kDefined = true;

    static void tube(const Tube<float>& t, float* x, unsigned m) noexcept
    {
        using namespace avx2;
        const FusedTube<float> one = fusedOf(t);
        const auto all = [](float v) { return _mm256_set1_ps(v); };
        const FusedTube<Wide8> eight{all(one.pre),  all(one.bias), all(one.lo),     all(one.hi),
                                     all(one.post), all(one.a0),   all(one.a1),     all(one.a2),
                                     all(one.a3),   all(one.a4),   all(one.residue)};
        unsigned i = 0;
        for (; i + 8 <= m; i += 8)
            _mm256_storeu_ps(x + i, eight(_mm256_loadu_ps(x + i)));
        for (; i < m; ++i)
            x[i] = one(x[i]);
    }
    // A tube stage on the first and the second samples of m pairs.
    static void tubes(const Tube<float>& t, float* first, float* second, unsigned m) noexcept
    {
        tube(t, first, m);
        tube(t, second, m);
    }
    // The DC blocker on one pair at the oversampled rate: the second output straight from the
    // state before the pair, R^2 y + (R d1 + d2), beside the first, R y + d1, so that a pair
    // waits on one multiply-add. rr: R x R.
    static void dcPair(DriveStages::DcBlock& dc, float rr, float& first, float& second) noexcept
    {
        const float d1 = first - dc.x1;
        const float d2 = second - first;
        first = avx2::fused(dc.R, dc.y, d1);
        dc.y = avx2::fused(rr, dc.y, avx2::fused(dc.R, d1, d2));
        dc.x1 = second;
        second = dc.y;
    }
    // The DC blocker on the samples in their order at the oversampled rate.
    static void dcBlock(DriveStages::DcBlock& state, float* first, float* second, unsigned m) noexcept
    {
        DriveStages::DcBlock dc = state;
        const float rr = dc.R * dc.R;
        for (unsigned i = 0; i < m; ++i)
            dcPair(dc, rr, first[i], second[i]);
        state = dc;
    }
    // dcBlock on two channels in one loop, so that their recursions overlap.
    static void dcBlockTwin(DriveStages::DcBlock& stateA, float* firstA, float* secondA,
                            DriveStages::DcBlock& stateB, float* firstB, float* secondB, unsigned m) noexcept
    {
        DriveStages::DcBlock a = stateA, b = stateB;
        const float rrA = a.R * a.R, rrB = b.R * b.R;
        for (unsigned i = 0; i < m; ++i)
        {
            dcPair(a, rrA, firstA[i], secondA[i]);
            dcPair(b, rrB, firstB[i], secondB[i]);
        }
        stateA = a;
        stateB = b;
    }
};
