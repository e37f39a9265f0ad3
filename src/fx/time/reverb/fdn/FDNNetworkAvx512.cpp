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

__m512 lanesFrom(int first) noexcept
{
    return _mm512_set1_ps(static_cast<float>(first));
}

// The twelve rows of sixteen samples from `start` on, in the vector layer's order.
struct Rows
{
    __m512 acc[kLines];
};

inline Rows product(const float* const* lines, const float* matrix, int start, __mmask16 inRun) noexcept
{
    Rows r;
#pragma GCC unroll 12
    for (int k = 0; k < kLines; ++k)
        r.acc[k] = _mm512_setzero_ps();
#pragma GCC unroll 12
    for (int j = 0; j < kLines; ++j)
    {
        const __m512 v = _mm512_maskz_loadu_ps(inRun, lines[j] + start);
#pragma GCC unroll 12
        for (int k = 0; k < kLines; ++k)
            r.acc[k] = _mm512_fmadd_ps(_mm512_set1_ps(matrix[kLines * k + j]), v, r.acc[k]);
    }
    return r;
}

// A line's vectors from group to group, in memory: the product keeps the registers.
struct LineVectors
{
    __m512 uBefore, yBefore, p, groupCarry;
};
} // namespace

// Groups of sixteen from -phase on; the first group's lanes before the run keep their kept terms.
__attribute__((flatten)) void run(const Run& r) noexcept
{
    const float* lines[kLines];
    float* dst[kLines];
    float b0[kLines], b1[kLines], x1[kLines];
    LineVectors line[kLines];
    for (int k = 0; k < kLines; ++k)
    {
        lines[k] = r.lines[k];
        dst[k] = r.dst[k];
        b0[k] = r.b0[k];
        b1[k] = r.b1[k];
        x1[k] = r.x1[k];
        line[k].uBefore = _mm512_set1_ps(x1[k]);
        line[k].yBefore = _mm512_set1_ps(r.phase == 0 ? r.y1[k] : r.carry[k]);
        line[k].groupCarry = line[k].yBefore;
        line[k].p = _mm512_loadu_ps(r.partial[k]);
    }
    const float* const matrix = r.matrix;
    const float(*const rise)[16] = r.rise;
    const double* const add = r.add;
    float* const late = r.late;
    const int n = r.n;
    const __m512 laneIndex = _mm512_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f,
                                            11.0f, 12.0f, 13.0f, 14.0f, 15.0f);
    int end = kLanes;
    for (int start = -r.phase; start < n; start += kLanes)
    {
        const int first = start < 0 ? -start : 0;
        end = n - start < kLanes ? n - start : kLanes;
        const __mmask16 inRun = _mm512_cmp_ps_mask(laneIndex, lanesFrom(first), _CMP_GE_OQ);
        const __mmask16 valid = inRun & static_cast<__mmask16>((1u << end) - 1u);
        const Rows rows = product(lines, matrix, start, inRun);
        __m512 sum = _mm512_setzero_ps();
#pragma GCC unroll 12
        for (int k = 0; k < kLines; ++k)
        {
            LineVectors& l = line[k];
            sum = _mm512_add_ps(sum, rows.acc[k]);
            const __m512 u = _mm512_mask_mov_ps(_mm512_set1_ps(x1[k]), inRun, plus(rows.acc[k], add + start));
            l.p = _mm512_mask_mov_ps(l.p, inRun, terms(u, l.uBefore, b0[k], b1[k]));
            l.groupCarry = l.yBefore;
            const __m512 y = scanned(l.p, l.yBefore, rise[k]);
            _mm512_mask_storeu_ps(dst[k] + start, valid, y);
            l.uBefore = u;
            l.yBefore = y;
        }
        _mm512_mask_storeu_ps(late + start, valid, sum);
    }
    if (n <= 0)
        return;
    for (int k = 0; k < kLines; ++k)
    {
        r.x1[k] = lane(line[k].uBefore, end - 1);
        r.y1[k] = lane(line[k].yBefore, end - 1);
        _mm512_storeu_ps(r.partial[k], line[k].p);
        r.carry[k] = lane(line[k].groupCarry, kLanes - 1);
    }
}
} // namespace FdnNetworkWide::avx2

#else

namespace FdnNetworkWide::avx2
{
// Never chosen where the unit is built without AVX-512.
void run(const Run&) noexcept {}
} // namespace FdnNetworkWide::avx2

#endif
