#include "fx/time/reverb/allpass.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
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

// allpassRun of each line in turn, sample by sample; no line wraps within the n samples.
template <int Lines> void chainRun(float* data, float* const* line, const float* feedback, int n) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    const __m128 sign = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 tiny = _mm_set1_ps(FLT_MIN);
    for (; i + 4 <= n; i += 4)
    {
        __m128 x = _mm_loadu_ps(data + i);
#pragma GCC unroll 8
        for (int k = 0; k < Lines; ++k)
        {
            __m128 b = _mm_loadu_ps(line[k] + i);
            b = _mm_andnot_ps(_mm_cmplt_ps(_mm_and_ps(b, sign), tiny), b);
            _mm_storeu_ps(line[k] + i, _mm_add_ps(_mm_mul_ps(b, _mm_set1_ps(feedback[k])), x));
            x = _mm_sub_ps(b, x);
        }
        _mm_storeu_ps(data + i, x);
    }
#endif
    for (; i < n; ++i)
    {
        float x = data[i];
        for (int k = 0; k < Lines; ++k)
        {
            const float b = ReverbLine::flushed(line[k][i]);
            line[k][i] = b * feedback[k] + x;
            x = b - x;
        }
        data[i] = x;
    }
}

} // namespace

void allpass::processChain(allpass* chain, int n, float* data, int count) noexcept
{
    bool lines = n == 4;
    for (int k = 0; k < n && lines; ++k)
        lines = chain[k].hasLine();
    if (!lines)
    {
        for (int k = 0; k < n; ++k)
            chain[k].process(data, data, count);
        return;
    }
    constexpr int kLines = 4;
    float feedback[kLines];
    for (int k = 0; k < kLines; ++k)
        feedback[k] = chain[k].m_fFeedback;
    for (int done = 0; done < count;)
    {
        int run = count - done;
        float* line[kLines];
        for (int k = 0; k < kLines; ++k)
            line[k] = chain[k].runStart(run);
        chainRun<kLines>(data + done, line, feedback, run);
        for (int k = 0; k < kLines; ++k)
            chain[k].skip(run);
        done += run;
    }
}

void allpass::process(const float* src, float* dst, int count) noexcept
{
    if (!attached(dst, count))
        return;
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
    float b = m_pBuffer[m_iPosition];
    if (isTiny(b))
        b = 0.0f;
    m_pBuffer[m_iPosition] = b * m_fFeedback + input;
    m_iPosition = advance(m_iPosition, m_iLength);
    return b - input;
}
