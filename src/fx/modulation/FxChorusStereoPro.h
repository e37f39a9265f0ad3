#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/ChorusSection.h"
#include "fx/modulation/ModulationBlock.h"

#include <array>

// "KELTO.ChorusStereoPro": left and right sections with their own rate and depth, voices at
// 3, 5, 10 and 30 ms, five shapes, depth polarities, separation and mix. Parameters: 0 voices,
// 1 shape, 2 polarities, 3 right depth offset, 4 left rate, 5 left depth, 6 right rate, 7 right
// depth, 8 separation, 9 mix, 10 tempo sync.
class FxChorusStereoPro final : public FxCommon
{
public:
    FxChorusStereoPro();

    void onSampleRateChanged() override;
    void onBpmChanged() override;
    void reset() override;
    void capability(FxCapability& c) override { c = AllChannels; }

    const ChorusSection& section(int s) const noexcept { return sections[s == 0 ? 0 : 1]; }
    float separation() const noexcept { return keep; }
    float mixValue() const noexcept { return mix; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void piece(const IFxCommon::ProcessParam& p, int from, int n, int channels) noexcept;
    void applyRight(float depth, float offsetValue) noexcept;

    std::array<ChorusSection, 2> sections;
    bool synced = false;
    float keep = 0.5f; // share of each wet on its own side
    float mix = 0.0f;
    std::array<std::array<float, ModulationBlock::kPiece>, 2> wet{};
};
