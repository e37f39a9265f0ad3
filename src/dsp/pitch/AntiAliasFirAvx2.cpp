#include "dsp/pitch/AntiAliasFirFused.h"
#include "dsp/pitch/EightLanes.h"

#include <immintrin.h>

#include <cstddef>

namespace
{
using avx2::lanes::load;
using avx2::lanes::store;
using avx2::lanes::v8;

constexpr int kTaps = PhaseTaps::kTaps;
constexpr int kMostStep = PhaseTaps::kMostStep;
constexpr int kPass = PhaseTaps::kPass;
constexpr int kPhaseLength = PhaseTaps::kPhaseLength;
constexpr int kVectors = 8; // outputs summed side by side, in vectors of eight

// Four samples from each of two places, one a 128-bit lane: the deinterleaving shuffles below
// then stay within lanes and give every phase in order.
inline __m256 twoHalves(const float* low, const float* high) noexcept
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(low)), _mm_loadu_ps(high), 1);
}

// The first q of every phase at steps 2 and 4 (whose phases are alike long), eight at a time.
int splitTwoOrFour(const float* z, int step, int length, float* phases) noexcept
{
    int q = 0;
    if (step == 2)
        for (; q + 8 <= length; q += 8)
        {
            const float* from = z + 2 * q;
            const __m256 a = twoHalves(from, from + 8), b = twoHalves(from + 4, from + 12);
            _mm256_storeu_ps(phases + q, _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
            _mm256_storeu_ps(phases + kPhaseLength + q, _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
        }
    else if (step == 4)
        for (; q + 8 <= length; q += 8)
        {
            const float* from = z + 4 * q;
            const __m256 a = twoHalves(from, from + 16), b = twoHalves(from + 4, from + 20),
                         c = twoHalves(from + 8, from + 24), d = twoHalves(from + 12, from + 28);
            const __m256 ab0 = _mm256_unpacklo_ps(a, b), ab1 = _mm256_unpackhi_ps(a, b),
                         cd0 = _mm256_unpacklo_ps(c, d), cd1 = _mm256_unpackhi_ps(c, d);
            _mm256_storeu_ps(phases + q, _mm256_shuffle_ps(ab0, cd0, _MM_SHUFFLE(1, 0, 1, 0)));
            _mm256_storeu_ps(phases + kPhaseLength + q, _mm256_shuffle_ps(ab0, cd0, _MM_SHUFFLE(3, 2, 3, 2)));
            _mm256_storeu_ps(phases + 2 * kPhaseLength + q,
                             _mm256_shuffle_ps(ab1, cd1, _MM_SHUFFLE(1, 0, 1, 0)));
            _mm256_storeu_ps(phases + 3 * kPhaseLength + q,
                             _mm256_shuffle_ps(ab1, cd1, _MM_SHUFFLE(3, 2, 3, 2)));
        }
    return q;
}

// phase[q] = z[q * step + p] for the q a pass of m outputs reads, then zeros.
void splitPhases(const float* z, const PhaseTaps& t, int m, float* phases) noexcept
{
    const int step = t.step;
    // At steps dividing the taps every phase is as long, and the first of them is ready.
    const int ready = kTaps % step == 0 ? splitTwoOrFour(z, step, m + kTaps / step - 1, phases) : 0;
    for (int p = 0; p < step; ++p)
    {
        if (!t.used[p])
            continue;
        const int length = m + (kTaps - 1 - p) / step;
        const float* from = z + p;
        float* to = phases + p * kPhaseLength;
        if (step == 1)
            __builtin_memcpy(to, from, static_cast<size_t>(length) * sizeof(float));
        else
            for (int q = ready; q < length; ++q)
                to[q] = from[q * step];
        for (int q = length; q < length + 8; ++q)
            to[q] = 0.0f;
    }
}

// A run's taps r, r + 8, ..., r + 8 (Weights - 1) into the sums of Vectors vectors: each input
// vector loaded once, for every sum it reaches.
template <size_t Vectors, size_t Weights>
__attribute__((always_inline)) inline void sumResidue(v8 (&acc)[Vectors], const float* p,
                                                      const PhaseTaps::Tap* w) noexcept
{
    v8 weight[Weights];
#pragma GCC unroll 4
    for (size_t c = 0; c < Weights; ++c)
        weight[c] = v8{} + w[8 * c].weight;
#pragma GCC unroll 16
    for (size_t a = 0; a + 1 < Vectors + Weights; ++a)
    {
        v8 x = load(p + 8 * a);
        asm("" : "+x"(x)); // held in a register: else the compiler loads it again for every tap
#pragma GCC unroll 4
        for (size_t c = 0; c < Weights; ++c)
            if (a >= c && a - c < Vectors)
                acc[a - c] += weight[c] * x;
    }
}

// Residues from .. to - 1 of a run whose taps at those residues are Weights each.
template <size_t Vectors, size_t Weights>
__attribute__((always_inline)) inline void sumResidues(v8 (&acc)[Vectors], const float* p,
                                                       const PhaseTaps::Tap* w, int from, int to) noexcept
{
    for (int b = from; b < to; ++b)
        sumResidue<Vectors, Weights>(acc, p + b, w + b);
}

// A run of length taps: its residues below length % 8 have one tap more than the rest.
template <size_t Vectors>
__attribute__((always_inline)) inline void sumRun(v8 (&acc)[Vectors], const float* p, const PhaseTaps::Tap* w,
                                                  int length) noexcept
{
    const int longer = length % 8;
    switch (length / 8)
    {
    case 0:
        sumResidues<Vectors, 1>(acc, p, w, 0, longer);
        break;
    case 1:
        sumResidues<Vectors, 2>(acc, p, w, 0, longer);
        sumResidues<Vectors, 1>(acc, p, w, longer, 8);
        break;
    case 2:
        sumResidues<Vectors, 3>(acc, p, w, 0, longer);
        sumResidues<Vectors, 2>(acc, p, w, longer, 8);
        break;
    case 3:
        sumResidues<Vectors, 4>(acc, p, w, 0, longer);
        sumResidues<Vectors, 3>(acc, p, w, longer, 8);
        break;
    default:
        sumResidues<Vectors, 4>(acc, p, w, 0, 8);
        break;
    }
}

// Outputs g .. g + 8 * Vectors of a pass (m in all), each summed run by run, a run's taps eight
// apart in turn.
template <size_t Vectors>
void sumGroup(const float* phases, const PhaseTaps& t, int g, int m, float* y) noexcept
{
    static_assert(PhaseTaps::kLongestRun == 32);
    v8 acc[Vectors];
#pragma GCC unroll 8
    for (size_t v = 0; v < Vectors; ++v)
        acc[v] = v8{}; // not an initialiser, which clears the array in memory first
    for (int r = 0; r < t.runCount; ++r)
    {
        const PhaseTaps::Tap* w = t.taps + t.runs[r].first;
        sumRun<Vectors>(acc, phases + w->offset + g, w, t.runs[r].length);
    }
    const int step = t.step;
    for (size_t v = 0; v < Vectors; ++v)
    {
        const int at = g + 8 * static_cast<int>(v);
        if (at + 8 > m)
        {
            float part[8];
            store(part, acc[v]);
            for (int u = 0; at + u < m; ++u)
                y[(at + u) * step] = part[u];
        }
        else if (step == 1)
            store(y + at, acc[v]);
        else
        {
            float* to = y + at * step;
#pragma GCC unroll 8
            for (int u = 0; u < 8; ++u)
                to[u * step] = acc[v][u];
        }
    }
}

// The vectors left after the whole groups, side by side.
void sumRest(const float* phases, const PhaseTaps& t, int g, int m, float* y) noexcept
{
    switch ((m - g + 7) / 8)
    {
    case 1:
        sumGroup<1>(phases, t, g, m, y);
        break;
    case 2:
        sumGroup<2>(phases, t, g, m, y);
        break;
    case 3:
        sumGroup<3>(phases, t, g, m, y);
        break;
    case 4:
        sumGroup<4>(phases, t, g, m, y);
        break;
    case 5:
        sumGroup<5>(phases, t, g, m, y);
        break;
    case 6:
        sumGroup<6>(phases, t, g, m, y);
        break;
    case 7:
        sumGroup<7>(phases, t, g, m, y);
        break;
    case 8:
        sumGroup<8>(phases, t, g, m, y);
        break;
    default:
        break;
    }
}

void pass(const float* z, float* y, int m, const PhaseTaps& t, float* phases) noexcept
{
    splitPhases(z, t, m, phases);
    int g = 0;
    for (; g + 8 * kVectors <= m; g += 8 * kVectors)
        sumGroup<kVectors>(phases, t, g, m, y);
    if (g < m)
        sumRest(phases, t, g, m, y);
}
} // namespace

__attribute__((flatten)) void avx2::antiAliasStepped(const float* x, const PhaseTaps& taps, float* y, int n,
                                                     int first) noexcept
{
    const int step = taps.step;
    if (first >= n || step < 1 || step > kMostStep)
        return;
    float phases[kMostStep * kPhaseLength];
    const int outputs = (n - 1 - first) / step + 1;
    for (int done = 0; done < outputs; done += kPass)
    {
        const int m = outputs - done < kPass ? outputs - done : kPass;
        const int j = first + done * step;
        pass(x + j - (kTaps - 1), y + j, m, taps, phases);
    }
}
