#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/time/delay/DelayEffect.h"

// "KELTO.Delay": the plain echo. Parameters: 0 time (1 ms to 1 s, or a note while synced),
// 1 feedback, 2 level, 3 tone (a high shelf of -18 to 0 dB on the echo, outside the loop, so
// each repeat is darkened once), 4 sync (follows the tempo at 0.5 or less). Runs channel 0.
class FxDelayBasic : public DelayEffect
{
public:
    FxDelayBasic();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    void clearFilters() noexcept override { m_tone.clearBuffer(); }

private:
    void processPiece(const float* in, float* out, int n) noexcept;

    FiltBiQuad m_tone;
};
