#include "dsp/PowerSupply.h"

#include <cmath>

namespace
{
// 1 - e^(-1 / (t fs)) in double, stored as float; 0 s gives 1 (instant).
float timeCoefficient(float seconds)
{
    const double t = seconds > 0.0f ? seconds : 0.0;
    return static_cast<float>(1.0 - std::exp(-1.0 / (t * static_cast<double>(LibCommon::sampleRate))));
}

// Slope of the linear gain-reduction form, 1/R - 1; 0 (no reduction) for a ratio without one.
float linearSlope(float ratio)
{
    return ratio > 0.0f ? 1.0f / ratio - 1.0f : 0.0f;
}

float linearGain(float env, float threshold, float slope)
{
    return env < threshold ? 1.0f : 1.0f - (threshold - env) * slope;
}
} // namespace

PowerSupply::PowerSupply()
{
    init();
}

void PowerSupply::setPowerSupplyHardKnee(float attack, float release, float threshold, float ratio) noexcept
{
    setAttack(attack);
    setRelease(release);
    threshZ = threshold;
    ratioZ = ratio;
    const double kd = 1.0 / (static_cast<double>(ratio) - 1.0);
    k = static_cast<float>(kd);
    m = static_cast<float>(1.0 / (1.0 + kd));
    kneeActive = std::isfinite(k) && std::isfinite(m);
}

void PowerSupply::setAttack(float seconds) noexcept
{
    attackCoeff = timeCoefficient(seconds);
}

void PowerSupply::setRelease(float seconds) noexcept
{
    releaseCoeff = timeCoefficient(seconds);
}

float PowerSupply::envelopeStep(float x) noexcept
{
    const float a = std::abs(x);
    env = env - releaseCoeff * env;
    if (env < a)
        env = env + (a - env) * attackCoeff;
    return env;
}

void PowerSupply::processHardKnee(const float* in, float* out, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        const float e = envelopeStep(in[i]);
        // e > 0 here whenever the threshold is positive; e == 0 with threshold <= 0 stays at 1.
        const bool reduce = kneeActive && !(e < threshZ) && e > 0.0f;
        const float g = reduce ? (threshZ / e + k) * m : 1.0f;
        out[i] = in[i] * g;
    }
}

void PowerSupply::processSoftKnee(float* values, unsigned n) noexcept
{
    const float slope = linearSlope(ratioZ);
    for (unsigned i = 0; i < n; ++i)
        values[i] *= linearGain(envelopeStep(values[i]), threshZ, slope);
}

void PowerSupply::process(const float* in, float** gains, unsigned n) noexcept
{
    const float sx = linearSlope(ratioX), sy = linearSlope(ratioY), sz = linearSlope(ratioZ);
    for (unsigned i = 0; i < n; ++i)
    {
        const float e = envelopeStep(in[i]);
        gains[0][i] = linearGain(e, threshX, sx);
        gains[1][i] = linearGain(e, threshY, sy);
        gains[2][i] = linearGain(e, threshZ, sz);
    }
}

float PowerSupply::calcMakeupGain(float t, float r) noexcept
{
    const float num = t * t - 2.0f * t - r + 1.0f;
    const float den = t * t * r - 2.0f * t * r;
    return den != 0.0f ? num / den : 1.0f;
}
