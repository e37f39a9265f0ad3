#pragma once

#include "fx/dynamics/comp/CompressorEffect.h"
#include "fx/dynamics/comp/CompressorLaw.h"

// The pedal compressors on the decibel hard knee: fixed ratio, release 0.25 s, the pedals'
// attack knob, a threshold knob on the audio taper, a make-up gain and its 1 % glide.
class DecibelPedal : public CompressorEffect
{
public:
    const CompressorLaw::DecibelStage& stage() const noexcept { return m_stage; }
    float smoothedMakeUp() const noexcept { return m_fSmoothedMakeUp; }

protected:
    explicit DecibelPedal(float ratio);

    // The release coefficient for the current rate.
    void setRelease() noexcept;
    void setAttackKnob(float x) noexcept;
    // span x audioTaper(x) - span dB.
    void setThresholdKnob(float x, float spanDb) noexcept;
    // At the end of construction (see CompressorCore::settleThreshold).
    void settleThreshold() noexcept { m_stage.settleThreshold(); }
    void setMakeUp(float linear) noexcept { m_fMakeUp = linear; }
    float makeUp() const noexcept { return m_fMakeUp; }

    // out = gain x in, the make-up applied separately by the caller.
    void compressPlain(const float* in, float* out, int n) noexcept;
    // out = smoothed make-up x (gain x in).
    void compressSmoothed(const float* in, float* out, int n) noexcept;

    void clearState() noexcept override { m_stage.envelope = 0.0f; }
    bool stateIsFinite() const noexcept override { return std::isfinite(m_stage.envelope); }

private:
    CompressorLaw::DecibelStage m_stage;
    float m_fMakeUp = 1.0f;
    float m_fSmoothedMakeUp = 0.0f;
};
