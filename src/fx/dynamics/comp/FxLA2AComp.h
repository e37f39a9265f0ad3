#pragma once

#include "dsp/Taper.h"
#include "fx/dynamics/comp/CompressorEffect.h"
#include "fx/dynamics/comp/CompressorLaw.h"

// "LA2AComp", the older optical leveller: mode (0, ratio 8 above 0.5, else 2.5),
// output (1, the output taper's knob), peak reduction (2, threshold 0 to -20 dB). Attack 10 ms,
// release 80 ms; the output is doubled before the taper.
class FxLA2AComp : public CompressorEffect
{
public:
    FxLA2AComp();

    void onSampleRateChanged() override;
    const CompressorLaw::DecibelStage& stage() const noexcept { return m_stage; }
    float thresholdLinear() const noexcept { return m_fThreshold; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void compressBlock(float* in, float* out, int n) noexcept override;
    void clearState() noexcept override { m_stage.envelope = 0.0f; }
    bool stateIsFinite() const noexcept override { return std::isfinite(m_stage.envelope); }

private:
    float m_fThreshold = 1.0f; // linear
    CompressorLaw::DecibelStage m_stage;
    Taper m_taper;
};
