#include "dsp/FxVolume.h"

#include "dsp/Glide.h"
#include "dsp/Taper.h"

#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{1.0f}};
} // namespace

FxVolume::FxVolume()
{
    defineParameters(kParameters);
    reapplyParameters();
}

void FxVolume::applyParameter(int, float value)
{
    target = audioTaper(value);
}

void FxVolume::onSampleRateChanged()
{
    reapplyParameters();
}

// Mono: the wrapper hands each instance one channel. Given more, every channel gets the
// same gain, so no output is left unwritten.
void FxVolume::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    // Sample by sample while the gain glides; a step that returns its own value returns it for
    // ever, so from there on the gain is constant and the loop a plain (vectorised) product.
    float g = gain;
    int t = 0;
    while (t < p.iFrames)
    {
        const float next = glide(g, target, 0.001);
        const bool resting = next == g;
        g = next;
        for (int c = 0; c < p.iChannels; ++c)
            p.out[c][t] = g * p.in[c][t];
        ++t;
        if (resting)
            break;
    }
    for (int c = 0; c < p.iChannels; ++c)
        for (int i = t; i < p.iFrames; ++i)
            p.out[c][i] = g * p.in[c][i];
    gain = g;
}
