#include "fx/modulation/OctaveDetune.h"

#include "dsp/LibCommon.h"

#include <algorithm>
#include <cmath>

void OctaveDetune::prepare() noexcept
{
    line.fill(0.0f);
    write = 0;
    centre = 0.0021f * LibCommon::sampleRate;
}

namespace
{
constexpr float kHz = 2.0f;
} // namespace

float OctaveDetune::process(float u, float fs) noexcept
{
    depth += (targetDepth - depth) * 0.0005;
    const int c = counter;
    counter = static_cast<float>(c + 1) * kHz >= fs ? 0 : c + 1;
    const float delay =
        std::cos(static_cast<float>(c) * LibCommon::twoPi * kHz / fs) * static_cast<float>(depth) + centre;
    float r = static_cast<float>(write) - delay;
    if (r < 0.0f)
        r += static_cast<float>(kLength);
    // A read a rounding below the write index can land on kLength itself.
    const int i0 = std::min(static_cast<int>(std::floor(r)), kLength - 1);
    const float f = r - static_cast<float>(i0);
    const int i1 = i0 + 1 < kLength ? i0 + 1 : 0;
    line[static_cast<size_t>(write)] = u;
    write = write + 1 < kLength ? write + 1 : 0;
    return 0.5f * (f * line[static_cast<size_t>(i1)] + (1.0f - f) * line[static_cast<size_t>(i0)]);
}

// The counter's period at fs: the first count whose step covers one cycle (0 where fs is no
// rate it could count to).
int OctaveDetune::period(float fs) noexcept
{
    if (!(fs > 0.0f) || fs > 1.0e7f)
        return 0;
    int m = std::max(1, static_cast<int>(fs / kHz) - 2);
    while (static_cast<float>(m) * kHz < fs)
        ++m;
    return m;
}

// period(fs), searched again only when the rate changes (every block passes it).
int OctaveDetune::periodAt(float fs) noexcept
{
    if (fs != periodRate)
    {
        periodRate = fs;
        periodCount = period(fs);
    }
    return periodCount;
}

void OctaveDetune::feed(const float* u, int n, float fs) noexcept
{
    if (n <= 0)
        return;
    // The glide stops for good once a step no longer moves it.
    for (int j = 0; j < n && depth != targetDepth; ++j)
    {
        const double next = depth + (targetDepth - depth) * 0.0005;
        if (next == depth)
            break;
        depth = next;
    }
    if (const int w = periodAt(fs); w == 0)
        for (int j = 0; j < n; ++j)
            counter = static_cast<float>(counter + 1) * kHz >= fs ? 0 : counter + 1;
    else if (counter < w)
    {
        // Blocks are far shorter than the period: a subtraction, where a division would wait.
        const long long next = static_cast<long long>(counter) + n;
        counter = static_cast<int>(next - w < 0 ? next : next - w < w ? next - w : next % w);
    }
    else
        counter = (n - 1) % w; // a count past the period (the rate fell) returns to 0 first
    for (int j = 0; j < n;)
    {
        const int run = std::min(n - j, kLength - write);
        std::copy(u + j, u + j + run, line.begin() + write);
        j += run;
        write = write + run < kLength ? write + run : 0;
    }
}
