#pragma once

#include "dsp/FiltBiQuad.h"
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

    // out = post(gain x in), the make-up applied separately by the caller. post runs on each
    // sample in the same loop (a tone filter's recursion overlaps the gain's).
    template <class Post> void compressPlain(const float* in, float* out, int n, Post&& post) noexcept
    {
        CompressorLaw::DecibelStage s = m_stage;
        const float exponent = s.exponent();
        for (int i = 0; i < n; ++i)
        {
            const float x = in[i];
            out[i] = post(s.gain(std::fabs(x), exponent) * x);
        }
        m_stage = s;
    }
    // out = post(smoothed make-up x (gain x in)).
    template <class Post> void compressSmoothed(const float* in, float* out, int n, Post&& post) noexcept
    {
        CompressorLaw::DecibelStage s = m_stage;
        const float exponent = s.exponent();
        const float target = m_fMakeUp;
        float m = m_fSmoothedMakeUp;
        for (int i = 0; i < n; ++i)
        {
            const float x = in[i];
            CompressorLaw::glide(m, target);
            out[i] = post(m * (s.gain(std::fabs(x), exponent) * x));
        }
        m_fSmoothedMakeUp = m;
        m_stage = s;
    }
    // The tone shelf's block recursion run inline by compressPlain/compressSmoothed.
    template <class Body> static void withTone(FiltBiQuad& tone, Body&& body) noexcept
    {
        BiquadStep step = tone.blockStep();
        body([&step](float v) noexcept { return step.tick(v); });
        tone.keepBlockHistory(step);
    }

    void clearState() noexcept override { m_stage.envelope = 0.0f; }
    bool stateIsFinite() const noexcept override { return std::isfinite(m_stage.envelope); }

private:
    CompressorLaw::DecibelStage m_stage;
    float m_fMakeUp = 1.0f;
    float m_fSmoothedMakeUp = 0.0f;
};
