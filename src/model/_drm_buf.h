#pragma once

#include "model/_astr.h"

#include <cstdint>

// Reads little-endian header fields from bytes. A read that would run past the end reads
// nothing, leaves the position and sets failed().
class _drm_buf : public _astr
{
public:
    _drm_buf(const _astr& data) : _astr(data) {}
    virtual ~_drm_buf() = default;

    // 4 bytes, unsigned 32-bit little-endian.
    _drm_buf& operator>>(unsigned long& value);
    // A 32-bit little-endian length n, then n bytes.
    _drm_buf& operator>>(_astr& text);

    uint64_t position() const { return readPosition; }
    void setPosition(uint64_t position) { readPosition = position; }
    uint64_t remaining() const { return readPosition < size() ? size() - readPosition : 0; }
    bool failed() const { return readFailed; }

private:
    bool readUInt32(uint32_t& value);

    uint64_t readPosition = 0;
    bool readFailed = false;
};
