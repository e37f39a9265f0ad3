#pragma once

// Eight float lanes for the shifters' wide units only (their names sit in namespace avx2, which
// no baseline unit defines): unaligned loads and stores, a broadcast.
namespace avx2::lanes
{
using v8 = float __attribute__((vector_size(32)));

inline v8 load(const float* p) noexcept
{
    v8 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline void store(float* p, const v8& v) noexcept
{
    __builtin_memcpy(p, &v, sizeof v);
}

inline v8 splat(float f) noexcept
{
    return v8{} + f;
}
} // namespace avx2::lanes
