#include "fx/time/reverb/comb.h"

#include "dsp/BlockChunks.h"

#include <algorithm>
#include <cmath>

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
