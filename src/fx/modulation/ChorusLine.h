#pragma once

#include <array>

// A modulated delay line of fixed length (it does not scale with the sample rate). The write
// index is the slot the next input goes to; a read looks back a fractional number of samples
// with linear interpolation. Audio thread, except clear().
class ChorusLine
{
public:
    static constexpr int kLength = 10000;
    // Inputs beyond this magnitude are limited, and non-finite ones become 0, so that nothing
    // fed from the line can leave the finite range.
    static constexpr float kInputLimit = 1000.0f;

    ChorusLine() noexcept { clear(); }

    void clear() noexcept
    {
        samples.fill(0.0f);
        writeIndex = 0;
    }

    // `delay` samples back from the slot about to be written. Delays are kept within
    // 1 .. kLength - 1: a shorter one would read that slot, which still holds the oldest sample.
    float read(float delay) const noexcept
    {
        double d = delay >= 1.0f ? static_cast<double>(delay) : 1.0; // also NaN
        if (d > kLength - 1)
            d = kLength - 1;
        double p = static_cast<double>(writeIndex) - d;
        if (p < 0.0)
            p += kLength;
        const int j = static_cast<int>(p);
        const double f = p - j;
        const int next = j >= kLength - 1 ? 0 : j + 1;
        return static_cast<float>((1.0 - f) * samples[static_cast<size_t>(j)] +
                                  f * samples[static_cast<size_t>(next)]);
    }

    void write(float x) noexcept
    {
        samples[static_cast<size_t>(writeIndex)] = admit(x);
        if (++writeIndex == kLength)
            writeIndex = 0;
    }

    int index() const noexcept { return writeIndex; }

    static float admit(float x) noexcept
    {
        if (x >= -kInputLimit && x <= kInputLimit)
            return x;
        return x > 0.0f ? kInputLimit : (x < 0.0f ? -kInputLimit : 0.0f);
    }

private:
    std::array<float, kLength> samples;
    int writeIndex = 0;
};
