#include "fx/time/reverb/allpass.h"

#include <algorithm>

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
} // namespace

void allpass::process(const float* src, float* dst, int count) noexcept
{
    if (!attached(dst, count))
        return;
    for (int done = 0; done < count;)
    {
        const int run = std::min(count - done, m_iLength - m_iPosition);
        allpassRun(src + done, dst + done, m_pBuffer + m_iPosition, m_fFeedback, run);
        m_iPosition = m_iPosition + run >= m_iLength ? 0 : m_iPosition + run;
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
