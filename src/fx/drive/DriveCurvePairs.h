#pragma once

#include "fx/drive/DriveCurve.h"

#include <immintrin.h>

// For units built for AVX2 with FMA (*Avx2.cpp) only. A DriveCurve over both oversampled phases
// of a piece in one loop, its quotient a reciprocal estimate refined by one Newton step on the
// quotient itself (a multiply and two multiply-adds in place of a division that would hold the
// divider for most of the loop), the output gain taken into the numerator. Within rounding of
// DriveCurve::process, for curves that are not negative on [0, kMaxU] (the TS9's); every sample
// gets the same arithmetic, wherever the blocks begin or end.
namespace DriveStages::avx2
{
namespace detail
{
struct CurveLanes
{
    // The curve in u = |x| (the input gain taken into the coefficients, and into the bound), the
    // numerator's coefficients times the output gain.
    __m256 uMax, a0, a1, a2, b0, b1, b2;

    explicit CurveLanes(const AudioNonLinearCurve& c) noexcept
        : uMax(_mm256_set1_ps(DriveCurve::kMaxU / c.preGain)), a0(_mm256_set1_ps(c.a0 * c.postGain)),
          a1(_mm256_set1_ps(c.a1 * c.postGain * c.preGain)),
          a2(_mm256_set1_ps(c.a2 * c.postGain * c.preGain * c.preGain)), b0(_mm256_set1_ps(c.b0)),
          b1(_mm256_set1_ps(c.b1 * c.preGain)), b2(_mm256_set1_ps(c.b2 * c.preGain * c.preGain))
    {
    }

    __m256 operator()(__m256 v) const noexcept
    {
        const __m256 sign = _mm256_and_ps(_mm256_set1_ps(-0.0f), v);
        const __m256 u = _mm256_min_ps(uMax, _mm256_xor_ps(sign, v));
        const __m256 p = _mm256_fmadd_ps(u, _mm256_fmadd_ps(u, a2, a1), a0);
        const __m256 d = _mm256_fmadd_ps(u, _mm256_fmadd_ps(u, b2, b1), b0);
        const __m256 r = _mm256_rcp_ps(d);
        const __m256 q0 = _mm256_mul_ps(p, r);
        const __m256 y = _mm256_fmadd_ps(_mm256_fnmadd_ps(d, q0, p), r, q0);
        // y >= 0 on [0, kMaxU]; -0 gives -0, which equals the plain form's +0.
        return _mm256_xor_ps(sign, y);
    }

    void run(float* x, unsigned n) const noexcept
    {
        unsigned i = 0;
        for (; i + 8 <= n; i += 8)
            _mm256_storeu_ps(x + i, (*this)(_mm256_loadu_ps(x + i)));
        if (i < n)
        {
            alignas(32) float rest[8] = {};
            __builtin_memcpy(rest, x + i, (n - i) * sizeof(float));
            _mm256_store_ps(rest, (*this)(_mm256_load_ps(rest)));
            __builtin_memcpy(x + i, rest, (n - i) * sizeof(float));
        }
    }
};
} // namespace detail

// The curve in place over the first and the second samples of m oversampled pairs.
inline void curvePairs(const DriveCurve& curve, float* first, float* second, unsigned m) noexcept
{
    const detail::CurveLanes lanes(curve.curve());
    unsigned i = 0;
    for (; i + 8 <= m; i += 8)
    {
        const __m256 a = lanes(_mm256_loadu_ps(first + i));
        const __m256 b = lanes(_mm256_loadu_ps(second + i));
        _mm256_storeu_ps(first + i, a);
        _mm256_storeu_ps(second + i, b);
    }
    lanes.run(first + i, m - i);
    lanes.run(second + i, m - i);
}
} // namespace DriveStages::avx2
