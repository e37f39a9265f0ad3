#pragma once

#include "dsp/LibCommon.h"

// Power-supply sag: a peak-envelope compressor. One envelope is shared by the three processing
// forms and carries over between blocks; only construction resets it. Coefficients read
// LibCommon::sampleRate when set; owners set them again after a rate change. Audio thread:
// the process forms; owner's parameter path: the setters.
class PowerSupply : public LibCommon
{
public:
    // Envelope 0; detector settings as init() (threshold 0.5, ratio 1 for X, Y and Z).
    PowerSupply();

    // Times in seconds (negative taken as 0), threshold linear, ratio > 0. A ratio of 1 gives no
    // reduction.
    void setPowerSupplyHardKnee(float attack, float release, float threshold, float ratio) noexcept;
    void init() noexcept { setPowerSupplyHardKnee(0.01f, 0.1f, 0.5f, 1.0f); }
    void setAttack(float seconds) noexcept;
    void setRelease(float seconds) noexcept;
    void setThreshX(float t) noexcept { threshX = t; }
    void setThreshY(float t) noexcept { threshY = t; }
    void setThreshZ(float t) noexcept { threshZ = t; }
    // These do not recompute the hard-knee constants.
    void setRatioX(float r) noexcept { ratioX = r; }
    void setRatioY(float r) noexcept { ratioY = r; }
    void setRatioZ(float r) noexcept { ratioZ = r; }

    // out = in * hard-knee gain (threshold Z, constants of the last setPowerSupplyHardKnee);
    // out == in allowed.
    void processHardKnee(const float* in, float* out, unsigned n) noexcept;
    // Multiplies values in place by the linear gain-reduction form (threshold Z, ratio Z).
    void processSoftKnee(float* values, unsigned n) noexcept;
    // Gain curves of X, Y and Z into gains[0..2] (n values each); the signal is not written.
    void process(const float* in, float** gains, unsigned n) noexcept;

    // Make-up gain (t^2 - 2t - r + 1) / (t^2 r - 2 t r); 1 where the denominator is 0.
    static float calcMakeupGain(float t, float r) noexcept;

    float getEnvelope() const noexcept { return env; }
    float getAttackCoeff() const noexcept { return attackCoeff; }
    float getReleaseCoeff() const noexcept { return releaseCoeff; }

private:
    float envelopeStep(float x) noexcept;

    float attackCoeff = 0.0f;
    float releaseCoeff = 0.0f;
    float threshX = 0.5f, threshY = 0.5f, threshZ = 0.5f;
    float ratioX = 1.0f, ratioY = 1.0f, ratioZ = 1.0f;
    float k = 0.0f;
    float m = 0.0f;
    bool kneeActive = false; // false when the ratio gives no finite constants (ratio 1: no reduction)
    float env = 0.0f;
};
