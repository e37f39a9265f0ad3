#include "dsp/FxVolume.h"

#include <cmath>

namespace
{
constexpr float kGlideFloor = 1e-30f;
} // namespace

FxVolume::FxVolume() : target(taper(params[0])) {}

float FxVolume::taper(float x) noexcept
{
    const float x2 = x * x;
    const float x3 = x2 * x;
    const float x4 = x3 * x;
    return 0.37623838f * x + 0.31467932f * x2 + 0.16335705f * x3 + 0.1445363f * x4;
}

float FxVolume::glide(float value, float target, double coeff) noexcept
{
    const float difference = target - value;
    const auto next =
        static_cast<float>(static_cast<double>(value) + static_cast<double>(difference) * coeff);
    return std::fabs(next) < kGlideFloor ? 0.0f : next;
}

void FxVolume::setParameter(int index, float value)
{
    // A non-finite knob would leave the gain NaN for good; it is ignored.
    if (index != 0 || !std::isfinite(value))
        return;
    params[0] = value;
    target = taper(value);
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
