#pragma once

#include "platform/VectorKernels.h"

#include <immintrin.h>

// For units built for AVX2 with FMA (*Avx2.cpp) only. Clippers 0 and 4's curves in the wide
// units' forms, within rounding of the vector layer's: every sample gets the same arithmetic
// wherever a piece ends, the tails through masked loads, and the holds pass NaN as the plain
// ones do.
namespace avx2
{
namespace curves
{
// Lanes below `left` (< 8).
inline __m256i tailMask(unsigned left) noexcept
{
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(left)), lane);
}

// max(min(v, hi), lo), NaN passing (the second operand is the one kept).
inline __m256 held(__m256 v, __m256 lo, __m256 hi) noexcept
{
    return _mm256_max_ps(lo, _mm256_min_ps(hi, v));
}

// curve.at() in place over n samples of x and of y, in one loop (the two are independent).
template <class Curve> void onBoth(const Curve& curve, float* x, float* y, unsigned n) noexcept
{
    unsigned i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 a = curve.at(_mm256_loadu_ps(x + i));
        const __m256 b = curve.at(_mm256_loadu_ps(y + i));
        _mm256_storeu_ps(x + i, a);
        _mm256_storeu_ps(y + i, b);
    }
    if (i < n)
    {
        const __m256i mask = tailMask(n - i);
        const __m256 a = curve.at(_mm256_maskload_ps(x + i, mask));
        const __m256 b = curve.at(_mm256_maskload_ps(y + i, mask));
        _mm256_maskstore_ps(x + i, mask, a);
        _mm256_maskstore_ps(y + i, mask, b);
    }
}
} // namespace curves

// vexa::vec::heldRational2's curve with the quotient a reciprocal estimate refined by one Newton
// step on the quotient itself (the divider bounds the plain loop), the numerator and denominator
// in Horner form.
class RefinedRational2
{
public:
    explicit RefinedRational2(const vexa::vec::HeldRational2& c) noexcept
        : pre(_mm256_set1_ps(c.pre)), bias(_mm256_set1_ps(c.bias)), inLow(_mm256_set1_ps(c.inLow)),
          inHigh(_mm256_set1_ps(c.inHigh)), up2(_mm256_set1_ps(c.up[0])), up1(_mm256_set1_ps(c.up[1])),
          upQ1(_mm256_set1_ps(c.up[2])), upQ0(_mm256_set1_ps(c.up[3])), down2(_mm256_set1_ps(c.down[0])),
          down1(_mm256_set1_ps(c.down[1])), downQ1(_mm256_set1_ps(c.down[2])),
          downQ0(_mm256_set1_ps(c.down[3])), low(_mm256_set1_ps(c.low)), high(_mm256_set1_ps(c.high)),
          post(_mm256_set1_ps(c.post)), dc(_mm256_set1_ps(c.dc))
    {
    }

    __m256 at(__m256 x) const noexcept
    {
        const __m256 u = curves::held(_mm256_fmadd_ps(x, pre, bias), inLow, inHigh);
        const __m256 rising = _mm256_cmp_ps(u, _mm256_setzero_ps(), _CMP_GE_OQ);
        const __m256 p2 = _mm256_blendv_ps(down2, up2, rising);
        const __m256 p1 = _mm256_blendv_ps(down1, up1, rising);
        const __m256 q1 = _mm256_blendv_ps(downQ1, upQ1, rising);
        const __m256 q0 = _mm256_blendv_ps(downQ0, upQ0, rising);
        const __m256 num = _mm256_mul_ps(_mm256_fmadd_ps(p2, u, p1), u);
        const __m256 den = _mm256_fmadd_ps(_mm256_add_ps(u, q1), u, q0);
        const __m256 r = _mm256_rcp_ps(den);
        const __m256 guess = _mm256_mul_ps(num, r);
        const __m256 q = _mm256_fmadd_ps(_mm256_fnmadd_ps(den, guess, num), r, guess);
        return _mm256_fmsub_ps(curves::held(q, low, high), post, dc);
    }

private:
    __m256 pre, bias, inLow, inHigh;
    __m256 up2, up1, upQ1, upQ0, down2, down1, downQ1, downQ0;
    __m256 low, high, post, dc;
};

// vexa::vec::biasedQuartic's curve in Horner form with the output gain taken into the
// coefficients: five multiply-adds where the plain form multiplies nine times.
class HornerQuartic
{
public:
    explicit HornerQuartic(const vexa::vec::BiasedQuartic& c) noexcept
        : pre(_mm256_set1_ps(c.pre)), bias(_mm256_set1_ps(c.bias)), lo(_mm256_set1_ps(c.lo)),
          hi(_mm256_set1_ps(c.hi)), k0(_mm256_set1_ps(c.a0 * c.post)), k1(_mm256_set1_ps(c.a1 * c.post)),
          k2(_mm256_set1_ps(c.a2 * c.post)), k3(_mm256_set1_ps(c.a3 * c.post)),
          k4(_mm256_set1_ps(c.a4 * c.post))
    {
    }

    __m256 at(__m256 x) const noexcept
    {
        const __m256 v = curves::held(_mm256_fmadd_ps(x, pre, bias), lo, hi);
        const __m256 t = _mm256_fmadd_ps(_mm256_fmadd_ps(k4, v, k3), v, k2);
        return _mm256_fmadd_ps(_mm256_fmadd_ps(t, v, k1), v, k0);
    }

private:
    __m256 pre, bias, lo, hi, k0, k1, k2, k3, k4;
};
} // namespace avx2
