#include "dsp/AudioUpDn.h"

#include <algorithm>

void AudioUpDn::upSample(const float* in, float* out, unsigned factor, unsigned count) noexcept
{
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
