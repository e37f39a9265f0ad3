#pragma once

#include <algorithm>

#include <emmintrin.h>

// A run of n places of a ring of `size` from `from` on, in the pieces that lie in one go: f(at, i,
// m) for the m places from at on, which samples i .. i + m - 1 use.
namespace RingPieces
{
template <class F> void forEach(int from, int n, int size, F&& f) noexcept
{
    for (int i = 0; i < n;)
    {
        const int m = std::min(n - i, size - from);
        f(from, i, m);
        i += m;
        from = 0;
    }
}

// Vector by vector: runs are short, so an inline loop beats a library call. The empty asm hides
// the index from the compiler, which would otherwise make the loop a call to memcpy.
inline void copy(const float* src, float* dst, long n) noexcept
{
    long i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m128 a = _mm_loadu_ps(src + i), b = _mm_loadu_ps(src + i + 4);
        const __m128 c = _mm_loadu_ps(src + i + 8), d = _mm_loadu_ps(src + i + 12);
        _mm_storeu_ps(dst + i, a);
        _mm_storeu_ps(dst + i + 4, b);
        _mm_storeu_ps(dst + i + 8, c);
        _mm_storeu_ps(dst + i + 12, d);
        __asm__("" : "+r"(i));
    }
    for (; i + 4 <= n; i += 4)
    {
        _mm_storeu_ps(dst + i, _mm_loadu_ps(src + i));
        __asm__("" : "+r"(i));
    }
    for (; i < n; ++i)
    {
        _mm_store_ss(dst + i, _mm_load_ss(src + i));
        __asm__("" : "+r"(i));
    }
}

inline void copy(const double* src, double* dst, long n) noexcept
{
    long i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m128d a = _mm_loadu_pd(src + i), b = _mm_loadu_pd(src + i + 2);
        const __m128d c = _mm_loadu_pd(src + i + 4), d = _mm_loadu_pd(src + i + 6);
        _mm_storeu_pd(dst + i, a);
        _mm_storeu_pd(dst + i + 2, b);
        _mm_storeu_pd(dst + i + 4, c);
        _mm_storeu_pd(dst + i + 6, d);
        __asm__("" : "+r"(i));
    }
    for (; i + 2 <= n; i += 2)
    {
        _mm_storeu_pd(dst + i, _mm_loadu_pd(src + i));
        __asm__("" : "+r"(i));
    }
    if (i < n)
        _mm_store_sd(dst + i, _mm_load_sd(src + i));
}

// `to` places back from `from` in the ring.
inline int back(int from, int to, int size) noexcept
{
    const int r = from - to;
    return r < 0 ? r + size : r;
}
} // namespace RingPieces
