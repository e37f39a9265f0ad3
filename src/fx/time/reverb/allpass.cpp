#include "fx/time/reverb/allpass.h"

void allpass::process(const float* src, float* dst, int count) noexcept
{
    if (!attached(dst, count))
        return;
    int pos = m_iPosition;
    for (int i = 0; i < count; ++i)
    {
        const float x = src[i];
        const float b = flushed(m_pBuffer[pos]);
        m_pBuffer[pos] = b * m_fFeedback + x;
        dst[i] = b - x;
        pos = advance(pos, m_iLength);
    }
    m_iPosition = pos;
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
