#pragma once

#include "fx/modulation/PhaserModel.h"

#include <string>

// "KELTO.MoogMF103Phaser": drive, a 20 Hz high-pass and a quartic shaper in front of a 6- or
// 12-stage sweep with an output level, first channel only. The front end runs frame by frame
// ahead of the chain, so the caller's input stays as it arrived. Parameters: 0 depth, 1 rate range (LO, HI),
// 2 rate, 3 drive, 4 level, 5 offset, 6 stages (12 above 0.5), 7 feedback.
class fxMoogMF103Phaser final : public PhaserModel
{
public:
    fxMoogMF103Phaser();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;

    float driveGain() const noexcept { return front.drive; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override { runMono(p); }
    bool hasTwinPath() const noexcept override { return true; }
    PhaserFront* frontEnd() noexcept override { return &front; }

private:
    static float rateFor(float range, float x) noexcept;

    PhaserFront front;
};
