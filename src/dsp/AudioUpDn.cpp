#include "dsp/AudioUpDn.h"

#include <algorithm>
#include <cstdint>

namespace
{
template <unsigned F> void repeat(const float* in, float* out, unsigned count) noexcept
{
    for (size_t i = 0; i < count; ++i)
        for (unsigned j = 0; j < F; ++j)
            out[i * F + j] = in[i];
}
} // namespace

void AudioUpDn::upSample(const float* in, float* out, unsigned factor, unsigned count) noexcept
{
    // Apart, forwards with a constant factor, so that the loop vectorises.
    const auto at = [](const float* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const size_t bytes = sizeof(float) * count;
    const bool apart = at(out) + bytes * factor <= at(in) || at(in) + bytes <= at(out);
    if (apart && factor == 2)
        return repeat<2>(in, out, count);
    if (apart && factor == 3)
        return repeat<3>(in, out, count);
    // Backwards, so that writing out never overwrites an input sample not yet read.
    for (unsigned i = count; i-- > 0;)
    {
        const float v = in[i];
        std::fill(out + static_cast<size_t>(i) * factor, out + static_cast<size_t>(i + 1) * factor, v);
    }
}

void AudioUpDn::dnSample(const float* in, float* out, unsigned factor, unsigned count) noexcept
{
    const size_t f = std::max(factor, 1u);
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i * f + f - 1];
}
