#pragma once

#include <immintrin.h>

#include <array>

// For units built for AVX2 with FMA (*Avx2.cpp) only. OversampledShaper's polyphase FIRs for
// symmetric tables (OversampledPairs::symmetric()), each pair of mirrored taps as one sum times
// their coefficient: half the multiply-adds of the direct form, and every input of the filter
// before the shaper loaded once for both of its phases. Within rounding of vexa::vec::firPair
// and firSum; every output gets the same arithmetic wherever a piece begins or ends.
namespace DriveStages::avx2
{
namespace detail
{
inline __m256 at(const float* x, int back) noexcept
{
    return _mm256_loadu_ps(x - back);
}

inline __m256i lanesBelow(unsigned r) noexcept
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(r)),
                              _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
} // namespace detail

// The filter before the shaper over m base samples x (its half taps of history before them):
// first[k] from the taps e (half + 1 of them), second[k] from o (half), then post(v) on each
// vector of them before it is stored. Writes and reads up to 15 samples past m.
template <class Post>
inline void symmetricUp(const float* x, const float* e, const float* o, int half, float* first, float* second,
                        unsigned m, const Post& post) noexcept
{
    for (unsigned k = 0; k < m; k += 16)
    {
        const float* x0 = x + k;
        const float* x1 = x0 + 8;
        // hi: the newer tap of the next pair of the first phase, which is the older one of the
        // second phase's pair before it.
        __m256 hi0 = detail::at(x0, half), hi1 = detail::at(x1, half);
        __m256 s0 = _mm256_setzero_ps(), s1 = s0, t0 = s0, t1 = s0;
        int i = 0;
        for (; i < half - 1 - i; ++i)
        {
            const __m256 ce = _mm256_set1_ps(e[i]), co = _mm256_set1_ps(o[i]);
            const __m256 lo0 = detail::at(x0, i), lo1 = detail::at(x1, i);
            const __m256 next0 = detail::at(x0, half - 1 - i), next1 = detail::at(x1, half - 1 - i);
            s0 = _mm256_fmadd_ps(ce, _mm256_add_ps(lo0, hi0), s0);
            s1 = _mm256_fmadd_ps(ce, _mm256_add_ps(lo1, hi1), s1);
            t0 = _mm256_fmadd_ps(co, _mm256_add_ps(lo0, next0), t0);
            t1 = _mm256_fmadd_ps(co, _mm256_add_ps(lo1, next1), t1);
            hi0 = next0;
            hi1 = next1;
        }
        if (half % 2 == 0)
        {
            // The first phase's middle tap (i = half / 2) on its own.
            const __m256 ce = _mm256_set1_ps(e[i]);
            s0 = _mm256_fmadd_ps(ce, hi0, s0);
            s1 = _mm256_fmadd_ps(ce, hi1, s1);
        }
        else
        {
            // The first phase's last pair and the second phase's middle tap.
            const __m256 ce = _mm256_set1_ps(e[i]), co = _mm256_set1_ps(o[i]);
            const __m256 lo0 = detail::at(x0, i), lo1 = detail::at(x1, i);
            s0 = _mm256_fmadd_ps(ce, _mm256_add_ps(lo0, hi0), s0);
            s1 = _mm256_fmadd_ps(ce, _mm256_add_ps(lo1, hi1), s1);
            t0 = _mm256_fmadd_ps(co, lo0, t0);
            t1 = _mm256_fmadd_ps(co, lo1, t1);
        }
        _mm256_storeu_ps(first + k, post(s0));
        _mm256_storeu_ps(first + k + 8, post(s1));
        _mm256_storeu_ps(second + k, post(t0));
        _mm256_storeu_ps(second + k + 8, post(t1));
    }
}

// The filter after the shaper, its kept phase only, into m outputs y: the second samples through
// d (half taps), the first ones through d in reverse (their half taps of history before each).
// Reads up to 7 samples past m, writes none.
inline void symmetricDown(const float* first, const float* second, const float* d, int half, float* y,
                          unsigned m) noexcept
{
    // G vectors of outputs from k on, two sums each.
    const auto vectors = [&]<unsigned G>(unsigned k) noexcept
    {
        __m256 s[G], t[G];
        for (unsigned g = 0; g < G; ++g)
            s[g] = t[g] = _mm256_setzero_ps();
        const auto tap = [&](__m256* sum, int i) noexcept
        {
            const __m256 c = _mm256_set1_ps(d[i]);
            for (unsigned g = 0; g < G; ++g)
                sum[g] = _mm256_fmadd_ps(c,
                                         _mm256_add_ps(detail::at(second + k + 8 * g, i),
                                                       detail::at(first + k + 8 * g, half - 1 - i)),
                                         sum[g]);
        };
        int i = 0;
        for (; i + 1 < half; i += 2)
        {
            tap(s, i);
            tap(t, i + 1);
        }
        if (i < half)
            tap(s, i);
        for (unsigned g = 0; g < G; ++g)
            s[g] = _mm256_add_ps(s[g], t[g]);
        return std::to_array(s);
    };
    unsigned k = 0;
    for (; k + 16 <= m; k += 16)
    {
        const auto v = vectors.template operator()<2>(k);
        _mm256_storeu_ps(y + k, v[0]);
        _mm256_storeu_ps(y + k + 8, v[1]);
    }
    for (; k + 8 <= m; k += 8)
        _mm256_storeu_ps(y + k, vectors.template operator()<1>(k)[0]);
    if (k < m)
        _mm256_maskstore_ps(y + k, detail::lanesBelow(m - k), vectors.template operator()<1>(k)[0]);
}

} // namespace DriveStages::avx2
