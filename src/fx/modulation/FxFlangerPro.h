#pragma once

#include "fx/modulation/FlangerModel.h"

// "KELTO.FlangerPro": two voices swept in phase, wet gain 0.7. Parameters: 0 rate (1 .. 9.99 Hz
// on the audio taper), 1 depth (a share of the centre delay, at most 4 ms), 2 centre delay
// (0.1 .. 4.1 ms), 3 feedback, 4 polarity ("Even" adds the wet, "Odd" subtracts it).
class FxFlangerPro final : public FlangerModel
{
public:
    FxFlangerPro();

    void capability(FxCapability& c) override { c = AllChannels; }
    std::wstring getParameterText(int index) override;

protected:
    void applyParameter(int index, float value) override;
    void applyRate() override { reapplyParameters({0, 2, 1}); }

private:
    float depthFor(float value) const noexcept;
};
