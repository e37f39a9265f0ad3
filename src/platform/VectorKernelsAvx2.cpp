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
        // Sums of xr hr, xi hi, xr hi and xi hr for bins k .. k + 7 (a) and k + 8 .. k + 15 (b),
        // in registers: eight chains, so that no FMA waits for the one before it.
        __m256 rrA = _mm256_setzero_ps(), iiA = rrA, riA = rrA, irA = rrA;
        __m256 rrB = rrA, iiB = rrA, riB = rrA, irB = rrA;
        const float* xp = x + k;
        const float* hp = h + k;
        for (unsigned p = 0; p < count; ++p, xp += spectrum, hp += spectrum)
        {
            const __m256 xrA = _mm256_loadu_ps(xp), xrB = _mm256_loadu_ps(xp + 8);
            const __m256 xiA = _mm256_loadu_ps(xp + s), xiB = _mm256_loadu_ps(xp + s + 8);
            const __m256 hrA = _mm256_loadu_ps(hp), hrB = _mm256_loadu_ps(hp + 8);
            const __m256 hiA = _mm256_loadu_ps(hp + s), hiB = _mm256_loadu_ps(hp + s + 8);
            rrA = _mm256_fmadd_ps(xrA, hrA, rrA);
            rrB = _mm256_fmadd_ps(xrB, hrB, rrB);
            iiA = _mm256_fmadd_ps(xiA, hiA, iiA);
            iiB = _mm256_fmadd_ps(xiB, hiB, iiB);
            riA = _mm256_fmadd_ps(xrA, hiA, riA);
            riB = _mm256_fmadd_ps(xrB, hiB, riB);
            irA = _mm256_fmadd_ps(xiA, hrA, irA);
            irB = _mm256_fmadd_ps(xiB, hrB, irB);
        }
        float* re = acc + k;
        float* im = acc + s + k;
        _mm256_storeu_ps(re, _mm256_add_ps(_mm256_loadu_ps(re), _mm256_sub_ps(rrA, iiA)));
        _mm256_storeu_ps(re + 8, _mm256_add_ps(_mm256_loadu_ps(re + 8), _mm256_sub_ps(rrB, iiB)));
        _mm256_storeu_ps(im, _mm256_add_ps(_mm256_loadu_ps(im), _mm256_add_ps(riA, irA)));
        _mm256_storeu_ps(im + 8, _mm256_add_ps(_mm256_loadu_ps(im + 8), _mm256_add_ps(riB, irB)));
    }
}

constinit const vexa::vec::KernelTable avx2 = makeKernelTable("avx2fma", &complexMacSumFma);
} // namespace

constinit const vexa::vec::KernelTable* const vexa::vec::avx2FmaKernels = &avx2;
#else
#include "platform/VectorKernelTable.h"

constinit const vexa::vec::KernelTable* const vexa::vec::avx2FmaKernels = nullptr;
#endif
