#pragma once

#include "fx/modulation/PhaserModel.h"

// "Phaser": the reference sweep with no rate correction, first channel only. Parameters:
// 0 feedback, 1 rate, 2 depth, 3 stored only. reset() and rate changes leave the stages alone.
class FxPhaser final : public PhaserModel
{
public:
    FxPhaser();

    void reset() override {}
    void onSampleRateChanged() override {}

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override { runMono(p); }
    bool hasTwinPath() const noexcept override { return true; }
};
