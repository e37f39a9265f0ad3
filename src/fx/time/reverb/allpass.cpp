#include "fx/time/reverb/allpass.h"

#include "fx/time/reverb/DelayLineMath.h"

#include <cstring>

void allpass::setbuffer(float* buffer, int length) noexcept
{
    m_pBuffer = buffer;
    m_iLength = length;
    if (m_iPosition >= length)
        m_iPosition = 0;
}

void allpass::mute() noexcept
{
    DelayLineMath::clear(m_pBuffer, m_iLength);
}

void allpass::process(const float* src, float* dst, int count) noexcept
{
    if (m_pBuffer == nullptr || m_iLength <= 0)
    {
        if (count > 0)
            std::memset(dst, 0, static_cast<size_t>(count) * sizeof(float));
        return;
    }
    int pos = m_iPosition;
    for (int i = 0; i < count; ++i)
    {
        const float x = src[i];
        const float b = m_pBuffer[pos];
        m_pBuffer[pos] = b * m_fFeedback + x;
        dst[i] = b - x;
        pos = DelayLineMath::advance(pos, m_iLength);
    }
    m_iPosition = pos;
}

float allpass::tick(float input) noexcept
{
    if (m_pBuffer == nullptr || m_iLength <= 0)
        return 0.0f;
    float b = m_pBuffer[m_iPosition];
    if (DelayLineMath::isTiny(b))
        b = 0.0f;
    m_pBuffer[m_iPosition] = b * m_fFeedback + input;
    m_iPosition = DelayLineMath::advance(m_iPosition, m_iLength);
    return b - input;
}
