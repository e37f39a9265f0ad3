#pragma once

#include <algorithm>
#include <cmath>

class FiltBiQuad;

// The pieces every compressor here is made of: knob laws, the peak detector, the 1 % glides and
// the two gain laws (linear and decibel hard knee). Audio-thread parts are inline and noexcept.
namespace CompressorLaw
{
// Where a level or gain in dB would be minus infinity (silence, a gain of 0), meters and
// gain-reduction readings report this instead.
inline constexpr float kFloorDb = -100.0f;
// Below this envelope the decibel law reads the level as kFloorDb and the linear law holds
// the detector here.
inline constexpr float kEnvelopeFloor = 1e-5f;

// 1 - exp(-1 / (seconds x LibCommon::sampleRate)).
float timeCoeff(float seconds) noexcept;
// The pedals' attack knob: 1.04 ms at 0, 1.24 ms at 0.4, 101.1 ms at 1 (seconds).
float pedalAttackTime(float knob) noexcept;
// The pedals' tone knob: a high shelf of 18x - 9 dB at 1 kHz (slope 4).
void setToneShelf(FiltBiQuad& filter, float knob) noexcept;
// 10^(db / 20).
float dbToGain(float db) noexcept;
// 20 log10(gain), kFloorDb for a gain of 0 (or below the floor), never minus infinity or NaN.
float gainToDb(float gain) noexcept;
// v limited to lo..hi; NaN gives lo.
inline float limited(float v, float lo, float hi) noexcept
{
    return v >= lo ? std::min(v, hi) : lo;
}

// The 1 % per-sample glide, a time constant of about 100 samples at any rate.
inline void glide(float& value, float target) noexcept
{
    value += (target - value) * 0.01f;
}

// Release decay every sample, attack when the input rises above the envelope.
inline void detect(float& envelope, float v, float attackCoeff, float releaseCoeff) noexcept
{
    envelope -= releaseCoeff * envelope;
    if (v > envelope)
        envelope += attackCoeff * (v - envelope);
}

// log2(10) / 20: a level in dB times this is the level in octaves of amplitude.
inline constexpr float kOctavesPerDb = 0.16609640f;

// (detector / 10^(smoothedDb / 20))^exponent, which is also 10^((20 log10(detector) - smoothedDb)
// x exponent / 20), as one log2 and one exp2 in place of the logarithm and the powers.
inline float kneeGain(float detector, float smoothedThresholdDb, float exponent) noexcept
{
    return std::exp2(exponent * (std::log2(detector) - smoothedThresholdDb * kOctavesPerDb));
}

// Linear hard knee: 1 below the set threshold, otherwise (detector / smoothed threshold)^exponent
// with exponent = 1/ratio - 1 and the detector held at kEnvelopeFloor at the least. The test uses
// the set threshold, the law the smoothed one.
inline float linearGain(float envelope, float thresholdLinear, float smoothedThresholdDb,
                        float exponent) noexcept
{
    const float detector = envelope < kEnvelopeFloor ? kEnvelopeFloor : envelope;
    if (thresholdLinear > detector)
        return 1.0f;
    return kneeGain(detector, smoothedThresholdDb, exponent);
}

// Decibel hard knee: 0 dB when the set threshold lies above the level (an envelope below
// kEnvelopeFloor reads as kFloorDb, below every threshold), otherwise (level - smoothed
// threshold) x exponent dB. The test compares amplitudes: level < threshold dB exactly when
// envelope < 10^(threshold / 20).
inline float decibelGain(float envelope, float thresholdLinear, float smoothedThresholdDb,
                         float exponent) noexcept
{
    if (envelope < kEnvelopeFloor || thresholdLinear > envelope)
        return 1.0f;
    return kneeGain(envelope, smoothedThresholdDb, exponent);
}

// The decibel compressor's state: threshold and its glide, the detector, the exponent
// 1/ratio - 1. gain() runs one sample: threshold glide, detector on v (>= 0), decibel law.
struct DecibelStage
{
    float thresholdDb = 0.0f;
    float thresholdLinear = 1.0f;
    float attackCoeff = 1.0f;
    float releaseCoeff = 1.0f;
    float ratio = 1.0f;
    float envelope = 0.0f;
    float smoothedThresholdDb = 0.0f;

    void setThreshold(float db) noexcept
    {
        thresholdDb = db;
        thresholdLinear = std::pow(10.0f, db / 20.0f);
    }
    // See CompressorCore::settleThreshold.
    void settleThreshold() noexcept { smoothedThresholdDb = thresholdDb; }
    float exponent() const noexcept { return 1.0f / ratio - 1.0f; }
    float gain(float v, float exp) noexcept
    {
        glide(smoothedThresholdDb, thresholdDb);
        detect(envelope, v, attackCoeff, releaseCoeff);
        return decibelGain(envelope, thresholdLinear, smoothedThresholdDb, exp);
    }
};
} // namespace CompressorLaw
