#include "fx/time/reverb/comb.h"

#include "dsp/BlockChunks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void comb::mute() noexcept
{
    clearLine();
    if (!std::isfinite(m_fFilterStore))
        m_fFilterStore = 0.0f;
}

void comb::setdamp(float d) noexcept
{
    m_fDamp1 = d;
    m_fDamp2 = 1.0f - d;
}

float comb::tick(float input) noexcept
{
    if (!hasLine())
        return 0.0f;
    float output = m_pBuffer[m_iPosition];
    if (isTiny(output))
        output = 0.0f;
    m_fFilterStore = m_fFilterStore * m_fDamp1 + output * m_fDamp2;
    if (isTiny(m_fFilterStore))
        m_fFilterStore = 0.0f;
    m_pBuffer[m_iPosition] = m_fFilterStore * m_fFeedback + input;
    m_iPosition = advance(m_iPosition, m_iLength);
    return output;
}

void comb::process(const float* src, float* dst, int count) noexcept
{
    if (!attached(dst, count))
        return;
    float store = m_fFilterStore;
    int pos = m_iPosition;
    for (int i = 0; i < count; ++i)
    {
        const float b = flushed(m_pBuffer[pos]);
        store = store * m_fDamp1 + b * m_fDamp2;
        m_pBuffer[pos] = store * m_fFeedback + src[i];
        dst[i] = b;
        pos = advance(pos, m_iLength);
    }
    m_fFilterStore = flushed(store);
    m_iPosition = pos;
}

void comb::combSumEach(comb* combs, int n, const float* src, float* sum, int count) noexcept
{
    std::fill(sum, sum + count, 0.0f);
    float out[BlockChunks::kFrames];
    for (int done = 0; done < count;)
    {
        const int m = std::min(count - done, static_cast<int>(BlockChunks::kFrames));
        for (int k = 0; k < n; ++k)
        {
            combs[k].process(src + done, out, m);
            for (int i = 0; i < m; ++i)
                sum[done + i] = sum[done + i] + out[i];
        }
        done += m;
    }
}

#if defined(__SSE2__)
namespace
{
// Eight combs' loop constants and states, combs 0 to 3 in the low vector, 4 to 7 in the high.
struct CombLanes
{
    __m128 store[2], damp1[2], damp2[2], feedback[2];
};

// ReverbLine::flushed, lane by lane.
inline __m128 flushed4(__m128 v) noexcept
{
    const __m128 magnitude = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    return _mm_andnot_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(FLT_MIN)), v);
}

// Four samples of the eight lines at line[k] + i: the sum of the values read, then each line
// written. Reads and writes are row by row; the recursion runs on the transposed rows.
inline void combQuad(float* const* line, int i, const float* x, float* sum, CombLanes& c) noexcept
{
    __m128 r[8];
    __m128 s = _mm_setzero_ps();
    for (int k = 0; k < 8; ++k)
    {
        r[k] = _mm_loadu_ps(line[k] + i);
        s = _mm_add_ps(s, flushed4(r[k]));
    }
    _mm_storeu_ps(sum + i, s);
    _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
    _MM_TRANSPOSE4_PS(r[4], r[5], r[6], r[7]);
    for (int j = 0; j < 4; ++j)
    {
        const __m128 input = _mm_set1_ps(x[i + j]);
        for (int h = 0; h < 2; ++h)
        {
            __m128& v = r[4 * h + j];
            const __m128 b = _mm_mul_ps(flushed4(v), c.damp2[h]);
            c.store[h] = _mm_add_ps(_mm_mul_ps(c.store[h], c.damp1[h]), b);
            v = _mm_add_ps(_mm_mul_ps(c.store[h], c.feedback[h]), input);
        }
    }
    _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
    _MM_TRANSPOSE4_PS(r[4], r[5], r[6], r[7]);
    for (int k = 0; k < 8; ++k)
        _mm_storeu_ps(line[k] + i, r[k]);
}

// The last samples of a run, one by one.
inline void combSingles(float* const* line, int from, int to, const float* x, float* sum,
                        CombLanes& c) noexcept
{
    float store[8], damp1[8], damp2[8], feedback[8];
    for (int h = 0; h < 2; ++h)
    {
        _mm_storeu_ps(store + 4 * h, c.store[h]);
        _mm_storeu_ps(damp1 + 4 * h, c.damp1[h]);
        _mm_storeu_ps(damp2 + 4 * h, c.damp2[h]);
        _mm_storeu_ps(feedback + 4 * h, c.feedback[h]);
    }
    for (int i = from; i < to; ++i)
    {
        float s = 0.0f;
        for (int k = 0; k < 8; ++k)
        {
            const float b = ReverbLine::flushed(line[k][i]);
            store[k] = store[k] * damp1[k] + b * damp2[k];
            line[k][i] = store[k] * feedback[k] + x[i];
            s = s + b;
        }
        sum[i] = s;
    }
    for (int h = 0; h < 2; ++h)
        c.store[h] = _mm_loadu_ps(store + 4 * h);
}
} // namespace

bool comb::combSumLanes(comb* combs, const float* src, float* sum, int count) noexcept
{
    float values[4][8];
    for (int k = 0; k < 8; ++k)
    {
        values[0][k] = combs[k].m_fFilterStore;
        values[1][k] = combs[k].m_fDamp1;
        values[2][k] = combs[k].m_fDamp2;
        values[3][k] = combs[k].m_fFeedback;
    }
    CombLanes c{};
    for (int h = 0; h < 2; ++h)
    {
        c.store[h] = _mm_loadu_ps(values[0] + 4 * h);
        c.damp1[h] = _mm_loadu_ps(values[1] + 4 * h);
        c.damp2[h] = _mm_loadu_ps(values[2] + 4 * h);
        c.feedback[h] = _mm_loadu_ps(values[3] + 4 * h);
    }
    for (int done = 0; done < count;)
    {
        // A run in which no line wraps; it is never longer than a line, so no comb reads within
        // it what it writes there.
        int run = count - done;
        float* line[8];
        for (int k = 0; k < 8; ++k)
        {
            run = std::min(run, combs[k].m_iLength - combs[k].m_iPosition);
            line[k] = combs[k].m_pBuffer + combs[k].m_iPosition;
        }
        int i = 0;
        for (; i + 4 <= run; i += 4)
            combQuad(line, i, src + done, sum + done, c);
        combSingles(line, i, run, src + done, sum + done, c);
        for (int k = 0; k < 8; ++k)
        {
            comb& m = combs[k];
            m.m_iPosition = m.m_iPosition + run >= m.m_iLength ? 0 : m.m_iPosition + run;
        }
        done += run;
    }
    _mm_storeu_ps(values[0], c.store[0]);
    _mm_storeu_ps(values[0] + 4, c.store[1]);
    for (int k = 0; k < 8; ++k)
        combs[k].m_fFilterStore = flushed(values[0][k]);
    return true;
}
#else
bool comb::combSumLanes(comb*, const float*, float*, int) noexcept
{
    return false;
}
#endif
