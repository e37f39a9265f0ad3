#include "fx/modulation/FlangerVoice.h"

#include "fx/modulation/ChorusLine.h"

#include <algorithm>

void FlangerVoice::clear() noexcept
{
    std::fill(line.begin(), line.end(), 0.0f);
}

float FlangerVoice::tick(float x, float delay, float feedback) noexcept
{
    const float d = std::min(std::max(0.0f, delay), kLongest); // NaN gives 0
    double p = static_cast<double>(writeIndex) - static_cast<double>(d);
    if (p < 0.0)
        p += kLength;
    int j = static_cast<int>(p);
    const double f = p - j;
    j -= j >= kLength ? kLength : 0; // a tiny negative p rounds up to the length
    const int next = j + 1 >= kLength ? 0 : j + 1;
    line[static_cast<size_t>(writeIndex)] = ChorusLine::admit(x + feedback * lastTap);
    if (++writeIndex == kLength)
        writeIndex = 0;
    const auto t =
        static_cast<float>((1.0 - f) * line[static_cast<size_t>(j)] + f * line[static_cast<size_t>(next)]);
    lastTap = t;
    return t;
}
