#pragma once

#include <algorithm>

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
template <class T> inline void copy(const T* src, T* dst, long n) noexcept
{
    constexpr long kLanes = 16 / sizeof(T); // one SSE vector
    alignas(16) unsigned char v[64];
    long i = 0;
    for (; i + 4 * kLanes <= n; i += 4 * kLanes)
    {
        __builtin_memcpy(v, src + i, sizeof v);
        __builtin_memcpy(dst + i, v, sizeof v);
        __asm__("" : "+r"(i));
    }
    for (; i + kLanes <= n; i += kLanes)
    {
        __builtin_memcpy(v, src + i, 16);
        __builtin_memcpy(dst + i, v, 16);
        __asm__("" : "+r"(i));
    }
    for (; i < n; ++i)
    {
        dst[i] = src[i];
        __asm__("" : "+r"(i));
    }
}

// `to` places back from `from` in the ring.
inline int back(int from, int to, int size) noexcept
{
    const int r = from - to;
    return r < 0 ? r + size : r;
}
} // namespace RingPieces
