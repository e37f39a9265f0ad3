#pragma once

#include "fx/drive/CurveBetweenPairs.h"
#include "fx/drive/DriveSymmetricFirs.h"
#include "fx/drive/FuzzClipper.h"
#include "fx/drive/OversampledPairs.h"
#include "platform/VectorKernels.h"

#include <immintrin.h>

// For units built for AVX2 with FMA (*Avx2.cpp) only. FuzzClipper::process with the first
// piece's cubics in Horner form and the quotient a reciprocal estimate refined by one Newton
// step: the divider and the kernel's call bound the fuzz pedals' oversampled clipper. The second
// piece gives the upper rail at every input below the split (the tests check each float), as
// the first does at the split, so inputs below it are taken to it. Silence still gives silence:
// the offset is this form's own clip(0). Within rounding of process(); every sample gets the
// same arithmetic wherever a block begins or ends, a short piece's tail through masked loads.
namespace DriveStages::avx2
{
class RefinedClipper
{
public:
    RefinedClipper() noexcept
    {
        const vexa::vec::SplitRational3& c = FuzzClipper::pieces();
        limit = _mm256_set1_ps(c.limit);
        split = _mm256_set1_ps(c.split);
        low = _mm256_set1_ps(c.low);
        high = _mm256_set1_ps(c.high);
        for (int j = 0; j < 4; ++j)
        {
            num[j] = _mm256_set1_ps(c.num[0][j]);
            den[j] = _mm256_set1_ps(c.den[0][j]);
        }
        offset = at(_mm256_setzero_ps());
    }

    // In place over n samples (the filters' tables that are not mirrored, and tests).
    void process(float* x, unsigned n) const noexcept
    {
        for (unsigned i = 0; i < n; i += 8)
        {
            const __m256i mask = detail::lanesBelow(n - i);
            _mm256_maskstore_ps(x + i, mask, clipped(_mm256_maskload_ps(x + i, mask)));
        }
    }

    // Eight samples.
    __m256 operator()(__m256 x) const noexcept { return clipped(x); }

private:
    // k0 + k1 h + k2 h^2 + k3 h^3.
    static __m256 cubic(const __m256 (&k)[4], __m256 h) noexcept
    {
        return _mm256_fmadd_ps(_mm256_fmadd_ps(_mm256_fmadd_ps(k[3], h, k[2]), h, k[1]), h, k[0]);
    }
    // The kernel's min and max operand orders: a NaN passes as it does there. Inputs below the
    // split are taken to it, where the first piece is far beyond the upper rail too.
    __m256 at(__m256 x) const noexcept
    {
        const __m256 h = _mm256_max_ps(split, _mm256_min_ps(limit, x));
        const __m256 p = cubic(num, h), q = cubic(den, h);
        const __m256 r = _mm256_rcp_ps(q);
        const __m256 guess = _mm256_mul_ps(p, r);
        const __m256 y = _mm256_fmadd_ps(_mm256_fnmadd_ps(q, guess, p), r, guess);
        return _mm256_max_ps(low, _mm256_min_ps(high, y));
    }
    __m256 clipped(__m256 x) const noexcept { return _mm256_sub_ps(at(x), offset); }

    __m256 limit, split, low, high, offset;
    __m256 num[4], den[4]; // the first piece's
};

// The forms' hook for the fuzz clipper between its anti-alias filters (see fxFulltoneOCD::shape):
// OversampledShaper::process on pairs' histories, the filters' symmetric forms where the tables
// are, the clipper on the filter's sums before they are stored; x in place.
struct RefinedClippers
{
    static void clipPairs(OversampledPairs& pairs, const OversampledShaper::Polyphase& f, float* x,
                          unsigned n) noexcept
    {
        const RefinedClipper clipper;
        curveBetweenPairs(pairs, f, x, n, clipper,
                          [&clipper](float* first, float* second, unsigned m) noexcept
                          {
                              clipper.process(first, m);
                              clipper.process(second, m);
                          });
    }
};
} // namespace DriveStages::avx2
