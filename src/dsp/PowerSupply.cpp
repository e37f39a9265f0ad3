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

// One step of the peak follower on `e`: release, then attack towards |x| when it is above.
inline float followPeak(float& e, float x, float release, float attack) noexcept
{
    const float a = std::abs(x);
    e = e - release * e;
    if (e < a)
        e = e + (a - e) * attack;
    return e;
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
    return followPeak(env, x, releaseCoeff, attackCoeff);
}

void PowerSupply::processHardKnee(const float* in, float* out, unsigned n) noexcept
{
    // The envelope in a local: a member could alias out[], which would put a store and a
    // reload into the recursion of every sample.
    float e = env;
    const float release = releaseCoeff, attack = attackCoeff, threshold = threshZ, offset = k, scale = m;
    const bool knee = kneeActive;
    for (unsigned i = 0; i < n; ++i)
    {
        const float x = in[i];
        followPeak(e, x, release, attack);
        // e > 0 here whenever the threshold is positive; e == 0 with threshold <= 0 stays at 1.
        const bool reduce = knee && !(e < threshold) && e > 0.0f;
        const float g = reduce ? (threshold / e + offset) * scale : 1.0f;
        out[i] = x * g;
    }
    env = e;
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
