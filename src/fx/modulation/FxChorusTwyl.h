#pragma once

#include "fx/modulation/DualLineChorus.h"
#include "fx/modulation/VoicingEqualiser.h"

// "ChorusTwyl": the two-line pedal chorus with the fixed voicing over each output in mode
// "Analog1" (above 0.5); "Analog2" leaves it out. Parameters: 0 rate, 1 wet gain, 2 depth,
// 3 mode.
class FxChorusTwyl final : public DualLineChorus
{
public:
    FxChorusTwyl();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;

    bool voiced() const noexcept { return mode > 0.5f; }

protected:
    void applyParameter(int index, float value) override;
    void tone(int channel, float* out, int n) noexcept override;

private:
    float mode = 0.0f;
    VoicingEqualiser voicing;
};
