// The engines' filter chains as skewed pipelines in AVX2 vectors (see FDNNetworkWide.h). Built
// without contraction: each lane keeps the plain step's bits; the input side fuses where the code
// says so.
#include "fx/time/reverb/fdn/FDNNetworkWide.h"

#if defined(__AVX2__) && defined(__FMA__)
#include "fx/time/reverb/FusedSteps.h"

#include <immintrin.h>

namespace FdnNetworkWide::avx2
{
namespace
{
// Filter s of a chain runs sample t - kSkew s at step t: its input, the output of filter s - 1,
// was made two steps before, which leaves the adds after the first product their latency.
constexpr int kSkew = 2;
// The early chains' last filter runs kSkew * 3 steps behind the first.
constexpr int kFill = kSkew * 3;

struct Octet
{
    __m256 b0, b1, b2, a1, a2, x1, x2, y1, y2;
    // Every lane's output of the last two steps, whether its lane ran or not.
    __m256 o1, o2;
    // Per lane, its sample at step 0 (minus: the step at which it starts).
    __m256i lag;

    Octet(const float (*m)[8], __m256i lanesLag) noexcept
        : b0(_mm256_load_ps(m[0])), b1(_mm256_load_ps(m[1])), b2(_mm256_load_ps(m[2])),
          a1(_mm256_load_ps(m[3])), a2(_mm256_load_ps(m[4])), x1(_mm256_load_ps(m[5])),
          x2(_mm256_load_ps(m[6])), y1(_mm256_load_ps(m[7])), y2(_mm256_load_ps(m[8])),
          o1(_mm256_setzero_ps()), o2(o1), lag(lanesLag)
    {
    }
    void keep(float (*m)[8]) const noexcept
    {
        _mm256_store_ps(m[5], x1);
        _mm256_store_ps(m[6], x2);
        _mm256_store_ps(m[7], y1);
        _mm256_store_ps(m[8], y2);
    }
    // The input of each filter: the output of the one before it two steps ago, and the new
    // samples in lanes 0 and 4.
    __m256 inputs(float a, float b) const noexcept
    {
        const __m256 moved = _mm256_permute_ps(o2, _MM_SHUFFLE(2, 1, 0, 0));
        return _mm256_blend_ps(_mm256_blend_ps(moved, _mm256_set1_ps(a), 0x01), _mm256_set1_ps(b), 0x10);
    }
    // BiquadStep's operations in its order; only the lanes that have a sample at step t move on.
    template <bool masked> __m256 step(__m256 x0, int t, int n) noexcept
    {
        __m256 y0 = _mm256_add_ps(_mm256_mul_ps(b0, x0), _mm256_mul_ps(b1, x1));
        y0 = _mm256_add_ps(y0, _mm256_mul_ps(b2, x2));
        y0 = _mm256_sub_ps(y0, _mm256_mul_ps(a1, y1));
        y0 = _mm256_sub_ps(y0, _mm256_mul_ps(a2, y2));
        o2 = o1;
        o1 = y0;
        if (masked)
        {
            const __m256i sample = _mm256_sub_epi32(_mm256_set1_epi32(t), lag);
            const __m256 on =
                _mm256_castsi256_ps(_mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), sample),
                                                        _mm256_cmpgt_epi32(_mm256_set1_epi32(n), sample)));
            x2 = _mm256_blendv_ps(x2, x1, on);
            x1 = _mm256_blendv_ps(x1, x0, on);
            y2 = _mm256_blendv_ps(y2, y1, on);
            y1 = _mm256_blendv_ps(y1, y0, on);
        }
        else
        {
            x2 = x1;
            x1 = x0;
            y2 = y1;
            y1 = y0;
        }
        return y0;
    }
};

struct Pipelines
{
    Octet early, late;
    float* const* in[2];
    // Every step's outputs, for the pass that takes each chain's last filter's.
    float (*earlyOut)[8];
    float (*lateOut)[8];
    int n;

    template <bool masked> void step(int t) noexcept
    {
        // Past the run the first filters have no sample: any input does.
        const int i = t < n ? t : n - 1;
        const __m256 e = early.step<masked>(early.inputs(in[0][0][i], in[0][1][i]), t, n);
        const __m256 l = late.step<masked>(late.inputs(in[1][0][i], in[1][1][i]), t, n);
        _mm256_store_ps(earlyOut[t], e);
        _mm256_store_ps(lateOut[t], l);
    }
};

// Filters first .. first + count - 1 of both engines, one member, idle lanes zero.
__m256 member(const BiquadStep (&steps)[2][9], int first, int count, float BiquadStep::*m) noexcept
{
    const auto lane = [&](int l) noexcept { return l % 4 < count ? steps[l / 4][first + l % 4].*m : 0.0f; };
    return _mm256_setr_ps(lane(0), lane(1), lane(2), lane(3), lane(4), lane(5), lane(6), lane(7));
}

void packed(const BiquadStep (&steps)[2][9], int first, int count, float (*v)[8]) noexcept
{
    float BiquadStep::*const members[ChainLanes::kMembers] = {
        &BiquadStep::b0, &BiquadStep::b1, &BiquadStep::b2, &BiquadStep::a1, &BiquadStep::a2,
        &BiquadStep::x1, &BiquadStep::x2, &BiquadStep::y1, &BiquadStep::y2};
#pragma GCC unroll 9
    for (int k = 0; k < ChainLanes::kMembers; ++k)
        _mm256_store_ps(v[k], member(steps, first, count, members[k]));
}

__m256i lags(int idle) noexcept
{
    return _mm256_setr_epi32(0, kSkew, 2 * kSkew, idle, 0, kSkew, 2 * kSkew, idle);
}
} // namespace

__attribute__((flatten)) void chains(ChainLanes& c, float* const* early, float* const* late,
                                     const float* level, int n) noexcept
{
    if (n <= 0)
        return;
    alignas(32) float earlyOut[kMaxRun + kFill][8];
    alignas(32) float lateOut[kMaxRun + kFill][8];
    Pipelines p{
        Octet(c.early, lags(3 * kSkew)), Octet(c.late, lags(1 << 20)), {early, late}, earlyOut, lateOut, n};
    const int steps = n + kFill;
    int t = 0;
    for (; t < kFill && t < steps; ++t)
        p.step<true>(t);
    for (; t < n; ++t)
        p.step<false>(t);
    for (; t < steps; ++t)
        p.step<true>(t);
    p.early.keep(c.early);
    p.late.keep(c.late);
    for (int i = 0; i < n; ++i)
    {
        early[0][i] = earlyOut[i + kFill][3] * level[0];
        early[1][i] = earlyOut[i + kFill][7] * level[1];
        late[0][i] = lateOut[i + 2 * kSkew][2];
        late[1][i] = lateOut[i + 2 * kSkew][6];
    }
}
// Frames four at a time: the shelf's four outputs, then the filters', each stored as pairs.
__attribute__((flatten)) void inputs(BiquadTdfStep (&shelves)[2], StereoSteps::BiquadPair (&filters)[2],
                                     const float* const* in, float* const* shelved, float* const* filtered,
                                     int n) noexcept
{
    ::avx2::WideTransposed shelf(shelves[0], shelves[1]);
    ::avx2::ShortBiquad first(filters[0]), second(filters[1]);
    const auto frame = [&](__m128 x, __m128& s) noexcept
    {
        s = shelf.tick(_mm_cvtps_pd(x));
        return second.tick(first.tick(s));
    };
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const ::avx2::FourFrames f(in[0] + i, in[1] + i);
        __m128 s[4], y[4];
        y[0] = frame(f.low, s[0]);
        y[1] = frame(_mm_movehl_ps(f.low, f.low), s[1]);
        y[2] = frame(f.high, s[2]);
        y[3] = frame(_mm_movehl_ps(f.high, f.high), s[3]);
        ::avx2::FourFrames::store(_mm_movelh_ps(s[0], s[1]), _mm_movelh_ps(s[2], s[3]), shelved[0] + i,
                                  shelved[1] + i);
        ::avx2::FourFrames::store(_mm_movelh_ps(y[0], y[1]), _mm_movelh_ps(y[2], y[3]), filtered[0] + i,
                                  filtered[1] + i);
    }
    for (; i < n; ++i)
    {
        __m128 s;
        const __m128 y = frame(StereoSteps::lanes(in[0][i], in[1][i]), s);
        shelved[0][i] = StereoSteps::left(s);
        shelved[1][i] = StereoSteps::right(s);
        filtered[0][i] = StereoSteps::left(y);
        filtered[1][i] = StereoSteps::right(y);
    }
    shelf.keep(shelves[0], shelves[1]);
    filters[0] = first;
    filters[1] = second;
}

__attribute__((flatten)) void intoLanes(const BiquadStep (&steps)[2][9], ChainLanes& c) noexcept
{
    packed(steps, 2, 4, c.early);
    packed(steps, 6, 3, c.late);
}
} // namespace FdnNetworkWide::avx2

#else

namespace FdnNetworkWide::avx2
{
// Never chosen where the unit is built without AVX2 and FMA.
void chains(ChainLanes&, float* const*, float* const*, const float*, int) noexcept {}
void intoLanes(const BiquadStep (&)[2][9], ChainLanes&) noexcept {}
void inputs(BiquadTdfStep (&)[2], StereoSteps::BiquadPair (&)[2], const float* const*, float* const*,
            float* const*, int) noexcept
{
}
} // namespace FdnNetworkWide::avx2

#endif
