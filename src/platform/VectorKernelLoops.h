#pragma once

// The loops of the vector kernels, compiled once per instruction set. Only the units that define
// a KernelTable include this, each built with its own target flags (src/platform/CMakeLists.txt).
// Everything here has internal linkage and calls no library function: an inline library function
// compiled for AVX in one unit could otherwise be the copy the linker keeps for the baseline.

#include "platform/VectorKernelTable.h"

#include <cstddef>
#include <cstdint>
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

// Every quotient is taken and the zero denominators' selected away, so that the loop vectorises
// (this unit does not trap).
void biasRationalLoop(const float* x, float* y, unsigned n, const vexa::vec::BiasRational& c) noexcept
{
    const float pre = c.pre, bias = c.bias, lo = c.lo, hi = c.hi;
    const float a0 = c.a0, a1 = c.a1, b1 = c.b1, b2 = c.b2, post = c.post;
    for (unsigned i = 0; i < n; ++i)
    {
        const float v = minOf(maxOf(x[i] * pre + bias, lo), hi);
        const float p = v * a1 + a0;
        const float s = v * v;
        const float d = s * b2 + (v * b1 + 1.0f);
        const float q = p / d;
        y[i] = (d != 0.0f ? q : 0.0f) * post;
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

// Thirty-two outputs at a time: each tap's coefficient is read once for twice the outputs, and
// the loads rather than the arithmetic bound these loops.
struct Acc32
{
    Acc low, high;
    void add(float k, const float* x) noexcept
    {
        low.add(k, x);
        high.add(k, x + kLanes);
    }
    void put(float* out) const noexcept
    {
        low.put(out);
        high.put(out + kLanes);
    }
};

template <class A>
void firPairBlock(const float* x, const float* c0, const float* c1, int p, float* y0, float* y1) noexcept
{
    A s0, s1;
    for (int i = 0; i < p; ++i)
    {
        s0.add(c0[i], x - i);
        s1.add(c1[i], x - i);
    }
    s0.add(c0[p], x - p);
    s0.put(y0);
    s1.put(y1);
}

void firPairLoop(const float* x, const float* c0, const float* c1, int p, float* y0, float* y1,
                 unsigned m) noexcept
{
    unsigned k = 0;
    for (; k + 2 * kLanes <= m; k += 2 * kLanes)
        firPairBlock<Acc32>(x + k, c0, c1, p, y0 + k, y1 + k);
    for (; k + kLanes <= m; k += kLanes)
        firPairBlock<Acc>(x + k, c0, c1, p, y0 + k, y1 + k);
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

template <class A, bool Two>
void firSumBlock(const float* x0, const float* c0, const float* x1, const float* c1, int p, float* y) noexcept
{
    A s;
    for (int i = 0; i < p; ++i)
    {
        s.add(c0[i], x0 - i);
        if constexpr (Two)
            s.add(c1[i], x1 - i);
    }
    s.put(y);
}

template <bool Two>
void firSumOf(const float* x0, const float* c0, const float* x1, const float* c1, int p, float* y,
              unsigned m) noexcept
{
    unsigned k = 0;
    if constexpr (Two)
        for (; k + 2 * kLanes <= m; k += 2 * kLanes)
            firSumBlock<Acc32, Two>(x0 + k, c0, x1 + k, c1, p, y + k);
    for (; k + kLanes <= m; k += kLanes)
        firSumBlock<Acc, Two>(x0 + k, c0, Two ? x1 + k : nullptr, c1, p, y + k);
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

// firOldestFirstLoop's sums for every f-th output, over a window held in f phases: tap i of output
// j reads w[j f + a - i], which is phase (a - i) % f at index j + (a - i) / f. Each tap's place
// is worked out once, from the oldest tap stepping the phase, then read per group of outputs.
constexpr int kPhasedTaps = 128; // longer filters step the phase in the loop

template <class Tap>
void firPhasesSums(const float* ph, const float* c, int p, float* y, unsigned m, const Tap& at) noexcept
{
    unsigned j = 0;
    for (; j + kLanes <= m; j += kLanes)
    {
        Acc s;
        for (int i = p - 1; i >= 0; --i)
            s.add(c[i], ph + at(i) + j);
        s.put(y + j);
    }
    for (; j < m; ++j)
    {
        float s = 0.0f;
        for (int i = p - 1; i >= 0; --i)
            s += c[i] * ph[at(i) + j];
        y[j] = s;
    }
}

// Calls sums(at) with at(i) the place of tap i in the phases, for the window's start a.
template <class Sums>
inline void withPhasedPlaces(unsigned stride, unsigned f, unsigned a, int p, const Sums& sums) noexcept
{
    const unsigned oldest = a - static_cast<unsigned>(p - 1);
    const auto place = [=](int i) noexcept
    {
        const unsigned t = oldest + static_cast<unsigned>(p - 1 - i);
        return (t % f) * stride + t / f;
    };
    if (p <= kPhasedTaps)
    {
        unsigned places[kPhasedTaps];
        unsigned r = oldest % f, q = oldest / f;
        for (int i = p - 1; i >= 0; --i)
        {
            places[i] = r * stride + q;
            if (++r == f)
            {
                r = 0;
                ++q;
            }
        }
        sums([&places](int i) noexcept { return places[i]; });
        return;
    }
    sums(place);
}

void firPhasesOldestFirstLoop(const float* ph, unsigned stride, unsigned f, unsigned a, const float* c, int p,
                              float* y, unsigned m) noexcept
{
    withPhasedPlaces(stride, f, a, p, [=](const auto& at) noexcept { firPhasesSums(ph, c, p, y, m, at); });
}

// How the loops below add a product to a sum: a multiply, then an add, in every form that gives
// the baseline's bits (the fused forms pass their own).
struct PlainMac
{
    template <class V, class K> static void add(V& acc, const K& k, const V& x) noexcept { acc += k * x; }
};

// By reference: a 32-byte vector passed or returned by value has another ABI without AVX.
inline void load8(v8& v, const float* p) noexcept
{
    __builtin_memcpy(&v, p, sizeof v);
}

inline void store8(float* p, const v8& v) noexcept
{
    __builtin_memcpy(p, &v, sizeof v);
}

// The eight lanes of eight outputs m0..m7 added lane after lane from lane 0, each output in its
// own element: an 8 x 8 transpose in named values, then seven vector adds.
inline void addLanes(const v8& m0, const v8& m1, const v8& m2, const v8& m3, const v8& m4, const v8& m5,
                     const v8& m6, const v8& m7, v8& total) noexcept
{
    const v8 t0 = __builtin_shufflevector(m0, m1, 0, 8, 1, 9, 4, 12, 5, 13);
    const v8 t1 = __builtin_shufflevector(m0, m1, 2, 10, 3, 11, 6, 14, 7, 15);
    const v8 t2 = __builtin_shufflevector(m2, m3, 0, 8, 1, 9, 4, 12, 5, 13);
    const v8 t3 = __builtin_shufflevector(m2, m3, 2, 10, 3, 11, 6, 14, 7, 15);
    const v8 t4 = __builtin_shufflevector(m4, m5, 0, 8, 1, 9, 4, 12, 5, 13);
    const v8 t5 = __builtin_shufflevector(m4, m5, 2, 10, 3, 11, 6, 14, 7, 15);
    const v8 t6 = __builtin_shufflevector(m6, m7, 0, 8, 1, 9, 4, 12, 5, 13);
    const v8 t7 = __builtin_shufflevector(m6, m7, 2, 10, 3, 11, 6, 14, 7, 15);
    const v8 u0 = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    const v8 u1 = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    const v8 u2 = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    const v8 u3 = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
    const v8 u4 = __builtin_shufflevector(t4, t6, 0, 1, 8, 9, 4, 5, 12, 13);
    const v8 u5 = __builtin_shufflevector(t4, t6, 2, 3, 10, 11, 6, 7, 14, 15);
    const v8 u6 = __builtin_shufflevector(t5, t7, 0, 1, 8, 9, 4, 5, 12, 13);
    const v8 u7 = __builtin_shufflevector(t5, t7, 2, 3, 10, 11, 6, 7, 14, 15);
    // Row k holds lane k of the eight outputs.
    const v8 r0 = __builtin_shufflevector(u0, u4, 0, 1, 2, 3, 8, 9, 10, 11);
    const v8 r1 = __builtin_shufflevector(u1, u5, 0, 1, 2, 3, 8, 9, 10, 11);
    const v8 r2 = __builtin_shufflevector(u2, u6, 0, 1, 2, 3, 8, 9, 10, 11);
    const v8 r3 = __builtin_shufflevector(u3, u7, 0, 1, 2, 3, 8, 9, 10, 11);
    const v8 r4 = __builtin_shufflevector(u0, u4, 4, 5, 6, 7, 12, 13, 14, 15);
    const v8 r5 = __builtin_shufflevector(u1, u5, 4, 5, 6, 7, 12, 13, 14, 15);
    const v8 r6 = __builtin_shufflevector(u2, u6, 4, 5, 6, 7, 12, 13, 14, 15);
    const v8 r7 = __builtin_shufflevector(u3, u7, 4, 5, 6, 7, 12, 13, 14, 15);
    total = v8{} + r0;
    total += r1;
    total += r2;
    total += r3;
    total += r4;
    total += r5;
    total += r6;
    total += r7;
}

// Each output's taps in eight lanes, lane k taking taps k, k + 8, ..., the lanes then added in
// order. Eight outputs run side by side and add their lanes in one vector sum; the outputs left
// over run one by one.
template <class Mac>
void firLanesStridedLoop(const float* x, const float* r, int p, float* y, unsigned n, unsigned step,
                         unsigned first) noexcept
{
    unsigned j = first;
    const unsigned long s = step;
    for (; j + 7 * step < n; j += 8 * step)
    {
        const float* o = x + j - (p - 1);
        v8 m0 = {}, m1 = {}, m2 = {}, m3 = {}, m4 = {}, m5 = {}, m6 = {}, m7 = {};
        for (int i = 0; i < p; i += 8, o += 8)
        {
            v8 a, b0, b1, b2, b3, b4, b5, b6, b7;
            load8(a, r + i);
            load8(b0, o);
            load8(b1, o + s);
            load8(b2, o + 2 * s);
            load8(b3, o + 3 * s);
            load8(b4, o + 4 * s);
            load8(b5, o + 5 * s);
            load8(b6, o + 6 * s);
            load8(b7, o + 7 * s);
            Mac::add(m0, a, b0);
            Mac::add(m1, a, b1);
            Mac::add(m2, a, b2);
            Mac::add(m3, a, b3);
            Mac::add(m4, a, b4);
            Mac::add(m5, a, b5);
            Mac::add(m6, a, b6);
            Mac::add(m7, a, b7);
        }
        v8 total;
        addLanes(m0, m1, m2, m3, m4, m5, m6, m7, total);
        float* out = y + j;
        for (unsigned long u = 0; u < 8; ++u)
            out[u * s] = total[u];
    }
    for (; j < n; j += step)
    {
        const float* oldest = x + j - (p - 1);
        v8 acc = {};
        for (int i = 0; i < p; i += 8)
        {
            v8 a, b;
            load8(a, r + i);
            load8(b, oldest + i);
            Mac::add(acc, a, b);
        }
        float total = 0.0f;
        for (int k = 0; k < 8; ++k)
            total += acc[k];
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

void biasedQuarticLoop(float* x, unsigned n, const vexa::vec::BiasedQuartic& c) noexcept
{
    const float pre = c.pre, bias = c.bias, lo = c.lo, hi = c.hi;
    const float a0 = c.a0, a1 = c.a1, a2 = c.a2, a3 = c.a3, a4 = c.a4, post = c.post;
    for (unsigned i = 0; i < n; ++i)
    {
        const float v = minOf(maxOf(x[i] * pre + bias, lo), hi);
        const float s = v * v;
        const float q = s * s;
        const float p = s * a2 + (v * a1 + a0);
        x[i] = (((s * a3) * v + p) + q * a4) * post;
    }
}

// std::clamp(v, lo, hi) for lo < hi, NaN passing.
inline float heldWithin(float v, float lo, float hi) noexcept
{
    return maxOf(minOf(v, hi), lo);
}

void heldRational2Loop(float* x, unsigned n, const vexa::vec::HeldRational2& c) noexcept
{
    const float pre = c.pre, bias = c.bias, inLow = c.inLow, inHigh = c.inHigh;
    const float low = c.low, high = c.high, post = c.post, dc = c.dc;
    // Each coefficient in a register of its own: selections between registers vectorise.
    const float up2 = c.up[0], up1 = c.up[1], upQ1 = c.up[2], upQ0 = c.up[3];
    const float down2 = c.down[0], down1 = c.down[1], downQ1 = c.down[2], downQ0 = c.down[3];
    for (unsigned i = 0; i < n; ++i)
    {
        const float u = heldWithin(x[i] * pre + bias, inLow, inHigh);
        const bool rising = u >= 0.0f;
        const float p2 = rising ? up2 : down2, p1 = rising ? up1 : down1;
        const float q1 = rising ? upQ1 : downQ1, q0 = rising ? upQ0 : downQ0;
        const float r = (p2 * u * u + p1 * u) / (u * u + q1 * u + q0);
        x[i] = heldWithin(r, low, high) * post - dc;
    }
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

template <class Mac>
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
                Mac::add(acc[k], m[12 * k + j], v);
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

// No branches, so that the loop vectorises; x - k pi is exact for the x below end.
bool foldedSinesLoop(const int32_t* c, float* t, unsigned n, const vexa::vec::FoldedSine& d) noexcept
{
    constexpr double kPi = 3.141592653589793116, kPiRest = 1.2246467991473532e-16;
    double sinSeries[vexa::vec::kResonantSeriesTerms];
    __builtin_memcpy(sinSeries, d.sinSeries, sizeof sinSeries);
    const float step = d.step, rate = d.rate;
    const double end = d.end, doubt = d.doubt;
    int doubtful = 0;
    for (unsigned i = 0; i < n; ++i)
    {
        const double x = static_cast<float>(c[i]) * step / rate;
        const double k = static_cast<int>(x * (1.0 / kPi) + 0.5);
        const double y = (x - k * kPi) - k * kPiRest;
        const double sign = 1.0 - 2.0 * k * (2.0 - k);
        const double s = sign * (y * series(y * y, sinSeries));
        const double margin = doubt * __builtin_fabs(s);
        const bool uncertain = static_cast<float>(s - margin) != static_cast<float>(s + margin);
        doubtful |= static_cast<int>(uncertain) | static_cast<int>(x > end) | static_cast<int>(x < 0.0);
        t[i] = static_cast<float>(s);
    }
    return doubtful != 0;
}

using ComplexMacSum = void (*)(const float*, const float*, unsigned, float*, unsigned) noexcept;

// On the bits, so that the loop vectorises (float compares could trap): an exponent field of 0
// is zero or subnormal, all ones is infinite or NaN; the normal ones are those one unsigned
// compare keeps.
bool zeroNonNormalLoop(float* x, unsigned n) noexcept
{
    constexpr uint32_t kExponent = 0x7f800000u, kLeast = 0x00800000u;
    uint32_t nonFinite = 0;
    for (unsigned i = 0; i < n; ++i)
    {
        uint32_t bits;
        __builtin_memcpy(&bits, x + i, sizeof bits);
        const uint32_t e = bits & kExponent;
        nonFinite |= e == kExponent ? 1u : 0u;
        bits = e - kLeast < kExponent - kLeast ? bits : 0u;
        __builtin_memcpy(x + i, &bits, sizeof bits);
    }
    return nonFinite != 0;
}

constexpr vexa::vec::KernelTable makeKernelTable(const char* name,
                                                 ComplexMacSum complexMacSum = &complexMacSumLoop) noexcept
{
    return {name,
            &oddRational2Loop,
            &splitRational3Loop,
            &firPairLoop,
            &firLoop,
            &firSumLoop,
            &firOldestFirstLoop,
            complexMacSum,
            &resonantDesignLoop,
            &firLanesStridedLoop<PlainMac>,
            &biasedQuarticLoop,
            &heldRational2Loop,
            &firPhasesOldestFirstLoop,
            &biasRationalLoop,
            &product12Loop<PlainMac>,
            &foldedSinesLoop,
            &zeroNonNormalLoop};
}
} // namespace
