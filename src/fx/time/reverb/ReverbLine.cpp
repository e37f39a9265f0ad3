/*
 * Attaches, clears and checks the circular line's buffer, keeping the count of mirrored start
 * samples in step with it.
 */
#include "fx/time/reverb/ReverbLine.h"

#include <cstring>

void ReverbLine::setbuffer(float* buffer, int length, int spare) noexcept
{
    // Writes into the old buffer at its old length, so it must precede the assignments, with that
    // buffer still alive.
    if (hasLine())
        settle();
    m_pBuffer = buffer;
    m_iLength = length;
    m_iSpare = spare;
    if (m_iPosition >= length)
        m_iPosition = 0;
}

void ReverbLine::clearLine() noexcept
{
    if (hasLine())
        std::memset(m_pBuffer, 0, static_cast<size_t>(m_iLength) * sizeof(float));
    // The memset leaves the spare samples as they were; with a count kept, settle would copy old
    // sound back.
    m_iMirrored = 0;
}

bool ReverbLine::attached(float* dst, int count) const noexcept
{
    if (hasLine())
        return true;
    if (count > 0)
        std::memset(dst, 0, static_cast<size_t>(count) * sizeof(float));
    return false;
}

bool ReverbLine::isTiny(float v) noexcept
{
    unsigned bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits & 0x7f800000u) == 0;
}

void ReverbLine::copyStart(float* to, const float* from, int n) noexcept
{
    std::memcpy(to, from, static_cast<size_t>(n) * sizeof(float));
}
