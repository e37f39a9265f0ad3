/*
 * Reads fields in sequence from the current position; after one failure every later read fails
 * too, so callers can check once at the end.
 */
#include "model/_drm_buf.h"

bool _drm_buf::readUInt32(uint32_t& value)
{
    value = 0;
    if (readFailed || remaining() < 4)
    {
        readFailed = true;
        return false;
    }
    // Goes from the highest byte down: 01 02 00 00 gives 0x0201, or 513.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>((*this)[readPosition + static_cast<uint64_t>(i)]);
    readPosition += 4;
    return true;
}

_drm_buf& _drm_buf::operator>>(unsigned long& value)
{
    uint32_t read = 0;
    readUInt32(read);
    value = read;
    return *this;
}

_drm_buf& _drm_buf::operator>>(_astr& text)
{
    text.clear();
    const uint64_t start = readPosition;
    uint32_t length = 0;
    if (!readUInt32(length))
        return *this;
    if (remaining() < length)
    {
        // Steps back over the length already read.
        readPosition = start;
        readFailed = true;
        return *this;
    }
    text.assign(data() + readPosition, length);
    readPosition += length;
    return *this;
}
