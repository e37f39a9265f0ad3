#pragma once

#include <array>
#include <cstddef>
#include <utility>

// Sine and cosine together by their Taylor series: inline and without branches, so that a loop
// over a block of filter frequencies vectorises. For |x| <= 2 the float pair is within 2e-7 of
// the exact values and the double pair within 4e-15; beyond that the error grows quickly.
// Audio thread.
namespace SineCosine
{
template <class T> struct Pair
{
    T sin, cos;
};

namespace detail
{
// 1 / n!
constexpr double inverseFactorial(int n)
{
    return n <= 1 ? 1.0 : inverseFactorial(n - 1) / n;
}

// The series coefficients of x^(2k + first), alternating in sign, for k = 0 .. N - 1.
template <class T, std::size_t N> constexpr std::array<T, N> series(int first)
{
    std::array<T, N> c{};
    for (std::size_t k = 0; k < N; ++k)
        c[k] = static_cast<T>((k % 2 == 0 ? 1.0 : -1.0) * inverseFactorial(static_cast<int>(2 * k) + first));
    return c;
}

// c[0] + z (c[1] + z (c[2] + ...)), unrolled.
template <class T, std::size_t N, std::size_t... K>
[[gnu::always_inline]] inline T horner(T z, const std::array<T, N>& c, std::index_sequence<K...>) noexcept
{
    T r = c[N - 1];
    ((r = c[N - 2 - K] + z * r), ...);
    return r;
}

// Terms enough for the precision of T at pi/2.
template <class T> inline constexpr std::size_t kTerms = sizeof(T) <= sizeof(float) ? 8 : 11;
template <class T> inline constexpr auto kSin = series<T, kTerms<T>>(1);
template <class T> inline constexpr auto kCos = series<T, kTerms<T>>(0);
} // namespace detail

template <class T> [[gnu::always_inline]] inline Pair<T> of(T x) noexcept
{
    constexpr std::size_t n = detail::kTerms<T>;
    const T z = x * x;
    return {x * detail::horner(z, detail::kSin<T>, std::make_index_sequence<n - 1>{}),
            detail::horner(z, detail::kCos<T>, std::make_index_sequence<n - 1>{})};
}
} // namespace SineCosine
