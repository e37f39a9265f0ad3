#pragma once

// One channel of feed-forward compression in physical units: a peak detector with separate
// attack and release, a hard knee with a ratio, a make-up gain, and 1 % per-sample glides of
// the make-up gain and the threshold. The knob laws live in the classes built on it, so that
// cores with other threshold ranges share this code. Plain building block: no effect of its own.
// Setters on the control thread between blocks; process on the audio thread.
class CompressorCore
{
public:
    // Stores the rate only; the time coefficients follow at the next setAttackTime/setReleaseTime.
    void setSampleRate(float rate) noexcept { sampleRate = rate; }
    void setAttackTime(float seconds) noexcept;
    void setReleaseTime(float seconds) noexcept;
    void setThresholdDb(float db) noexcept;
    // The linear threshold as given, its level in dB derived from it.
    void setThresholdLinear(float linear) noexcept;
    void setRatioValue(float r) noexcept { ratio = r; }
    void setMakeUpGain(float linear) noexcept { makeUpGain = linear; }

    // n samples; in and out may be the same buffer; n <= 0 does nothing.
    void process(const float* in, float* out, int n) noexcept;
    // The gain of the last sample in dB, make-up included; -100 dB before the first sample and
    // for an applied gain of 0, never minus infinity.
    float getCurrentReducedGain() const noexcept;

    // The threshold glide placed at the threshold: a new effect starts there rather than
    // gliding down from 0 dB, which would boost its first few hundred samples by up to the
    // threshold's depth (a burst at switch-on).
    void settleThreshold() noexcept { smoothedThreshold = thresholdInDb; }
    // Envelope and gain factor back to a new core's, after non-finite input; the glides,
    // which the input never reaches, carry on.
    void clearDetector() noexcept;
    bool stateIsFinite() const noexcept;

    float envelope() const noexcept { return env; }
    float gainFactor() const noexcept { return factor; }
    float smoothedThresholdDb() const noexcept { return smoothedThreshold; }
    float smoothedMakeUpGain() const noexcept { return smoothedMakeUp; }
    float ratioValue() const noexcept { return ratio; }
    float thresholdDb() const noexcept { return thresholdInDb; }
    float thresholdLinearValue() const noexcept { return thresholdLinear; }
    float attackSeconds() const noexcept { return attackTime; }
    float attackCoefficient() const noexcept { return attackCoeff; }
    float releaseSeconds() const noexcept { return releaseTime; }
    float releaseCoefficient() const noexcept { return releaseCoeff; }
    float makeUpGainValue() const noexcept { return makeUpGain; }

private:
    float coeffFor(float seconds) const noexcept;

    float thresholdLinear = 1.0f;
    float thresholdInDb = 0.0f;
    float attackTime = 0.0f;
    float attackCoeff = 1.0f;
    float releaseTime = 0.0f;
    float releaseCoeff = 1.0f;
    float ratio = 1.0f;
    float makeUpGain = 0.0f;
    float env = 0.0f;
    float factor = 1.0f;
    float smoothedMakeUp = 0.0f;
    float smoothedThreshold = 0.0f; // dB
    float appliedGain = 0.0f;
    float sampleRate = 44100.0f;
};
