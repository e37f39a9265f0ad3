#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/Taper.h"
#include "fx/dynamics/comp/CompressorEffect.h"

// "BlueComp": level (0, the output taper's knob), tone (1), attack (2), sensitivity (3,
// threshold -10 dB at 0 to -30 dB at 1, with make-up compensation). Above the threshold the
// gain is (threshold / envelope + 0.25) x 0.8, which is 1 at the threshold and falls toward 0.2.
class FxBlueComp : public CompressorEffect
{
public:
    FxBlueComp();

    void onSampleRateChanged() override;
    float makeUpCompensation() const noexcept { return m_fCompensation; }

    // (t^2 - 2t - 5 + 1) / (5t^2 - 2 x 5 x t) of the linear threshold t.
    static float compensationFor(float threshold) noexcept;

protected:
    void applyParameter(int index, float value) noexcept override;
    void compressBlock(float* in, float* out, int n) noexcept override;
    void clearState() noexcept override;
    bool stateIsFinite() const noexcept override;

private:
    float m_fThreshold = 0.0f; // linear
    float m_fAttackCoeff = 1.0f;
    float m_fReleaseCoeff = 1.0f;
    float m_fEnvelope = 0.0f;
    float m_fSmoothedThreshold = 0.0f; // linear
    FiltBiQuad m_tone;
    float m_fCompensation = 1.0f;
    Taper m_taper;
};
