/*
 * Turns times and thresholds into the coefficients that process() uses, and runs the per-sample
 * loop on the pieces of CompressorLaw. Setters keep both forms of a value, so the threshold exists
 * in dB for the glide and linear for the knee test.
 */
#include "fx/dynamics/comp/CompressorCore.h"

#include "fx/dynamics/comp/CompressorLaw.h"

#include <cmath>

float CompressorCore::coeffFor(float seconds) const noexcept
{
    // A time of 0 s gives exp(-infinity) = 0 and so a coefficient of 1: the envelope gets there in
    // one sample.
    return 1.0f - std::exp(-1.0f / (seconds * sampleRate));
}

void CompressorCore::setAttackTime(float seconds) noexcept
{
    attackTime = seconds;
    attackCoeff = coeffFor(seconds);
}

void CompressorCore::setReleaseTime(float seconds) noexcept
{
    releaseTime = seconds;
    releaseCoeff = coeffFor(seconds);
}

void CompressorCore::setThresholdDb(float db) noexcept
{
    thresholdInDb = db;
    thresholdLinear = std::pow(10.0f, db / 20.0f);
}

void CompressorCore::setThresholdLinear(float linear) noexcept
{
    thresholdLinear = linear;
    // Needs linear above 0; log10 of 0 would send minus infinity into the threshold glide.
    thresholdInDb = 20.0f * std::log10(linear);
}

void CompressorCore::process(const float* in, float* out, int n) noexcept
{
    if (n <= 0)
        return;
    const float exponent = 1.0f / ratio - 1.0f;
    // Local copies, since out could alias the float members and force reloads on every sample.
    float m = smoothedMakeUp, t = smoothedThreshold, e = env, g = factor;
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        CompressorLaw::glide(m, makeUpGain);
        CompressorLaw::glide(t, thresholdInDb);
        CompressorLaw::detect(e, std::fabs(x), attackCoeff, releaseCoeff);
        g = CompressorLaw::linearGain(e, thresholdLinear, t, exponent);
        out[i] = m * g * x;
    }
    smoothedMakeUp = m;
    smoothedThreshold = t;
    env = e;
    factor = g;
    appliedGain = m * g;
}

float CompressorCore::getCurrentReducedGain() const noexcept
{
    return CompressorLaw::gainToDb(appliedGain);
}

void CompressorCore::clearDetector() noexcept
{
    env = 0.0f;
    factor = 1.0f;
    // With the factor back at 1, the applied gain is the make-up alone.
    appliedGain = smoothedMakeUp;
}

bool CompressorCore::stateIsFinite() const noexcept
{
    return std::isfinite(env) && std::isfinite(factor) && std::isfinite(appliedGain);
}
