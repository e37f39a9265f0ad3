#include "dsp/pitch/PitchResampler.h"

#include <algorithm>
#include <cmath>

namespace
{
float catmullRom(const float* s, float t) noexcept
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (-0.5f * t3 + t2 - 0.5f * t) * s[0] + (1.5f * t3 - 2.5f * t2 + 1.0f) * s[1] +
           (-1.5f * t3 + 2.0f * t2 + 0.5f * t) * s[2] + (0.5f * t3 - 0.5f * t2) * s[3];
}
} // namespace

void PitchResampler::setRatio(double sourcePerOutput) noexcept
{
    // Four octaves either way and more than any shift asks; a value that is no ratio reads 1:1.
    constexpr double kWidest = 16.0;
    ratio = sourcePerOutput > 0.0 ? std::clamp(sourcePerOutput, 1.0 / kWidest, kWidest) : 1.0;
    applyCutoff();
}

void PitchResampler::setAntiAlias(bool on) noexcept
{
    filtered = on;
    applyCutoff();
}

void PitchResampler::applyCutoff() noexcept
{
    antiAlias.setCutoff(ratio > 1.0 ? 0.5 / ratio : 0.5);
}

void PitchResampler::compact() noexcept
{
    const int consumed = std::min(index - 1, count);
    if (consumed <= 0)
        return;
    std::copy(source.begin() + consumed, source.begin() + count, source.begin());
    count -= consumed;
    index -= consumed;
}

void PitchResampler::commit(int n) noexcept
{
    if (filtered)
        antiAlias.process(space(), n);
    count += n;
}

int PitchResampler::wanted(int outputs) const noexcept
{
    if (outputs <= 0)
        return 0;
    const double last = index + fraction + (outputs - 1) * ratio;
    return std::max(0, static_cast<int>(std::ceil(last)) + 3 - count);
}

int PitchResampler::read(float* out, int n) noexcept
{
    int produced = 0;
    while (produced < n && index + 2 < count)
    {
        out[produced++] = catmullRom(source.data() + index - 1, static_cast<float>(fraction));
        fraction += ratio;
        const double whole = std::floor(fraction);
        fraction -= whole;
        index += static_cast<int>(whole);
    }
    return produced;
}

void PitchResampler::clear() noexcept
{
    antiAlias.clear();
    count = 0;
    index = 1;
    fraction = 0.0;
}
