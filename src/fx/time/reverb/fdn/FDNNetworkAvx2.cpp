// The feedback network and the early combs in AVX2 vectors (see FDNNetworkWide.h). Built
// without contraction: the network fuses where the code says so, the combs keep the plain form's
// bits.
#include "fx/time/reverb/fdn/FDNNetworkWide.h"

#if defined(__AVX2__) && defined(__FMA__)
#include <immintrin.h>

namespace FdnNetworkWide::avx2
{
namespace
{
// Lines 0 .. 7 in lo, 8 .. 11 in lanes 0 .. 3 of hi; lane 4 of hi carries the late sum.
struct Lanes
{
    __m256 lo, hi;
};

__m256i firstFour() noexcept
{
    return _mm256_setr_epi32(-1, -1, -1, -1, 0, 0, 0, 0);
}

Lanes loaded(const float* v, float lane12) noexcept
{
    const __m256 hi = _mm256_maskload_ps(v + 8, firstFour());
    return {_mm256_loadu_ps(v), _mm256_blend_ps(hi, _mm256_set1_ps(lane12), 0x10)};
}

void stored(const Lanes& l, float* v) noexcept
{
    _mm256_storeu_ps(v, l.lo);
    _mm256_maskstore_ps(v + 8, firstFour(), l.hi);
}

constexpr int kStep = 4; // samples of one pass of the product

// The rows of samples i .. i + 3 (each line read kLines floats apart from one sample to the
// next), each row's terms fused in column order, the late input last.
inline void products(const float* const* src, const float (*columns)[16], const float* add, int i,
                     float (*u)[16]) noexcept
{
    __m256 lo[kStep], hi[kStep];
#pragma GCC unroll 4
    for (int s = 0; s < kStep; ++s)
        lo[s] = hi[s] = _mm256_setzero_ps();
    const long at = static_cast<long>(kLines) * i;
#pragma GCC unroll 13
    for (int j = 0; j <= kLines; ++j)
    {
        const __m256 cLo = _mm256_loadu_ps(columns[j]), cHi = _mm256_loadu_ps(columns[j] + 8);
#pragma GCC unroll 4
        for (int s = 0; s < kStep; ++s)
        {
            const __m256 v = _mm256_broadcast_ss(j < kLines ? src[j] + at + kLines * s : add + i + s);
            lo[s] = _mm256_fmadd_ps(cLo, v, lo[s]);
            hi[s] = _mm256_fmadd_ps(cHi, v, hi[s]);
        }
    }
#pragma GCC unroll 4
    for (int s = 0; s < kStep; ++s)
    {
        _mm256_store_ps(u[i + s], lo[s]);
        _mm256_store_ps(u[i + s] + 8, hi[s]);
    }
}

// The line filters b0 u + b1 u[-1] - a1 y[-1] over the rows, each sample's outputs to its frame;
// the second store's last four floats land in the frame after it, which holds the oldest sample
// (never read) or the spare floats, and is written next. The late sum passes (b0 1, the rest 0).
void filtered(const Frames& r, const float (*u)[16]) noexcept
{
    const Lanes b0 = loaded(r.b0, 1.0f), b1 = loaded(r.b1, 0.0f), a1 = loaded(r.a1, 0.0f);
    // The states as plain values: held in a structure, they would stay in memory.
    const Lanes x1 = loaded(r.x1, 0.0f), y1 = loaded(r.y1, 0.0f);
    __m256 xLo = x1.lo, xHi = x1.hi, yLo = y1.lo, yHi = y1.hi;
    float* const ring = r.ring;
    const long write = r.write, mask = r.mask;
    float* const late = r.late;
    const int n = r.n;
    for (int i = 0; i < n; ++i)
    {
        const __m256 lo = _mm256_load_ps(u[i]), hi = _mm256_load_ps(u[i] + 8);
        yLo = _mm256_fnmadd_ps(a1.lo, yLo, _mm256_fmadd_ps(b1.lo, xLo, _mm256_mul_ps(b0.lo, lo)));
        yHi = _mm256_fnmadd_ps(a1.hi, yHi, _mm256_fmadd_ps(b1.hi, xHi, _mm256_mul_ps(b0.hi, hi)));
        xLo = lo;
        xHi = hi;
        float* const out = ring + kLines * ((write + i) & mask);
        _mm256_storeu_ps(out, yLo);
        _mm256_storeu_ps(out + 8, yHi);
        late[i] = u[i][kLines];
    }
    stored({xLo, xHi}, r.x1);
    stored({yLo, yHi}, r.y1);
}

// The guard frames repeat the frames of the run that lie at their places.
void guarded(const Frames& r) noexcept
{
    if (r.write >= kGuardFrames && r.write + r.n <= r.mask + 1)
        return;
    for (int i = 0; i < r.n; ++i)
    {
        const long f = (r.write + i) & r.mask;
        if (f >= kGuardFrames)
            continue;
        const float* from = r.ring + kLines * f;
        float* to = r.ring + kLines * (r.mask + 1 + f);
        _mm256_storeu_ps(to, _mm256_loadu_ps(from));
        _mm_storeu_ps(to + 8, _mm_loadu_ps(from + 8));
    }
}
} // namespace

// Every row of the run first, then the filters' recursion over them.
__attribute__((flatten)) void runFrames(const Frames& r) noexcept
{
    const float* src[kLines];
    for (int j = 0; j < kLines; ++j)
        src[j] = r.ring + kLines * ((r.write - r.delay[j]) & r.mask) + j;
    alignas(32) float u[kMaxRun + kStep][16];
    // The last pass may take up to three samples past the run, readable in the guard frames.
    for (int i = 0; i < r.n; i += kStep)
        products(src, r.columns, r.add, i, u);
    filtered(r, u);
    guarded(r);
}

// Two samples at a time in the plain form; four here, the same operations in the same order.
__attribute__((flatten)) int combs4(const float* x, const double* const* vp, double* const* wp,
                                    const double* g, float* early, int n) noexcept
{
    const __m256d half = _mm256_set1_pd(0.5);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d xi = _mm256_cvtps_pd(_mm_loadu_ps(x + i));
        __m256d sum = _mm256_setzero_pd();
#pragma GCC unroll 6
        for (int j = 0; j < kCombs; ++j)
        {
            const __m256d v = _mm256_loadu_pd(vp[j] + i);
            _mm256_storeu_pd(wp[j] + i, _mm256_add_pd(xi, _mm256_mul_pd(half, v)));
            sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(g[j]), v));
        }
        _mm_storeu_ps(early + i, _mm256_cvtpd_ps(sum));
    }
    return i;
}
} // namespace FdnNetworkWide::avx2

#else

namespace FdnNetworkWide::avx2
{
// Never chosen where the unit is built without AVX2.
void runFrames(const Frames&) noexcept {}
int combs4(const float*, const double* const*, double* const*, const double*, float*, int) noexcept
{
    return 0;
}
} // namespace FdnNetworkWide::avx2

#endif
