#pragma once

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// Four floats in one SSE vector, and the helpers that let one template serve a float and a
// vector of them (T = float or Lanes): each lane gets the bits of the float form, as lane-wise
// IEEE arithmetic in the same order (no contraction) gives them.
namespace DriveStages
{
using Lanes = float __attribute__((vector_size(16)));
using LaneMask = int __attribute__((vector_size(16)));

template <class T> T splat(float v) noexcept;
template <> inline float splat<float>(float v) noexcept
{
    return v;
}
template <> inline Lanes splat<Lanes>(float v) noexcept
{
    return Lanes{v, v, v, v};
}

// c ? yes : no.
inline float pick(bool c, float yes, float no) noexcept
{
    return c ? yes : no;
}
inline Lanes pick(LaneMask c, Lanes yes, Lanes no) noexcept
{
    return reinterpret_cast<Lanes>((c & reinterpret_cast<LaneMask>(yes)) |
                                   (~c & reinterpret_cast<LaneMask>(no)));
}

// std::min(x, k), std::max(x, k): (k < x ? k : x) and (x < k ? k : x), which minps and maxps
// with k first compute, NaN and signed-zero cases included.
inline float minOf(float x, float k) noexcept
{
    return std::min(x, k);
}
inline Lanes minOf(Lanes x, Lanes k) noexcept
{
    return _mm_min_ps(k, x);
}
inline float maxOf(float x, float k) noexcept
{
    return std::max(x, k);
}
inline Lanes maxOf(Lanes x, Lanes k) noexcept
{
    return _mm_max_ps(k, x);
}
// std::clamp(x, lo, hi) for lo < hi.
inline float clampOf(float x, float lo, float hi) noexcept
{
    return std::clamp(x, lo, hi);
}
inline Lanes clampOf(Lanes x, Lanes lo, Lanes hi) noexcept
{
    return maxOf(minOf(x, hi), lo);
}
inline float absOf(float x) noexcept
{
    return std::fabs(x);
}
inline Lanes absOf(Lanes x) noexcept
{
    const LaneMask magnitude = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    return reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(x) & magnitude);
}

inline Lanes loadLanes(const float* p) noexcept
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void storeLanes(float* p, Lanes v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

// x[i] = f(x[i]) in place, four samples at a time through f(Lanes), the rest through f(float).
template <class F> void eachSample(float* x, unsigned n, const F& f) noexcept
{
    unsigned i = 0;
    for (; i + 4 <= n; i += 4)
        storeLanes(x + i, f(loadLanes(x + i)));
    for (; i < n; ++i)
        x[i] = f(x[i]);
}
} // namespace DriveStages
