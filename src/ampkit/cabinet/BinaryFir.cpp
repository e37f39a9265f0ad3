/*
 * Keeps one impulse response as floats and moves it in and out as raw bytes, its length following
 * the last accepted set().
 */
#include "ampkit/cabinet/BinaryFir.h"

#include <cstring>

BinaryFir::BinaryFir(int n) : m_iLength(n)
{
    m_fir.resizeTo(n)[0] = 1.0f;
}

bool BinaryFir::set(int dataId, const void* buffer, int bytes)
{
    // Integer division drops a partial float: 10 bytes give 2 floats, while 3 bytes give 0 and are
    // refused.
    const int count = bytes / static_cast<int>(sizeof(float));
    if (dataId != 0 || buffer == nullptr || count < 1)
        return false;
    std::memcpy(m_fir.resizeTo(count), buffer, static_cast<size_t>(count) * sizeof(float));
    m_iLength = count;
    return true;
}

int BinaryFir::size(int dataId) const noexcept
{
    return dataId == 0 ? m_iLength * static_cast<int>(sizeof(float)) : 0;
}

bool BinaryFir::get(int dataId, void* buffer, int bytes) const
{
    if (dataId != 0 || buffer == nullptr || bytes < size(0))
        return false;
    std::memcpy(buffer, m_fir.get(), static_cast<size_t>(size(0)));
    return true;
}
