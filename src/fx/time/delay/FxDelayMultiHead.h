#pragma once

#include "fx/time/delay/DelayEffect.h"

// "DelayMultiHead": three whole-sample heads at T/3, 2T/3 and T, mixed in pairs or all three.
// Parameters: 0 time (T of 0.1 to 3 s, or three quarters of a note while synced), 1 feedback,
// 2 level, 3 heads (int(3.999 v): 0 heads 1+3, 1 heads 1+2, 2 heads 2+3, 3 all), 4 sync
// (follows the tempo at 0.5 or less). Very slow glide (0.0001 a sample). Runs channel 0.
class FxDelayMultiHead : public DelayEffect
{
public:
    FxDelayMultiHead();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;

    int headMode() const noexcept { return m_iMode; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    int m_iMode = 0;
};
