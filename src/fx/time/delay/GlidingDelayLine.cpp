/*
 * Sizes the shared circular line and keeps its indexes and delays inside it, so that the block
 * loops can wrap a read with a single addition.
 */
#include "fx/time/delay/GlidingDelayLine.h"

#include <algorithm>
#include <cstring>

int GlidingDelayLine::lengthFor(float rate) noexcept
{
    const double samples = static_cast<double>(rate) * kLineSeconds;
    if (!(samples > 4.0)) // also NaN
        return 4;
    return static_cast<int>(std::lround(std::min(samples, 1.0e9)));
}

void GlidingDelayLine::resize(float rate)
{
    const int n = lengthFor(rate);
    if (n != m_line.size())
        m_line.resizeTo(n); // zero-filled
    else
        clear();
    // The length must be set first, since the calls below limit against it.
    m_iLength = n;
    setWriteIndex(m_iWrite);
    setTarget(m_fTarget);
    m_fSmoothed = limited(m_fSmoothed);
}

void GlidingDelayLine::clear() noexcept
{
    if (m_iLength > 0)
        std::memset(m_line.get(), 0, static_cast<size_t>(m_iLength) * sizeof(float));
}

float GlidingDelayLine::limited(float samples) const noexcept
{
    if (!(samples > 0.0f) || m_iLength < 2) // also NaN
        return 0.0f;
    return std::min(samples, maxDelay());
}

bool GlidingDelayLine::setTarget(float samples) noexcept
{
    m_fTarget = limited(samples);
    // At 44.1 kHz a request of 300000 samples becomes 265039 and reports true; negative or NaN
    // requests become 0 and report false.
    m_bShortened = samples > m_fTarget;
    return m_bShortened;
}
