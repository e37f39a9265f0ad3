#include "fx/time/reverb/fdn/FDNNetworkWide.h"

#if defined(__AVX512F__)
#include <immintrin.h>

namespace FdnNetworkWide::avx2
{
namespace
{
constexpr int kLanes = 16;

// v with its lanes moved up by `shift` (imm = 16 - shift), zeros shifted in.
template <int imm> __m512 raised(__m512 v) noexcept
{
    return _mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(v), _mm512_setzero_si512(), imm));
}

// b0 u + b1 u[-1] over sixteen samples, u[-1] of lane 0 in lane 15 of uBefore.
__m512 terms(__m512 u, __m512 uBefore, float b0, float b1) noexcept
{
    const __m512 shifted =
        _mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(u), _mm512_castps_si512(uBefore), 15));
    return _mm512_fmadd_ps(_mm512_set1_ps(b1), shifted, _mm512_mul_ps(_mm512_set1_ps(b0), u));
}

// y = p + c y[-1] over sixteen samples: a scan in four steps of doubling reach, then the output
// before the group (lane 15 of yBefore) times c^(i + 1).
__m512 scanned(__m512 p, __m512 yBefore, const float* rise) noexcept
{
    __m512 y = _mm512_fmadd_ps(_mm512_set1_ps(rise[0]), raised<15>(p), p);
    y = _mm512_fmadd_ps(_mm512_set1_ps(rise[1]), raised<14>(y), y);
    y = _mm512_fmadd_ps(_mm512_set1_ps(rise[3]), raised<12>(y), y);
    y = _mm512_fmadd_ps(_mm512_set1_ps(rise[7]), raised<8>(y), y);
    const __m512 carried = _mm512_permutexvar_ps(_mm512_set1_epi32(kLanes - 1), yBefore);
    return _mm512_fmadd_ps(_mm512_loadu_ps(rise), carried, y);
}

// float(double(v) + add) lane by lane.
__m512 plus(__m512 v, const double* add) noexcept
{
    const __m512d lo = _mm512_add_pd(_mm512_cvtps_pd(_mm512_castps512_ps256(v)), _mm512_loadu_pd(add));
    const __m512d hi =
        _mm512_add_pd(_mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(v), 1))),
                      _mm512_loadu_pd(add + 8));
    const __m512d low = _mm512_castps_pd(_mm512_castps256_ps512(_mm512_cvtpd_ps(lo)));
    return _mm512_castpd_ps(_mm512_insertf64x4(low, _mm256_castps_pd(_mm512_cvtpd_ps(hi)), 1));
}

float lane(__m512 v, int l) noexcept
{
    return _mm512_cvtss_f32(_mm512_permutexvar_ps(_mm512_set1_epi32(l), v));
}

// The twelve products of sixteen samples from `start` on, each in the vector layer's order, their
// late inputs added (into rows) and their sum before that (into late).
struct Rows
{
    __m512 acc[kLines];
};

// Masked loads and stores only where a group is cut: a masked store also keeps later loads from
// taking its data straight from the store.
template <bool whole> __m512 loaded(const float* p, __mmask16 lanes) noexcept
{
    return whole ? _mm512_loadu_ps(p) : _mm512_maskz_loadu_ps(lanes, p);
}

inline void stored(float* p, __mmask16 lanes, __m512 v) noexcept
{
    if (lanes == 0xffff)
        _mm512_storeu_ps(p, v);
    else
        _mm512_mask_storeu_ps(p, lanes, v);
}

template <bool whole>
inline Rows product(const float* const* lines, const float* matrix, int start, __mmask16 inRun) noexcept
{
    Rows r;
#pragma GCC unroll 12
    for (int k = 0; k < kLines; ++k)
        r.acc[k] = _mm512_setzero_ps();
#pragma GCC unroll 12
    for (int j = 0; j < kLines; ++j)
    {
        const __m512 v = loaded<whole>(lines[j] + start, inRun);
#pragma GCC unroll 12
        for (int k = 0; k < kLines; ++k)
            r.acc[k] = _mm512_fmadd_ps(_mm512_set1_ps(matrix[kLines * k + j]), v, r.acc[k]);
    }
    return r;
}

constexpr int kGroups = (kMaxRun + 2 * kLanes - 2) / kLanes;

// Where a run's groups lie: the first starts phase samples before the run.
struct Groups
{
    int phase, n, count;
    int start(int g) const noexcept { return g * kLanes - phase; }
    // The lanes of group g inside the run (from the first one on) and those it writes.
    __mmask16 inRun(int g) const noexcept
    {
        return g == 0 ? static_cast<__mmask16>(0xffffu << phase) : static_cast<__mmask16>(0xffffu);
    }
    int end(int g) const noexcept { return n - start(g) < kLanes ? n - start(g) : kLanes; }
    __mmask16 written(int g) const noexcept
    {
        return static_cast<__mmask16>(inRun(g) & ((1u << end(g)) - 1u));
    }
};

void products(const Run& r, const Groups& at, float (*rows)[kGroups * kLanes]) noexcept
{
    const float* lines[kLines];
    for (int k = 0; k < kLines; ++k)
        lines[k] = r.lines[k];
    for (int g = 0; g < at.count; ++g)
    {
        const int start = at.start(g);
        const __mmask16 inRun = at.inRun(g);
        const Rows p = inRun == 0xffff ? product<true>(lines, r.matrix, start, inRun)
                                       : product<false>(lines, r.matrix, start, inRun);
        __m512 sum = _mm512_setzero_ps();
#pragma GCC unroll 12
        for (int k = 0; k < kLines; ++k)
        {
            sum = _mm512_add_ps(sum, p.acc[k]);
            _mm512_store_ps(rows[k] + g * kLanes, plus(p.acc[k], r.add + start));
        }
        stored(r.late + start, at.written(g), sum);
    }
}

// Line k's filter over the run's groups; the first group's lanes before the run keep their kept
// terms.
void filterLine(const Run& r, const Groups& at, int k, const float* row) noexcept
{
    const float b0 = r.b0[k], b1 = r.b1[k];
    const float* const rise = r.rise[k];
    float* const dst = r.dst[k];
    const __m512 x1 = _mm512_set1_ps(r.x1[k]);
    __m512 uBefore = x1;
    __m512 yBefore = _mm512_set1_ps(at.phase == 0 ? r.y1[k] : r.carry[k]);
    __m512 groupCarry = yBefore;
    __m512 p = _mm512_loadu_ps(r.partial[k]);
    for (int g = 0; g < at.count; ++g)
    {
        const __mmask16 inRun = at.inRun(g);
        const __m512 u = _mm512_mask_mov_ps(x1, inRun, _mm512_load_ps(row + g * kLanes));
        p = _mm512_mask_mov_ps(p, inRun, terms(u, uBefore, b0, b1));
        groupCarry = yBefore;
        const __m512 y = scanned(p, yBefore, rise);
        stored(dst + at.start(g), at.written(g), y);
        uBefore = u;
        yBefore = y;
    }
    const int end = at.end(at.count - 1);
    r.x1[k] = lane(uBefore, end - 1);
    r.y1[k] = lane(yBefore, end - 1);
    _mm512_storeu_ps(r.partial[k], p);
    r.carry[k] = lane(groupCarry, kLanes - 1);
}
} // namespace

// Groups of sixteen from -phase on: every group's product first, then each line's filter over
// them, its state in registers.
__attribute__((flatten)) void run16(const Run& r) noexcept
{
    if (r.n <= 0)
        return;
    const Groups at{r.phase, r.n, (r.phase + r.n + kLanes - 1) / kLanes};
    alignas(64) float rows[kLines][kGroups * kLanes];
    products(r, at, rows);
    for (int k = 0; k < kLines; ++k)
        filterLine(r, at, k, rows[k]);
}

// Two samples at a time in the plain form; eight here, the same operations in the same order.
__attribute__((flatten)) int combs8(const float* x, const double* const* vp, double* const* wp,
                                    const double* g, float* early, int n) noexcept
{
    const __m512d half = _mm512_set1_pd(0.5);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m512d xi = _mm512_cvtps_pd(_mm256_loadu_ps(x + i));
        __m512d sum = _mm512_setzero_pd();
#pragma GCC unroll 6
        for (int j = 0; j < kCombs; ++j)
        {
            const __m512d v = _mm512_loadu_pd(vp[j] + i);
            _mm512_storeu_pd(wp[j] + i, _mm512_add_pd(xi, _mm512_mul_pd(half, v)));
            sum = _mm512_add_pd(sum, _mm512_mul_pd(_mm512_set1_pd(g[j]), v));
        }
        _mm256_storeu_ps(early + i, _mm512_cvtpd_ps(sum));
    }
    return i;
}
} // namespace FdnNetworkWide::avx2

#else

namespace FdnNetworkWide::avx2
{
// Never chosen where the unit is built without AVX-512.
void run16(const Run&) noexcept {}
int combs8(const float*, const double* const*, double* const*, const double*, float*, int) noexcept
{
    return 0;
}
} // namespace FdnNetworkWide::avx2

#endif
