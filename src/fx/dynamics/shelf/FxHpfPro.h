#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "dsp/Taper.h"

// "HPFPRObass": a second-order high-pass for bass, 35..200 Hz, then a gliding level on the
// audio taper and a fixed 6 dB. Mono.
class FxHpfPro : public FxCommon
{
public:
    FxHpfPro();

    std::wstring getParameterText(int index) override;
    void onSampleRateChanged() override;
    // Keeps the filter state and the glide, unless non-finite input has poisoned them.
    void reset() override;

protected:
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    FiltBiQuad m_highPass;
    Taper m_level;
    OutputGuard m_guard;
};
