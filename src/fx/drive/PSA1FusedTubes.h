#pragma once

#include "fx/drive/PreampFusedTicks.h"
#include "fx/drive/fxPSA1Blocks.h"

#include <immintrin.h>

#include <algorithm>

// For units built for AVX2 with FMA (*Avx2.cpp) only: "KELTO.PSA1"'s tube stages with their
// polynomials fused, eight samples at a time and the rest one by one in the same operations, and
// the DC blocker between them four frames a step, each channel in lanes of its own, so a channel
// gets the same bits beside its twin.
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

// Tube<float>'s curve with the post gain taken into the coefficients, the quartic as four
// multiply-adds (Horner), less its own value at the bias, so that silence gives silence: five
// multiplies where the plain form has nine, as the multiply pipes bound these passes.
template <class V> struct FusedTube
{
    V pre, bias, lo, hi, c0, c1, c2, c3, c4, zero;
    V operator()(V x) const noexcept { return curve(clamp(fused(x, pre, bias), lo, hi)) - zero; }
    V curve(V v) const noexcept { return fused(fused(fused(fused(c4, v, c3), v, c2), v, c1), v, c0); }
};

inline FusedTube<float> fusedOf(const Tube<float>& t) noexcept
{
    FusedTube<float> f{t.pre,         t.bias,        t.lo,          t.hi,          t.a0 * t.post,
                       t.a1 * t.post, t.a2 * t.post, t.a3 * t.post, t.a4 * t.post, 0.0f};
    f.zero = f.curve(clamp(t.bias, t.lo, t.hi));
    return f;
}

inline Wide8 halves(float a, float b) noexcept
{
    return _mm256_setr_m128(_mm_set1_ps(a), _mm_set1_ps(b));
}
// The DC blocker on four frames of each channel at a time, their first samples in one vector and
// their second ones in another (channel A in the lower half, B in the upper). With d the
// differences of the samples in their order, each second output is R^2 times the one before plus
// e = R d_first + d_second, a scan over the four frames in two shifts, straight from the state
// before them; each first output is R times the second output before it plus its d. Four frames
// wait on one multiply-add and a broadcast. The first frame's outputs, R y + d and
// R^2 y + (R d_first + d_second), have the bits of the blocker run a pair at a time.
class DcScan
{
public:
    DcScan(const DriveStages::DcBlock& a, const DriveStages::DcBlock& b) noexcept
        : r(halves(a.R, b.R)), rr(halves(a.R * a.R, b.R * b.R)),
          r4(halves(a.R * a.R * (a.R * a.R), b.R * b.R * (b.R * b.R))), powers(evenPowers(a.R, b.R)),
          x1(halves(a.x1, b.x1)), y(halves(a.y, b.y))
    {
    }
    void step(Wide8& first, Wide8& second) noexcept
    {
        const Wide8 dSecond = second - first;
        const Wide8 dFirst = first - before(second, x1);
        const Wide8 e = fused(r, dFirst, dSecond);
        const Wide8 e1 = fused(rr, shifted<4>(e), e);
        const Wide8 seconds = fused(powers, y, fused(r4, shifted<8>(e1), e1));
        first = fused(r, before(seconds, y), dFirst);
        x1 = second;
        second = seconds;
        y = _mm256_permute_ps(seconds, _MM_SHUFFLE(3, 3, 3, 3));
    }
    void keep(DriveStages::DcBlock& a, DriveStages::DcBlock& b) const noexcept
    {
        alignas(32) float v[2][8];
        _mm256_store_ps(v[0], x1);
        _mm256_store_ps(v[1], y);
        a.x1 = v[0][3];
        a.y = v[1][3];
        b.x1 = v[0][7];
        b.y = v[1][7];
    }

private:
    // R^2, R^4, R^6 and R^8 in each half.
    static Wide8 evenPowers(float a, float b) noexcept
    {
        const float a2 = a * a, a4 = a2 * a2, b2 = b * b, b4 = b2 * b2;
        return _mm256_setr_ps(a2, a4, a4 * a2, a4 * a4, b2, b4, b4 * b2, b4 * b4);
    }
    // {last of before, x0, x1, x2} in each half.
    static Wide8 before(Wide8 x, Wide8 last) noexcept
    {
        return _mm256_castsi256_ps(_mm256_alignr_epi8(_mm256_castps_si256(x), _mm256_castps_si256(last), 12));
    }
    template <int Bytes> static Wide8 shifted(Wide8 x) noexcept
    {
        return _mm256_castsi256_ps(_mm256_slli_si256(_mm256_castps_si256(x), Bytes));
    }

    Wide8 r, rr, r4, powers, x1, y;
};
} // namespace PSA1Tubes::avx2

template <> struct PSA1Tubes::Wide<DriveStages::avx2::PreampTicks>
{
    static constexpr bool kDefined = true;

    static void tube(const Tube<float>& t, float* x, unsigned m) noexcept
    {
        using namespace avx2;
        const FusedTube<float> one = fusedOf(t);
        const auto all = [](float v) { return _mm256_set1_ps(v); };
        const FusedTube<Wide8> eight{all(one.pre), all(one.bias), all(one.lo), all(one.hi), all(one.c0),
                                     all(one.c1),  all(one.c2),   all(one.c3), all(one.c4), all(one.zero)};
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
    // The first tube stage, the DC blocker and the second stage on m pairs of two channels, each
    // stage in a pass of its own (one loop over all three holds too much in flight), the blocker
    // four frames a step (DcScan). With Both false, B's pointers may be A's and B is not written,
    // so that a channel gets the same bits alone as beside its twin.
    template <bool Both>
    static void stages(const Tube<float> (&a)[2], DriveStages::DcBlock& dcA, fxPSA1::DcGroup& groupA,
                       float* firstA, float* secondA, const Tube<float> (&b)[2], DriveStages::DcBlock& dcB,
                       fxPSA1::DcGroup& groupB, float* firstB, float* secondB, unsigned m) noexcept
    {
        tubes(a[0], firstA, secondA, m);
        if constexpr (Both)
            tubes(b[0], firstB, secondB, m);
        Channel channelA{dcA, groupA, firstA, secondA}, channelB{dcB, groupB, firstB, secondB};
        dcBlocks<Both>(channelA, channelB, m);
        tubes(a[1], firstA, secondA, m);
        if constexpr (Both)
            tubes(b[1], firstB, secondB, m);
    }

private:
    struct Channel
    {
        DriveStages::DcBlock& dc;
        fxPSA1::DcGroup& group;
        float* first;
        float* second;
    };
    // The groups of four frames through DcScan, the frames of a group that a block cuts one by one
    // (dcFrame), so that each frame has the same bits wherever blocks are cut.
    template <bool Both> static void dcBlocks(Channel a, Channel b, unsigned m) noexcept
    {
        if (a.group.at != b.group.at)
        {
            dcFrames(a, 0, m);
            if constexpr (Both)
                dcFrames(b, 0, m);
            return;
        }
        const unsigned head = std::min(m, (4u - static_cast<unsigned>(a.group.at)) % 4u);
        dcFrames(a, 0, head);
        if constexpr (Both)
            dcFrames(b, 0, head);
        using avx2::Wide8;
        avx2::DcScan dc(a.dc, b.dc);
        unsigned i = head;
        for (; i + 4 <= m; i += 4)
        {
            Wide8 f = _mm256_setr_m128(_mm_loadu_ps(a.first + i), _mm_loadu_ps(b.first + i));
            Wide8 s = _mm256_setr_m128(_mm_loadu_ps(a.second + i), _mm_loadu_ps(b.second + i));
            dc.step(f, s);
            _mm_storeu_ps(a.first + i, _mm256_castps256_ps128(f));
            _mm_storeu_ps(a.second + i, _mm256_castps256_ps128(s));
            if constexpr (Both)
            {
                _mm_storeu_ps(b.first + i, _mm256_extractf128_ps(f, 1));
                _mm_storeu_ps(b.second + i, _mm256_extractf128_ps(s, 1));
            }
        }
        dc.keep(a.dc, b.dc);
        dcFrames(a, i, m);
        if constexpr (Both)
            dcFrames(b, i, m);
    }
    static void dcFrames(Channel c, unsigned from, unsigned to) noexcept
    {
        const float r = c.dc.R, rr = r * r, r4 = rr * rr;
        const float powers[4] = {rr, r4, r4 * rr, r4 * r4};
        for (unsigned i = from; i < to; ++i)
            dcFrame(c.dc, c.group, r, rr, r4, powers, c.first[i], c.second[i]);
    }
    // One frame of DcScan's step, at its place in the group: the same operations as its lane.
    static void dcFrame(DriveStages::DcBlock& dc, fxPSA1::DcGroup& g, float r, float rr, float r4,
                        const float (&powers)[4], float& first, float& second) noexcept
    {
        using avx2::fused;
        const float dFirst = first - dc.x1;
        const float e = fused(r, dFirst, second - first);
        const float e1 = fused(rr, g.at == 0 ? 0.0f : g.eLast, e);
        const float p = fused(r4, g.at >= 2 ? g.e1Before : 0.0f, e1);
        if (g.at == 0)
            g.yStart = dc.y;
        first = fused(r, dc.y, dFirst);
        dc.x1 = second;
        dc.y = fused(powers[g.at], g.yStart, p);
        second = dc.y;
        g.eLast = e;
        g.e1Before = g.e1Last;
        g.e1Last = e1;
        g.at = (g.at + 1) % 4;
    }
};
