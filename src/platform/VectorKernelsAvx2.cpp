// The vector kernels built with -mavx2 -mfma (this unit only); nothing here runs unless the
// processor has both. The shared loops give the AVX form's bits (no contraction); the complex
// multiply-accumulate fuses its products and keeps separate sums for them, so that no sum waits
// on the previous partition's: within rounding of the other forms.
#if defined(__AVX2__) && defined(__FMA__)
#include "platform/VectorKernelLoops.h"

#include <immintrin.h>

namespace
{
void complexMacSumFma(const float* x, const float* h, unsigned count, float* acc, unsigned stride) noexcept
{
    const unsigned long s = stride, spectrum = 2 * s;
    for (unsigned long k = 0; k < s; k += 16)
    {
        __m256 rr[2], ii[2], ri[2], ir[2]; // sums of xr hr, xi hi, xr hi, xi hr
        for (int j = 0; j < 2; ++j)
            rr[j] = ii[j] = ri[j] = ir[j] = _mm256_setzero_ps();
        for (unsigned long p = 0; p < count; ++p)
        {
            const float* xp = x + p * spectrum + k;
            const float* hp = h + p * spectrum + k;
            for (int j = 0; j < 2; ++j)
            {
                const __m256 xr = _mm256_loadu_ps(xp + 8 * j), xi = _mm256_loadu_ps(xp + s + 8 * j);
                const __m256 hr = _mm256_loadu_ps(hp + 8 * j), hi = _mm256_loadu_ps(hp + s + 8 * j);
                rr[j] = _mm256_fmadd_ps(xr, hr, rr[j]);
                ii[j] = _mm256_fmadd_ps(xi, hi, ii[j]);
                ri[j] = _mm256_fmadd_ps(xr, hi, ri[j]);
                ir[j] = _mm256_fmadd_ps(xi, hr, ir[j]);
            }
        }
        for (int j = 0; j < 2; ++j)
        {
            float* re = acc + k + 8 * j;
            float* im = acc + s + k + 8 * j;
            _mm256_storeu_ps(re, _mm256_add_ps(_mm256_loadu_ps(re), _mm256_sub_ps(rr[j], ii[j])));
            _mm256_storeu_ps(im, _mm256_add_ps(_mm256_loadu_ps(im), _mm256_add_ps(ri[j], ir[j])));
        }
    }
}

constinit const vexa::vec::KernelTable avx2 = makeKernelTable("avx2fma", &complexMacSumFma);
} // namespace

constinit const vexa::vec::KernelTable* const vexa::vec::avx2FmaKernels = &avx2;
#else
#include "platform/VectorKernelTable.h"

constinit const vexa::vec::KernelTable* const vexa::vec::avx2FmaKernels = nullptr;
#endif
