#pragma once

#include "fx/drive/DriveCurve.h"

#include <immintrin.h>

// For units built for AVX2 with FMA (*Avx2.cpp) only. DriveCurve::process with the quotient a
// reciprocal estimate refined by one Newton step on the quotient itself: the divider would
// otherwise bound the oversampled pedals' curves. The numerator and denominator in Horner form
// (a DriveCurve's numerator has no constant term) and the output gain taken into the numerator.
// Within rounding of process(); every sample gets the same arithmetic, wherever a block begins
// or ends, a short piece's tail through masked loads.
namespace DriveStages::avx2
{
class RefinedCurve
{
public:
    explicit RefinedCurve(const DriveCurve& curve) noexcept
    {
        const AudioNonLinearCurve& c = curve.curve();
        pre = _mm256_set1_ps(c.preGain);
        tMax = _mm256_set1_ps(DriveCurve::kMaxU);
        p1 = _mm256_set1_ps(c.a1 * c.postGain);
        p2 = _mm256_set1_ps(c.a2 * c.postGain);
        q0 = _mm256_set1_ps(c.b0);
        q1 = _mm256_set1_ps(c.b1);
        q2 = _mm256_set1_ps(c.b2);
    }

    // In place over n samples.
    void process(float* x, unsigned n) const noexcept
    {
        unsigned i = 0;
        for (; i + 16 <= n; i += 16)
        {
            const __m256 a = at(_mm256_loadu_ps(x + i));
            const __m256 b = at(_mm256_loadu_ps(x + i + 8));
            _mm256_storeu_ps(x + i, a);
            _mm256_storeu_ps(x + i + 8, b);
        }
        for (; i < n; i += 8)
        {
            const __m256i mask = tailMask(n - i);
            _mm256_maskstore_ps(x + i, mask, at(_mm256_maskload_ps(x + i, mask)));
        }
    }

private:
    // Lanes below `left` (all eight from 8 on).
    static __m256i tailMask(unsigned left) noexcept
    {
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(left < 8 ? left : 8)), lane);
    }

    __m256 at(__m256 v) const noexcept
    {
        const __m256 sign = _mm256_and_ps(_mm256_set1_ps(-0.0f), v);
        const __m256 t = _mm256_min_ps(tMax, _mm256_mul_ps(_mm256_xor_ps(sign, v), pre));
        const __m256 num = _mm256_mul_ps(t, _mm256_fmadd_ps(t, p2, p1));
        const __m256 den = _mm256_fmadd_ps(t, _mm256_fmadd_ps(t, q2, q1), q0);
        const __m256 r = _mm256_rcp_ps(den);
        const __m256 guess = _mm256_mul_ps(num, r);
        const __m256 y = _mm256_fmadd_ps(_mm256_fnmadd_ps(den, guess, num), r, guess);
        // sign(x) y; at x = -0 that is -0, equal to the plain form's +0.
        return _mm256_xor_ps(sign, y);
    }

    __m256 pre, tMax, p1, p2, q0, q1, q2;
};

// The forms' hook for the pedals' shapers (runCurve).
struct RefinedCurves
{
    static void curve(const DriveCurve& c, float* x, unsigned n) noexcept { RefinedCurve(c).process(x, n); }
};
} // namespace DriveStages::avx2
