#pragma once

// The loops of the vector kernels, compiled once per instruction set. Only the units that define
// a KernelTable include this, each built with its own target flags (src/platform/CMakeLists.txt).
// Everything here has internal linkage and calls no library function: an inline library function
// compiled for AVX in one unit could otherwise be the copy the linker keeps for the baseline.

#include "platform/VectorKernelTable.h"

#include <cstddef>
#include <utility>

namespace
{
using vexa::vec::OddRational2;
using vexa::vec::SplitRational3;

// The results of std::min and std::max, NaN cases included.
inline float minOf(float a, float b) noexcept
{
    return b < a ? b : a;
}

inline float maxOf(float a, float b) noexcept
{
    return a < b ? b : a;
}

void oddRational2Loop(float* x, unsigned n, const OddRational2& c) noexcept
{
    const float pre = c.pre, post = c.post, tMax = c.tMax;
    const float a0 = c.p0, a1 = c.p1, a2 = c.p2;
    const float b0 = c.q0, b1 = c.q1, b2 = c.q2;
    for (unsigned i = 0; i < n; ++i)
    {
        const float v = x[i];
        const float t = minOf(__builtin_fabsf(v) * pre, tMax);
        const float s = t * t;
        const float p = s * a2 + (t * a1 + a0);
        const float d = s * b2 + (t * b1 + b0);
        const float y = p / d * post;
        x[i] = v >= 0.0f ? y : -y;
    }
}

inline float cubic(const float* k, float x, float x2, float x3) noexcept
{
    return k[0] + k[1] * x + k[2] * x2 + k[3] * x3;
}

void splitRational3Loop(float* x, unsigned n, const SplitRational3& c) noexcept
{
    const float limit = c.limit, split = c.split, low = c.low, high = c.high;
    float num[2][4], den[2][4];
    __builtin_memcpy(num, c.num, sizeof num);
    __builtin_memcpy(den, c.den, sizeof den);
    for (unsigned i = 0; i < n; ++i)
    {
        // Both pieces are computed and one is selected, so that the loop vectorises.
        const float h = maxOf(minOf(x[i], limit), -limit);
        const float h2 = h * h;
        const float h3 = h2 * h;
        const float n0 = cubic(num[0], h, h2, h3), d0 = cubic(den[0], h, h2, h3);
        const float n1 = cubic(num[1], h, h2, h3), d1 = cubic(den[1], h, h2, h3);
        const bool first = h >= split;
        x[i] = maxOf(minOf((first ? n0 : n1) / (first ? d0 : d1), high), low);
    }
}

// Sixteen outputs at a time in vector accumulators; the scalar tail sums in the same order, so
// the result depends neither on where a block starts nor on the vector width.
using v8 = float __attribute__((vector_size(32)));
constexpr unsigned kLanes = 16;

struct Acc
{
    v8 a = {}, b = {};
    void add(float k, const float* x) noexcept
    {
        v8 lo, hi;
        __builtin_memcpy(&lo, x, sizeof lo);
        __builtin_memcpy(&hi, x + 8, sizeof hi);
        const v8 kv = v8{} + k;
        a += kv * lo;
        b += kv * hi;
    }
    void put(float* out) const noexcept
    {
        __builtin_memcpy(out, &a, sizeof a);
        __builtin_memcpy(out + 8, &b, sizeof b);
    }
};

void firPairLoop(const float* x, const float* c0, const float* c1, int p, float* y0, float* y1,
                 unsigned m) noexcept
{
    unsigned k = 0;
    for (; k + kLanes <= m; k += kLanes)
    {
        Acc s0, s1;
        for (int i = 0; i < p; ++i)
        {
            s0.add(c0[i], x + k - i);
            s1.add(c1[i], x + k - i);
        }
        s0.add(c0[p], x + k - p);
        s0.put(y0 + k);
        s1.put(y1 + k);
    }
    for (; k < m; ++k)
    {
        const float* xk = x + k;
        float s0 = 0.0f, s1 = 0.0f;
        for (int i = 0; i < p; ++i)
        {
            s0 += c0[i] * xk[-i];
            s1 += c1[i] * xk[-i];
        }
        y0[k] = s0 + c0[p] * xk[-p];
        y1[k] = s1;
    }
}

template <bool Two>
void firSumOf(const float* x0, const float* c0, const float* x1, const float* c1, int p, float* y,
              unsigned m) noexcept
{
    unsigned k = 0;
    for (; k + kLanes <= m; k += kLanes)
    {
        Acc s;
        for (int i = 0; i < p; ++i)
        {
            s.add(c0[i], x0 + k - i);
            if constexpr (Two)
                s.add(c1[i], x1 + k - i);
        }
        s.put(y + k);
    }
    for (; k < m; ++k)
    {
        const float* a = x0 + k;
        const float* b = Two ? x1 + k : nullptr;
        float s = 0.0f;
        for (int i = 0; i < p; ++i)
        {
            s += c0[i] * a[-i];
            if constexpr (Two)
                s += c1[i] * b[-i];
        }
        y[k] = s;
    }
}

void firLoop(const float* x0, const float* c0, int p, float* y, unsigned m) noexcept
{
    firSumOf<false>(x0, c0, nullptr, nullptr, p, y, m);
}

void firSumLoop(const float* x0, const float* c0, const float* x1, const float* c1, int p, float* y,
                unsigned m) noexcept
{
    firSumOf<true>(x0, c0, x1, c1, p, y, m);
}

// The taps in the other order, from the oldest input (tap p - 1) to the newest, as the platform
// convolution sums them.
void firOldestFirstLoop(const float* x, const float* c, int p, float* y, unsigned m) noexcept
{
    unsigned k = 0;
    for (; k + kLanes <= m; k += kLanes)
    {
        Acc s;
        for (int i = p - 1; i >= 0; --i)
            s.add(c[i], x + k - i);
        s.put(y + k);
    }
    for (; k < m; ++k)
    {
        const float* xk = x + k;
        float s = 0.0f;
        for (int i = p - 1; i >= 0; --i)
            s += c[i] * xk[-i];
        y[k] = s;
    }
}

// By reference: a 32-byte vector passed or returned by value has another ABI without AVX.
inline void load8(v8& v, const float* p) noexcept
{
    __builtin_memcpy(&v, p, sizeof v);
}

inline void store8(float* p, const v8& v) noexcept
{
    __builtin_memcpy(p, &v, sizeof v);
}

// Each output's taps in eight lanes, lane k taking taps k, k + 8, ..., the lanes then added in
// order: one vector accumulator whatever the width.
void firLanesStridedLoop(const float* x, const float* r, int p, float* y, unsigned n, unsigned step,
                         unsigned first) noexcept
{
    for (unsigned j = first; j < n; j += step)
    {
        const float* oldest = x + j - (p - 1);
        v8 s = {};
        for (int i = 0; i < p; i += 8)
        {
            v8 a, b;
            load8(a, r + i);
            load8(b, oldest + i);
            s += a * b;
        }
        float total = 0.0f;
        for (int k = 0; k < 8; ++k)
            total += s[k];
        y[j] = total;
    }
}

// Sixteen bins at a time, in named registers; each partition's product is added to the running
// sum, partition by partition, as a plain loop does. Unused in the unit that brings its own.
[[maybe_unused]] void complexMacSumLoop(const float* x, const float* h, unsigned count, float* acc,
                                        unsigned stride) noexcept
{
    const unsigned long s = stride, spectrum = 2 * s;
    for (unsigned long k = 0; k < s; k += 16)
    {
        v8 rA, rB, iA, iB;
        load8(rA, acc + k);
        load8(rB, acc + k + 8);
        load8(iA, acc + s + k);
        load8(iB, acc + s + k + 8);
        const float* xp = x + k;
        const float* hp = h + k;
        for (unsigned p = 0; p < count; ++p, xp += spectrum, hp += spectrum)
        {
            v8 xrA, xrB, xiA, xiB, hrA, hrB, hiA, hiB;
            load8(xrA, xp);
            load8(xrB, xp + 8);
            load8(xiA, xp + s);
            load8(xiB, xp + s + 8);
            load8(hrA, hp);
            load8(hrB, hp + 8);
            load8(hiA, hp + s);
            load8(hiB, hp + s + 8);
            rA += xrA * hrA - xiA * hiA;
            rB += xrB * hrB - xiB * hiB;
            iA += xrA * hiA + xiA * hrA;
            iB += xrB * hiB + xiB * hrB;
        }
        store8(acc + k, rA);
        store8(acc + k + 8, rB);
        store8(acc + s + k, iA);
        store8(acc + s + k + 8, iB);
    }
}

// c[0] + z (c[1] + z (c[2] + ...)), innermost first, unrolled in the source so that the loops
// calling it vectorise.
template <std::size_t... K>
inline double seriesOf(double z, const double (&c)[vexa::vec::kResonantSeriesTerms],
                       std::index_sequence<K...>) noexcept
{
    constexpr std::size_t last = vexa::vec::kResonantSeriesTerms - 1;
    double r = c[last];
    ((r = c[last - 1 - K] + z * r), ...);
    return r;
}

inline double series(double z, const double (&c)[vexa::vec::kResonantSeriesTerms]) noexcept
{
    return seriesOf(z, c, std::make_index_sequence<vexa::vec::kResonantSeriesTerms - 1>{});
}

// sin w, cos w, sin^2 (w / 2) and cos^2 (w / 2).
struct HalfAngle
{
    double sinW, cosW, sin2, cos2;
};

// The angles of a design, its series copied to locals so that the loops keep them in registers.
struct DesignAngles
{
    double sinSeries[vexa::vec::kResonantSeriesTerms], cosSeries[vexa::vec::kResonantSeriesTerms];
    float twoPi, rate;

    explicit DesignAngles(const vexa::vec::ResonantDesign& d) noexcept : twoPi(d.twoPi), rate(d.rate)
    {
        __builtin_memcpy(sinSeries, d.sinSeries, sizeof sinSeries);
        __builtin_memcpy(cosSeries, d.cosSeries, sizeof cosSeries);
    }

    // For frequency f, with w rounded as float.
    HalfAngle of(float f) const noexcept
    {
        const float w = f * twoPi / rate;
        const double x = 0.5 * static_cast<double>(w);
        const double z = x * x;
        const double s = x * series(z, sinSeries), c = series(z, cosSeries);
        const double s2 = s * s, c2 = c * c;
        return {2.0 * s * c, c2 - s2, s2, c2};
    }
};

// The rows and f are declared apart (restrict parameters): otherwise the six pointers take more
// alias checks than the vectoriser versions a loop for, and the loops stay scalar.

// Low- or high-pass: b0 = b2 = (1 -+ cos w) / 2 / (1 + alpha).
inline void passDesignLoop(const float* __restrict f, unsigned n, const vexa::vec::ResonantDesign& d,
                           float* __restrict b0, float* __restrict b1, float* __restrict b2,
                           float* __restrict a1, float* __restrict a2) noexcept
{
    const DesignAngles angles(d);
    const bool low = d.kind == vexa::vec::ResonantDesign::Kind::LowPass;
    const double sign = low ? 1.0 : -1.0;
    const double twoQ = 2.0 * d.q;
    for (unsigned i = 0; i < n; ++i)
    {
        const HalfAngle a = angles.of(f[i]);
        const double alpha = a.sinW / twoQ;
        const double inv = 1.0 / (1.0 + alpha);
        const double b = (low ? a.sin2 : a.cos2) * inv;
        b0[i] = b2[i] = static_cast<float>(b);
        b1[i] = static_cast<float>(2.0 * sign * b);
        a1[i] = static_cast<float>(-2.0 * a.cosW * inv);
        a2[i] = static_cast<float>((1.0 - alpha) * inv);
    }
}

inline void peakDesignLoop(const float* __restrict f, unsigned n, const vexa::vec::ResonantDesign& d,
                           float* __restrict b0, float* __restrict b1, float* __restrict b2,
                           float* __restrict a1, float* __restrict a2) noexcept
{
    const DesignAngles angles(d);
    const double s = d.scale, qd = d.q, peakA = d.peakA;
    for (unsigned i = 0; i < n; ++i)
    {
        const HalfAngle a = angles.of(f[i]);
        const double alpha = a.sinW / qd;
        const double inv = 1.0 / (1.0 + alpha / peakA);
        b0[i] = static_cast<float>((1.0 + alpha * peakA) * s * inv);
        b1[i] = static_cast<float>(-2.0 * a.cosW * s * inv);
        b2[i] = static_cast<float>((1.0 - alpha * peakA) * s * inv);
        a1[i] = static_cast<float>(-2.0 * a.cosW * inv);
        a2[i] = static_cast<float>((1.0 - alpha / peakA) * inv);
    }
}

void resonantDesignLoop(const float* f, unsigned n, const vexa::vec::ResonantDesign& d,
                        const vexa::vec::BiquadRows& rows) noexcept
{
    if (d.kind == vexa::vec::ResonantDesign::Kind::Peak)
        peakDesignLoop(f, n, d, rows.b0, rows.b1, rows.b2, rows.a1, rows.a2);
    else
        passDesignLoop(f, n, d, rows.b0, rows.b1, rows.b2, rows.a1, rows.a2);
}

// Eight samples per vector where the unit has AVX, four otherwise: the twelve sums of a group stay
// in registers either way. Every output is a per-sample sum in the same order at any width.
#if defined(__AVX__)
constexpr unsigned kProductLanes = 8;
#else
constexpr unsigned kProductLanes = 4;
#endif
using ProductVector = float __attribute__((vector_size(4 * kProductLanes)));
using ProductDoubles = double __attribute__((vector_size(8 * kProductLanes)));

void product12Loop(const float* m, const float* const* x, unsigned stride, unsigned n, const double* add,
                   float* rows, float* sums) noexcept
{
    for (unsigned i = 0; i < n; i += kProductLanes)
    {
        ProductVector acc[12] = {};
        for (unsigned j = 0; j < 12; ++j)
        {
            ProductVector v;
            __builtin_memcpy(&v, x[j] + i, sizeof v);
#pragma GCC unroll 12
            for (unsigned k = 0; k < 12; ++k)
                acc[k] += m[12 * k + j] * v;
        }
        ProductDoubles a;
        __builtin_memcpy(&a, add + i, sizeof a);
        ProductVector sum = {};
#pragma GCC unroll 12
        for (unsigned k = 0; k < 12; ++k)
        {
            sum += acc[k];
            const ProductVector row =
                __builtin_convertvector(__builtin_convertvector(acc[k], ProductDoubles) + a, ProductVector);
            __builtin_memcpy(rows + k * stride + i, &row, sizeof row);
        }
        __builtin_memcpy(sums + i, &sum, sizeof sum);
    }
}

using ComplexMacSum = void (*)(const float*, const float*, unsigned, float*, unsigned) noexcept;

constexpr vexa::vec::KernelTable makeKernelTable(const char* name,
                                                 ComplexMacSum complexMacSum = &complexMacSumLoop) noexcept
{
    return {
        name,          &oddRational2Loop,   &splitRational3Loop, &firPairLoop,        &firLoop,
        &firSumLoop,   &firOldestFirstLoop, complexMacSum,       &resonantDesignLoop, &firLanesStridedLoop,
        &product12Loop};
}
} // namespace
