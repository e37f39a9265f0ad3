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

void OctaveDetune::feed(const float* u, int n, float fs) noexcept
{
    double d = depth;
    int c = counter;
    for (int j = 0; j < n; ++j)
    {
        d += (targetDepth - d) * 0.0005;
        c = static_cast<float>(c + 1) * kHz >= fs ? 0 : c + 1;
    }
    depth = d;
    counter = c;
    for (int j = 0; j < n;)
    {
        const int run = std::min(n - j, kLength - write);
        std::copy(u + j, u + j + run, line.begin() + write);
        j += run;
        write = write + run < kLength ? write + run : 0;
    }
}
