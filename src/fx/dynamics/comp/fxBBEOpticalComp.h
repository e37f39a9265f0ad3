#pragma once

#include "fx/dynamics/comp/CompressorCore.h"
#include "fx/dynamics/comp/CompressorEffect.h"

// "KELTO.BBEOpticalComp" on the core's linear hard knee: output (0, make-up -6 to +6 dB),
// compression (1, threshold 0 to -36 dB and ratio 1.78 to 316.2 together), input pad (2, 0 dB
// below 0.5, else -15 dB). Attack 10 ms, release 400 ms. The input buffer is left holding the
// padded input.
class fxBBEOpticalComp : public CompressorEffect
{
public:
    fxBBEOpticalComp();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    const CompressorCore& core() const noexcept { return m_core; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void compressBlock(float* in, float* out, int n) noexcept override;
    void clearState() noexcept override { m_core.clearDetector(); }
    bool stateIsFinite() const noexcept override { return m_core.stateIsFinite(); }

private:
    void setTimes() noexcept;

    CompressorCore m_core;
    float m_fPad = 1.0f;
};
