#pragma once

// The FIR kernels' fused forms, for the units built with FMA (VectorKernelsAvx2.cpp,
// VectorKernelsAvx512.cpp), with more outputs in flight than the shared loops, so that no sum
// waits on the one before it. firPair adds each product by one fused multiply-add in the other
// forms' order (within rounding of them); fir, firSum and the oldest-first FIRs keep the plain
// loops' bits, since the stages they feed have golden files that pin them. Internal linkage
// only, as VectorKernelLoops.h.

#include "platform/VectorKernelLoops.h"

#include <immintrin.h>

namespace
{
namespace fused
{
// Eight floats per vector, the masks as vectors.
struct Ymm
{
    using V = __m256;
    using Mask = __m256i;
    static constexpr unsigned kWidth = 8;
    static V zero() noexcept { return _mm256_setzero_ps(); }
    static V splat(float k) noexcept { return _mm256_set1_ps(k); }
    static V load(const float* x) noexcept { return _mm256_loadu_ps(x); }
    static V load(const float* x, Mask m) noexcept { return _mm256_maskload_ps(x, m); }
    static void store(float* y, V v) noexcept { _mm256_storeu_ps(y, v); }
    static void store(float* y, V v, Mask m) noexcept { _mm256_maskstore_ps(y, m, v); }
    static V fmadd(V a, V b, V c) noexcept { return _mm256_fmadd_ps(a, b, c); }
    static V add(V a, V b) noexcept { return _mm256_add_ps(a, b); }
    static V mul(V a, V b) noexcept { return _mm256_mul_ps(a, b); }
    static Mask below(unsigned r) noexcept
    {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(r)),
                                  _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
};

// N vectors of consecutive outputs, each product added by one fused multiply-add (else by a
// multiply, then an add: the plain loops' bits in every lane). A masked group reads and writes
// only its first lanes, so that a block's last outputs read nothing past the inputs.
template <class L, unsigned N, bool Masked = false, bool Fused = true> struct Sums
{
    using V = typename L::V;
    V v[N];
    typename L::Mask mask;

    explicit Sums(typename L::Mask lanes) noexcept : mask(lanes)
    {
#pragma GCC unroll 8
        for (unsigned n = 0; n < N; ++n)
            v[n] = L::zero();
    }
    V load(const float* x) const noexcept
    {
        if constexpr (Masked)
            return L::load(x, mask);
        else
            return L::load(x);
    }
    void add(float k, const float* x) noexcept
    {
        const V kv = L::splat(k);
#pragma GCC unroll 8
        for (unsigned n = 0; n < N; ++n)
            if constexpr (Fused)
                v[n] = L::fmadd(kv, load(x + L::kWidth * n), v[n]);
            else
                v[n] = L::add(v[n], L::mul(kv, load(x + L::kWidth * n)));
    }
    void store(float* y, V s) const noexcept
    {
        if constexpr (Masked)
            L::store(y, s, mask);
        else
            L::store(y, s);
    }
    void put(float* y) const noexcept
    {
#pragma GCC unroll 8
        for (unsigned n = 0; n < N; ++n)
            store(y + L::kWidth * n, v[n]);
    }
};

// Outputs in groups of G vectors while they last, then single vectors, then one masked vector:
// block<N, Masked>(k, mask) gives the outputs from k on.
template <class L, unsigned G, class Block> inline void inGroups(unsigned m, const Block& block) noexcept
{
    const typename L::Mask all = L::below(L::kWidth);
    unsigned k = 0;
    for (; k + G * L::kWidth <= m; k += G * L::kWidth)
        block.template operator()<G, false>(k, all);
    for (; k + L::kWidth <= m; k += L::kWidth)
        block.template operator()<1, false>(k, all);
    if (k < m)
        block.template operator()<1, true>(k, L::below(m - k));
}

// Vectors of outputs summed side by side in the unfused FIRs: each sum waits on the add before
// it, so eight chains keep the adders busy (sixty-four outputs in AVX2, 128 in AVX-512).
constexpr unsigned kPlainGroup = 8;

// The taps from the oldest to the newest in one sum per output, unfused: the plain loop's bits,
// kPlainGroup vectors of outputs in flight.
template <class L, class At>
inline void oldestFirst(const At& at, const float* c, int p, float* y, unsigned m) noexcept
{
    inGroups<L, kPlainGroup>(m,
                             [&]<unsigned N, bool Masked>(unsigned k, typename L::Mask lanes) noexcept
                             {
                                 Sums<L, N, Masked, false> s(lanes);
                                 for (int i = p - 1; i >= 0; --i)
                                     s.add(c[i], at(i) + k);
                                 s.put(y + k);
                             });
}

template <class L> void firOldestFirst(const float* x, const float* c, int p, float* y, unsigned m) noexcept
{
    oldestFirst<L>([x](int i) noexcept { return x - i; }, c, p, y, m);
}

// Taps in index order, one sum per output, unfused: the plain loop's bits (the down-sampling
// shapers feed clippers whose golden files pin them), kPlainGroup vectors of outputs in flight.
template <class L> void fir(const float* x, const float* c, int p, float* y, unsigned m) noexcept
{
    inGroups<L, kPlainGroup>(m,
                             [&]<unsigned N, bool Masked>(unsigned k, typename L::Mask lanes) noexcept
                             {
                                 Sums<L, N, Masked, false> s(lanes);
                                 for (int i = 0; i < p; ++i)
                                     s.add(c[i], x + k - i);
                                 s.put(y + k);
                             });
}

template <class L>
void firPair(const float* x, const float* c0, const float* c1, int p, float* y0, float* y1,
             unsigned m) noexcept
{
    inGroups<L, 4>(m,
                   [&]<unsigned N, bool Masked>(unsigned k, typename L::Mask lanes) noexcept
                   {
                       Sums<L, N, Masked> s0(lanes), s1(lanes);
                       const float* xk = x + k;
                       for (int i = 0; i < p; ++i)
                       {
                           s0.add(c0[i], xk - i);
                           s1.add(c1[i], xk - i);
                       }
                       s0.add(c0[p], xk - p);
                       s0.put(y0 + k);
                       s1.put(y1 + k);
                   });
}

// The two filters tap by tap in one sum per output, unfused, as fir.
template <class L>
void firSum(const float* x0, const float* c0, const float* x1, const float* c1, int p, float* y,
            unsigned m) noexcept
{
    inGroups<L, kPlainGroup>(m,
                             [&]<unsigned N, bool Masked>(unsigned k, typename L::Mask lanes) noexcept
                             {
                                 Sums<L, N, Masked, false> s(lanes);
                                 for (int i = 0; i < p; ++i)
                                 {
                                     s.add(c0[i], x0 + k - i);
                                     s.add(c1[i], x1 + k - i);
                                 }
                                 s.put(y + k);
                             });
}

template <class L>
void firPhases(const float* ph, unsigned stride, unsigned f, unsigned a, const float* c, int p, float* y,
               unsigned m) noexcept
{
    withPhasedPlaces(stride, f, a, p,
                     [=](const auto& at) noexcept
                     { oldestFirst<L>([ph, &at](int i) noexcept { return ph + at(i); }, c, p, y, m); });
}

// The shared loops' products added by fused multiply-adds.
struct Mac
{
    static void add(v8& acc, const v8& k, const v8& x) noexcept { acc = _mm256_fmadd_ps(k, x, acc); }
    static void add(v8& acc, float k, const v8& x) noexcept
    {
        acc = _mm256_fmadd_ps(_mm256_set1_ps(k), x, acc);
    }
};

// Sums of xr hr, xi hi, xr hi and xi hr apart, in registers: eight chains, so that no FMA waits
// for the one before it.
void complexMacSum(const float* x, const float* h, unsigned count, float* acc, unsigned stride) noexcept
{
    const unsigned long s = stride, spectrum = 2 * s;
    for (unsigned long k = 0; k < s; k += 16)
    {
        // Bins k .. k + 7 (a) and k + 8 .. k + 15 (b).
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

// The kernels with vectors of L for the FIRs; the curves, designs and sines as the shared loops
// give them.
template <class L> constexpr vexa::vec::KernelTable table(const char* name) noexcept
{
    vexa::vec::KernelTable t = makeKernelTable(name, &complexMacSum);
    t.firPair = &firPair<L>;
    t.fir = &fir<L>;
    t.firSum = &firSum<L>;
    // The oldest-first FIRs feed high-gain stages whose golden files pin them: the other forms'
    // bits.
    t.firOldestFirst = &firOldestFirst<L>;
    t.firPhasesOldestFirst = &firPhases<L>;
    t.firLanesStrided = &firLanesStridedLoop<Mac>;
    t.product12 = &product12Loop<Mac>;
    return t;
}
} // namespace fused
} // namespace
