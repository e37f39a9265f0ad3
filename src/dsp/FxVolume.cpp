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
    for (int t = 0; t < p.iFrames; ++t)
    {
        gain = glide(gain, target, 0.001);
        for (int c = 0; c < p.iChannels; ++c)
            p.out[c][t] = gain * p.in[c][t];
    }
}
