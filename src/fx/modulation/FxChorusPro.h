#pragma once

#include "dsp/AudioNonLinearCurve.h"
#include "dsp/FiltOnePole.h"
#include "dsp/FxCommon.h"
#include "fx/modulation/ChorusSection.h"
#include "fx/modulation/ModulationBlock.h"

#include <array>

// "KELTO.ChorusPro": the input, driven into a 12AX7 curve, feeds the chorus lines (voices at
// 2.1, 5, 10 and 30 ms); the wet is added to the clean dry. The right channel follows the left
// channel's rate and depth. Parameters: 0 voices, 1 right polarity, 2 shape, 3 drive, 4 rate,
// 5 depth, 6 wet level, 7 tempo sync.
class FxChorusPro final : public FxCommon
{
public:
    FxChorusPro();

    void onSampleRateChanged() override;
    void onBpmChanged() override;
    void reset() override;
    void capability(FxCapability& c) override { c = AllChannels; }

    const ChorusSection& section(int s) const noexcept { return sections[s == 0 ? 0 : 1]; }
    float driveGain() const noexcept { return drive; }
    const AudioNonLinearCurve& shaper() const noexcept { return curve; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void piece(const IFxCommon::ProcessParam& p, int from, int n, int channels) noexcept;

    std::array<ChorusSection, 2> sections;
    std::array<FiltOnePole, 2> highPass; // 20 Hz, before the curve
    AudioNonLinearCurve curve;
    bool synced = false;
    float drive = 0.0f;
    float level = 0.0f;
    std::array<float, ModulationBlock::kPiece> driven{};
    std::array<float, ModulationBlock::kPiece> wet{};
};
