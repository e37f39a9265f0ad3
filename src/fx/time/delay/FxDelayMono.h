#pragma once

#include "fx/time/delay/DelayEffect.h"

// "DelayMono": the echo with four time ranges and the dry signal added in the loop, no tone.
// Parameters: 0 level, 1 feedback, 2 time within the range (or a note while synced), 3 range
// (below 0.35 1-50 ms, 0.45 50-200 ms, 0.65 200-500 ms, 0.75 0.5-1 s; from 0.75 up the range
// in force stays), 4 sync (follows the tempo at 0.5 or less). Runs channel 0.
class FxDelayMono : public DelayEffect
{
public:
    FxDelayMono();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;

    int range() const noexcept { return m_iRange; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    int m_iRange = 0;
};
