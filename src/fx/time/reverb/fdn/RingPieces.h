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

// `to` places back from `from` in the ring.
inline int back(int from, int to, int size) noexcept
{
    const int r = from - to;
    return r < 0 ? r + size : r;
}
} // namespace RingPieces
