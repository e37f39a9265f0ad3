#pragma once

#include <cstring>

// Helpers of the comb and all-pass lines.
namespace DelayLineMath
{
// True for zero and denormal values (exponent field zero).
inline bool isTiny(float v) noexcept
{
    unsigned bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits & 0x7f800000u) == 0;
}

inline void clear(float* buffer, int length) noexcept
{
    if (buffer != nullptr && length > 0)
        std::memset(buffer, 0, static_cast<size_t>(length) * sizeof(float));
}

inline int advance(int position, int length) noexcept
{
    return ++position >= length ? 0 : position;
}
} // namespace DelayLineMath
