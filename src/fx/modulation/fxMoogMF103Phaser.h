#pragma once

#include "dsp/AudioNonLinearCurve.h"
#include "dsp/FiltOnePole.h"
#include "fx/modulation/PhaserModel.h"

#include <array>
#include <string>

// "KELTO.MoogMF103Phaser": drive, a 20 Hz high-pass and a quartic shaper in front of a 6- or
// 12-stage sweep with an output level, first channel only. The front end works on a copy, so
// the caller's input stays as it arrived. Parameters: 0 depth, 1 rate range (LO, HI),
// 2 rate, 3 drive, 4 level, 5 offset, 6 stages (12 above 0.5), 7 feedback.
class fxMoogMF103Phaser final : public PhaserModel
{
public:
    fxMoogMF103Phaser();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;

    float driveGain() const noexcept { return drive; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override { runMono(p); }
    bool hasTwinPath() const noexcept override { return true; }
    const float* chainInput(const float* in, int n) noexcept override;

private:
    static float rateFor(float range, float x) noexcept;

    float drive = 1.0f;
    FiltOnePole highPass;
    AudioNonLinearCurve shaper;
    std::array<float, PhaserSweep::kPiece> front{};
};
