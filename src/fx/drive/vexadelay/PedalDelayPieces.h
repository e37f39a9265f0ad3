#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// The per-sample pieces the pedal delay lines share: delay smoothing, the cosine LFO on the
// delay time and the wrapped, interpolated read. Audio thread.
namespace PedalDelayPieces
{
template <class T> void smooth(T& smoothed, T target, T step, T snap) noexcept
{
    smoothed += step * (target - smoothed);
    if (std::fabs(target - smoothed) < snap)
        smoothed = target;
}

struct Lfo
{
    float smoothedRate = 0.0f;
    float smoothedDepth = 0.0f;
    float counter = 0.0f;
    float offset = 0.0f;

    // The delay offset in samples for this sample.
    float tick(float rate, float depth, float fs) noexcept
    {
        smoothedRate += 0.01f * (rate - smoothedRate);
        smoothedDepth += 0.0005f * (depth - smoothedDepth);
        // cos() x 0 is 0: no need to evaluate it while there is no depth.
        offset = smoothedDepth == 0.0f
                     ? 0.0f
                     : std::cos(counter * 6.28318530718f * smoothedRate / fs) * smoothedDepth;
        counter += 1.0f;
        if (counter * smoothedRate >= fs)
            counter = 0.0f;
        return offset;
    }

    // n ticks while the depth and its glide stand at 0, which leave the offset 0: only the
    // rate's glide and the counter move, to the values n calls of tick() leave. Once the glide
    // stands still, a stretch the counter climbs without reaching a period is one addition
    // (whole numbers below 2^24 add exactly in float).
    void idle(int n, float rate, float fs) noexcept
    {
        if (n <= 0)
            return;
        smoothedDepth = 0.0f;
        offset = 0.0f;
        int i = 0;
        for (; i < n && smoothedRate + 0.01f * (rate - smoothedRate) != smoothedRate; ++i)
            step(rate, fs);
        while (i < n)
        {
            const float end = counter + static_cast<float>(n - i);
            if (smoothedRate > 0.0f && end < 16777216.0f && end * smoothedRate < fs)
            {
                counter = end;
                return;
            }
            step(rate, fs);
            ++i;
        }
    }

private:
    void step(float rate, float fs) noexcept
    {
        smoothedRate += 0.01f * (rate - smoothedRate);
        counter += 1.0f;
        if (counter * smoothedRate >= fs)
            counter = 0.0f;
    }
};

// A delay a line of `length` samples can give: 0 .. length - 2.
inline double limitDelay(double delay, int length) noexcept
{
    return std::clamp(delay, 0.0, static_cast<double>(length - 2));
}

// The read `delay` samples behind `write` (the index already advanced), linearly interpolated.
// The position in double: a float cannot tell fractions of a sample apart this far into a line.
inline float readBehind(const std::vector<float>& line, int write, double delay) noexcept
{
    const int length = static_cast<int>(line.size());
    double position = static_cast<double>(write) - limitDelay(delay, length);
    if (position < 0.0)
        position += static_cast<double>(length);
    int i = static_cast<int>(position);
    float fraction = static_cast<float>(position - static_cast<double>(i));
    if (i >= length)
    {
        i = 0;
        fraction = 0.0f;
    }
    const int i1 = i + 1 == length ? 0 : i + 1;
    return line[static_cast<size_t>(i)] * (1.0f - fraction) + line[static_cast<size_t>(i1)] * fraction;
}

inline int advance(int index, int length) noexcept
{
    return index + 1 == length ? 0 : index + 1;
}

inline int retreat(int index, int length) noexcept
{
    return index == 0 ? length - 1 : index - 1;
}
} // namespace PedalDelayPieces
