#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/dynamics/gate/fxNoisegate.h"

// "NoisegateDrask": the keyed gate with a biquad audio split and a mode (parameter 2): up to
// 0.5 MUTE gates all three bands; above 0.5 REDUC gates only the band above 1 kHz and
// low-passes the result at 1 kHz.
class fxNoisegateDrask : public fxNoisegate
{
public:
    fxNoisegateDrask();
    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;

protected:
    void applyParameter(int index, float value) noexcept override;
    void processPiece(const IFxCommon::ProcessParam& p, const float* key, unsigned n) noexcept override;
    // Its biquad split has no two-channel form.
    bool hasTwinPath() const noexcept override { return false; }
    void clearState() noexcept override;

private:
    void mixBands(const IFxCommon::ProcessParam& p, unsigned n) noexcept;
    bool reducMode() const noexcept { return m_fMode > 0.5f; }

    FiltBiQuad m_audioLp1k;
    FiltBiQuad m_audioLp300;
    float m_fMode = 0.0f;
    FiltOnePole m_outputLp;
};
