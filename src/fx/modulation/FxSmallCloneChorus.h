#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/stereoChorusCore.h"

// "KELTO.SmallClone": the chorus engine with two voices a side (left 22 and 24 ms, right 12
// and 14 ms), width 0.4, pans 0.6 and 0.4, 90 % wet, then a gain of 2. Parameters: 0 rate (the
// right oscillator at a tenth of the left), 1 depth switch (2 ms above 0.5, else 0.8 ms).
// Every parameter call writes the cloner's trace line.
class FxSmallCloneChorus final : public FxCommon
{
public:
    FxSmallCloneChorus();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    void reset() override { core.reset(); }
    void capability(FxCapability& c) override { c = AllChannels; }

    const stereoChorusCore& engine() const noexcept { return core; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    stereoChorusCore core;
};
