/*
 * Holds one run of float samples, owned or borrowed, and applies addition or gain to it in place.
 * Move assignment, resizing and destruction go through reset(), which frees an owned array and
 * merely lets go of a borrowed one. Moves hand over length, pointer and ownership flag together
 * and leave the source empty.
 */
#include "dsp/AutoBuffer.h"

#include "platform/VectorDSP.h"

#include <utility>

AutoBuffer::AutoBuffer(AutoBuffer&& other) noexcept
    : length(std::exchange(other.length, 0)), data(std::exchange(other.data, nullptr)),
      owned(std::exchange(other.owned, false))
{
}

AutoBuffer& AutoBuffer::operator=(AutoBuffer&& other) noexcept
{
    if (this != &other)
    {
        // Without this, taking over the other pointer would leak an array this buffer owns.
        reset();
        length = std::exchange(other.length, 0);
        data = std::exchange(other.data, nullptr);
        owned = std::exchange(other.owned, false);
    }
    return *this;
}

float* AutoBuffer::resizeTo(int n)
{
    if (length == n)
        return data;
    reset();
    if (n > 0)
    {
        data = new float[static_cast<size_t>(n)]();
        owned = true;
    }
    length = n > 0 ? n : 0;
    return data;
}

void AutoBuffer::reset() noexcept
{
    if (owned)
        delete[] data;
    length = 0;
    data = nullptr;
    owned = false;
}

AutoBuffer& AutoBuffer::operator+=(AutoBuffer& other) noexcept
{
    if (other.length == length && length > 0)
        vDSP_vadd(data, 1, other.data, 1, data, 1, static_cast<vDSP_Length>(length));
    return *this;
}

void AutoBuffer::interpolateMultiply(float a, float b) noexcept
{
    if (length <= 0)
        return;
    if (a == b)
    {
        vDSP_vsmul(data, 1, &a, data, 1, static_cast<vDSP_Length>(length));
        return;
    }
    const float n = static_cast<float>(length);
    for (int k = 0; k < length; ++k)
    {
        // t stops short of 1: for length 4 it is 0, 0.25, 0.5, 0.75, so a following block can
        // start at b without repeating a gain.
        const float t = static_cast<float>(k) / n;
        data[k] *= (1.0f - t) * a + t * b;
    }
}
