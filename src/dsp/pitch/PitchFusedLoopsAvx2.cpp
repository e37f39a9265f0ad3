#include "dsp/pitch/PitchFusedLoops.h"

namespace
{
using v8 = float __attribute__((vector_size(32)));
using v8u = float __attribute__((vector_size(32), aligned(4)));
constexpr int kTaps = 64;

inline v8 load8(const float* p) noexcept
{
    return *reinterpret_cast<const v8u*>(p);
}

// The lanes of eight outputs' running sums added up, output k in element k.
inline v8 addLanes(v8 m0, v8 m1, v8 m2, v8 m3, v8 m4, v8 m5, v8 m6, v8 m7) noexcept
{
    const v8 t0 = __builtin_shufflevector(m0, m1, 0, 8, 1, 9, 4, 12, 5, 13) +
                  __builtin_shufflevector(m0, m1, 2, 10, 3, 11, 6, 14, 7, 15);
    const v8 t1 = __builtin_shufflevector(m2, m3, 0, 8, 1, 9, 4, 12, 5, 13) +
                  __builtin_shufflevector(m2, m3, 2, 10, 3, 11, 6, 14, 7, 15);
    const v8 t2 = __builtin_shufflevector(m4, m5, 0, 8, 1, 9, 4, 12, 5, 13) +
                  __builtin_shufflevector(m4, m5, 2, 10, 3, 11, 6, 14, 7, 15);
    const v8 t3 = __builtin_shufflevector(m6, m7, 0, 8, 1, 9, 4, 12, 5, 13) +
                  __builtin_shufflevector(m6, m7, 2, 10, 3, 11, 6, 14, 7, 15);
    // t0 holds partial sums of output 0 in its even elements and of output 1 in its odd ones.
    const v8 u0 = __builtin_shufflevector(t0, t1, 0, 1, 8, 9, 4, 5, 12, 13) +
                  __builtin_shufflevector(t0, t1, 2, 3, 10, 11, 6, 7, 14, 15);
    const v8 u1 = __builtin_shufflevector(t2, t3, 0, 1, 8, 9, 4, 5, 12, 13) +
                  __builtin_shufflevector(t2, t3, 2, 3, 10, 11, 6, 7, 14, 15);
    return __builtin_shufflevector(u0, u1, 0, 1, 2, 3, 8, 9, 10, 11) +
           __builtin_shufflevector(u0, u1, 4, 5, 6, 7, 12, 13, 14, 15);
}

// One output's lanes in addLanes' order, so that an output has the same bits in a group of eight
// or alone.
inline float sumOf(v8 v) noexcept
{
    return ((v[0] + v[2]) + (v[1] + v[3])) + ((v[4] + v[6]) + (v[5] + v[7]));
}
} // namespace

// Eight outputs side by side, the taps in eight running sums each, fused multiply-adds.
__attribute__((flatten)) void avx2::antiAliasTaps(const float* x, const float* r, float* y, unsigned n,
                                                  unsigned step, unsigned first) noexcept
{
    unsigned j = first;
    const unsigned long s = step;
    for (; j + 7 * step < n; j += 8 * step)
    {
        const float* o = x + j - (kTaps - 1);
        v8 m0 = {}, m1 = {}, m2 = {}, m3 = {}, m4 = {}, m5 = {}, m6 = {}, m7 = {};
        for (int i = 0; i < kTaps; i += 8, o += 8)
        {
            const v8 a = load8(r + i);
            m0 += a * load8(o);
            m1 += a * load8(o + s);
            m2 += a * load8(o + 2 * s);
            m3 += a * load8(o + 3 * s);
            m4 += a * load8(o + 4 * s);
            m5 += a * load8(o + 5 * s);
            m6 += a * load8(o + 6 * s);
            m7 += a * load8(o + 7 * s);
        }
        const v8 total = addLanes(m0, m1, m2, m3, m4, m5, m6, m7);
        float* out = y + j;
        for (unsigned long u = 0; u < 8; ++u)
            out[u * s] = total[u];
    }
    for (; j < n; j += step)
    {
        const float* oldest = x + j - (kTaps - 1);
        v8 acc = {};
        for (int i = 0; i < kTaps; i += 8)
            acc += load8(r + i) * load8(oldest + i);
        y[j] = sumOf(acc);
    }
}
