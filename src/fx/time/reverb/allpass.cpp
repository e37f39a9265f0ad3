#include "fx/time/reverb/allpass.h"

#include <algorithm>

#include "platform/VectorKernelTable.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace
{
// A run of samples in which the line does not wrap: each line sample is read, then written,
// once, so the loop vectorises.
void allpassRun(const float* src, float* dst, float* __restrict line, float feedback, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float x = src[i];
        const float b = ReverbLine::flushed(line[i]);
        line[i] = b * feedback + x;
        dst[i] = b - x;
    }
}

// What the chain's loops do with each output before storing it: nothing, or two gains in
// turn, each product rounded as a separate pass over the output would round it.
struct Unscaled
{
    static constexpr bool kScaled = false;
};

struct Scaled
{
    static constexpr bool kScaled = true;
    float first, second;
};

template <class Scale> float scaled(float x, const Scale& s) noexcept
{
    if constexpr (Scale::kScaled)
        return x * s.first * s.second;
    else
        return x;
}

#if defined(__x86_64__)
// The chain's vector loop below in eight and sixteen lanes: each lane does the scalar loop's
// operations (no fusing), so every form gives the same bits. Returns the samples done.
// Aligned to a cache line, so that the loop's speed does not move with what is linked before it.
template <class Scale>
__attribute__((target("avx"), aligned(64))) int chainOcts(const float* src, float* dst, float* const* line,
                                                          const float* feedback, int n, Scale scale) noexcept
{
    const __m256 sign = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 tiny = _mm256_set1_ps(FLT_MIN);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        __m256 x = _mm256_loadu_ps(src + i);
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
        {
            __m256 b = _mm256_loadu_ps(line[k] + i);
            b = _mm256_andnot_ps(_mm256_cmp_ps(_mm256_and_ps(b, sign), tiny, _CMP_LT_OQ), b);
            _mm256_storeu_ps(line[k] + i, _mm256_add_ps(_mm256_mul_ps(b, _mm256_set1_ps(feedback[k])), x));
            x = _mm256_sub_ps(b, x);
        }
        if constexpr (Scale::kScaled)
            x = _mm256_mul_ps(_mm256_mul_ps(x, _mm256_set1_ps(scale.first)), _mm256_set1_ps(scale.second));
        _mm256_storeu_ps(dst + i, x);
    }
    return i;
}

template <class Scale>
__attribute__((target("avx512f"))) int chainSixteens(const float* src, float* dst, float* const* line,
                                                     const float* feedback, int n, Scale scale) noexcept
{
    const __m512 tiny = _mm512_set1_ps(FLT_MIN);
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        __m512 x = _mm512_loadu_ps(src + i);
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
        {
            __m512 b = _mm512_loadu_ps(line[k] + i);
            const __mmask16 normal = _mm512_cmp_ps_mask(_mm512_abs_ps(b), tiny, _CMP_NLT_UQ);
            b = _mm512_maskz_mov_ps(normal, b);
            // The rounding forms stay a multiply and an add (the target has FMA, which the
            // plain forms would be contracted into).
            const __m512 fed = _mm512_mul_round_ps(b, _mm512_set1_ps(feedback[k]), _MM_FROUND_CUR_DIRECTION);
            _mm512_storeu_ps(line[k] + i, _mm512_add_round_ps(fed, x, _MM_FROUND_CUR_DIRECTION));
            x = _mm512_sub_ps(b, x);
        }
        if constexpr (Scale::kScaled)
            x = _mm512_mul_ps(_mm512_mul_ps(x, _mm512_set1_ps(scale.first)), _mm512_set1_ps(scale.second));
        _mm512_storeu_ps(dst + i, x);
    }
    return i;
}

// The widest of the forms above that the vector layer chose for this processor (0: none).
int chainLanes() noexcept
{
    const vexa::vec::KernelTable* chosen = &vexa::vec::kernels();
    if (chosen == &vexa::vec::baselineKernels)
        return 0;
    return vexa::vec::avx512Kernels != nullptr && chosen == vexa::vec::avx512Kernels ? 16 : 8;
}

template <class Scale>
int chainWide(const float* src, float* dst, float* const* line, const float* feedback, int n,
              const Scale& scale) noexcept
{
    switch (chainLanes())
    {
    case 16:
    {
        const int i = chainSixteens(src, dst, line, feedback, n, scale);
        float* rest[4] = {line[0] + i, line[1] + i, line[2] + i, line[3] + i};
        return i + chainOcts(src + i, dst + i, rest, feedback, n - i, scale);
    }
    case 8:
        return chainOcts(src, dst, line, feedback, n, scale);
    default:
        return 0;
    }
}
#else
template <class Scale>
int chainWide(const float*, float*, float* const*, const float*, int, const Scale&) noexcept
{
    return 0;
}
#endif

// allpassRun of each line in turn, sample by sample, src to dst; no line wraps within the n
// samples.
template <int Lines, class Scale>
void chainRun(const float* src, float* dst, float* const* line, const float* feedback, int n,
              const Scale& scale) noexcept
{
    int i = 0;
    if constexpr (Lines == 4)
        i = chainWide(src, dst, line, feedback, n, scale);
#if defined(__SSE2__)
    const __m128 sign = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 tiny = _mm_set1_ps(FLT_MIN);
    for (; i + 4 <= n; i += 4)
    {
        __m128 x = _mm_loadu_ps(src + i);
#pragma GCC unroll 8
        for (int k = 0; k < Lines; ++k)
        {
            __m128 b = _mm_loadu_ps(line[k] + i);
            b = _mm_andnot_ps(_mm_cmplt_ps(_mm_and_ps(b, sign), tiny), b);
            _mm_storeu_ps(line[k] + i, _mm_add_ps(_mm_mul_ps(b, _mm_set1_ps(feedback[k])), x));
            x = _mm_sub_ps(b, x);
        }
        if constexpr (Scale::kScaled)
            x = _mm_mul_ps(_mm_mul_ps(x, _mm_set1_ps(scale.first)), _mm_set1_ps(scale.second));
        _mm_storeu_ps(dst + i, x);
    }
#endif
    for (; i < n; ++i)
    {
        float x = src[i];
        for (int k = 0; k < Lines; ++k)
        {
            const float b = ReverbLine::flushed(line[k][i]);
            line[k][i] = b * feedback[k] + x;
            x = b - x;
        }
        dst[i] = scaled(x, scale);
    }
}

} // namespace

void allpass::processChain(allpass* chain, int n, float* data, int count) noexcept
{
    runChain(chain, n, data, data, count, Unscaled{});
}

void allpass::processChainScaled(allpass* chain, int n, const float* src, float* dst, int count, float gain,
                                 float then) noexcept
{
    runChain(chain, n, src, dst, count, Scaled{gain, then});
}

template <class Scale>
void allpass::runChain(allpass* chain, int n, const float* src, float* dst, int count,
                       const Scale& scale) noexcept
{
    bool lines = n == 4;
    for (int k = 0; k < n && lines; ++k)
        lines = chain[k].hasLine();
    if (!lines)
    {
        runEach(chain, n, src, dst, count);
        for (int i = 0; i < count; ++i)
            dst[i] = scaled(dst[i], scale);
        return;
    }
    constexpr int kLines = 4;
    float feedback[kLines];
    bool whole = true;
    for (int k = 0; k < kLines; ++k)
    {
        feedback[k] = chain[k].m_fFeedback;
        whole = whole && chain[k].opens(count);
    }
    if (whole)
    {
        float* line[kLines];
        for (int k = 0; k < kLines; ++k)
            line[k] = chain[k].openRun(count);
        chainRun<kLines>(src, dst, line, feedback, count, scale);
        for (int k = 0; k < kLines; ++k)
            chain[k].closeRun(count);
        return;
    }
    for (int k = 0; k < kLines; ++k)
        chain[k].settle();
    for (int done = 0; done < count;)
    {
        int run = count - done;
        float* line[kLines];
        for (int k = 0; k < kLines; ++k)
            line[k] = chain[k].runStart(run);
        chainRun<kLines>(src + done, dst + done, line, feedback, run, scale);
        for (int k = 0; k < kLines; ++k)
            chain[k].skip(run);
        done += run;
    }
}

void allpass::runEach(allpass* chain, int n, const float* src, float* dst, int count) noexcept
{
    if (n <= 0 && src != dst)
        std::copy(src, src + count, dst);
    for (int k = 0; k < n; ++k)
        chain[k].process(k == 0 ? src : dst, dst, count);
}

void allpass::process(const float* src, float* dst, int count) noexcept
{
    if (!attached(dst, count))
        return;
    settle();
    for (int done = 0; done < count;)
    {
        int run = count - done;
        float* line = runStart(run);
        allpassRun(src + done, dst + done, line, m_fFeedback, run);
        skip(run);
        done += run;
    }
}

float allpass::tick(float input) noexcept
{
    if (!hasLine())
        return 0.0f;
    settle();
    float b = m_pBuffer[m_iPosition];
    if (isTiny(b))
        b = 0.0f;
    m_pBuffer[m_iPosition] = b * m_fFeedback + input;
    m_iPosition = advance(m_iPosition, m_iLength);
    return b - input;
}
