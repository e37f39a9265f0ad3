#pragma once

#include <algorithm>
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
    static constexpr int kMaxPiece = 256;
    // The longest read, samples: well short of the length, so that a piece of input written
    // ahead of its reads overwrites nothing that is still read.
    static constexpr float kLongest = 9000.0f;

    ChorusLine() noexcept { clear(); }

    void clear() noexcept
    {
        samples.fill(0.0f);
        writeIndex = 0;
    }

    // `delay` samples back from the slot about to be written. Delays are kept within
    // 1 .. kLongest: a shorter one would read that slot, which still holds the oldest sample.
    float read(float delay) const noexcept { return readAt(writeIndex, delay); }

    // The read of a frame whose slot is `slot` (the write index then, possibly past the end of
    // the line by up to a piece): a piece of input may be written before its frames are read,
    // as no read reaches a slot of its own frame or a later one.
    float readAt(int slot, float delay) const noexcept
    {
        const float d = std::min(std::max(1.0f, delay), kLongest); // NaN gives 1
        // slot - d lies between j = slot - whole - 1 and j + 1, at 1 - frac from j.
        const int whole = static_cast<int>(d);
        const float frac = d - static_cast<float>(whole);
        int j = slot - whole - 1;
        j += j < 0 ? kLength : 0;
        j -= j >= kLength ? kLength : 0;
        const float a = samples[static_cast<size_t>(j)];
        const float b = samples[static_cast<size_t>(j) + 1];
        return a + (1.0f - frac) * (b - a);
    }

    // out[i] (+)= readAt(first + i, tap + sign x swing[i]) for n frames (at most kMaxPiece), with
    // |swing[i]| at most `bound`.
    void readPiece(int first, float tap, float sign, const float* swing, float bound, float* out, int n,
                   bool accumulate) const noexcept;

    void write(float x) noexcept
    {
        samples[static_cast<size_t>(writeIndex)] = admit(x);
        if (writeIndex == 0)
            samples[kLength] = samples[0];
        if (++writeIndex == kLength)
            writeIndex = 0;
    }

    void write(const float* x, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            write(x[i]);
    }

    int index() const noexcept { return writeIndex; }

    static float admit(float x) noexcept
    {
        if (x >= -kInputLimit && x <= kInputLimit)
            return x;
        return x > 0.0f ? kInputLimit : (x < 0.0f ? -kInputLimit : 0.0f);
    }

private:
    // The last slot repeats the first, so that an interpolated read never wraps between its two.
    std::array<float, kLength + 1> samples;
    int writeIndex = 0;
};
