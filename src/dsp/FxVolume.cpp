#include "dsp/FxVolume.h"

#include "dsp/Glide.h"
#include "dsp/Taper.h"

#include <cmath>

FxVolume::FxVolume() : target(audioTaper(params[0])) {}

void FxVolume::setParameter(int index, float value)
{
    // A non-finite knob would leave the gain NaN for good; it is ignored.
    if (index != 0 || !std::isfinite(value))
        return;
    params[0] = value;
    target = audioTaper(value);
}

float FxVolume::getParameter(int index)
{
    return index == 0 ? params[0] : 0.0f;
}

void FxVolume::onSampleRateChanged()
{
    setParameter(0, params[0]);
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
