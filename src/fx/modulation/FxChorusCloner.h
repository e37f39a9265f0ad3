#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/ChorusSide.h"
#include "fx/modulation/ModulationBlock.h"

#include <array>

// "Cloner": one line, one tap at 2.1 ms swept by a cosine, 0.6 of it added to the first
// channel; the other channels carry their input. Parameters: 0 rate, 1 depth switch (2 ms
// above 0.5, else 0.8 ms). Unchanged values are ignored; a change writes the trace line.
class FxChorusCloner final : public FxCommon
{
public:
    FxChorusCloner();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    void reset() override { side.line.clear(); }
    void capability(FxCapability& c) override { c = AllChannels; }

    const ChorusSide& chorus() const noexcept { return side; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    ChorusSide side;
    std::array<float, ModulationBlock::kPiece> wet{};
};
