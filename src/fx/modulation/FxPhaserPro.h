#pragma once

#include "fx/modulation/PhaserModel.h"

#include <string>

// "KELTO.PhaserPro": the reference sweep on two channels in phase with four LFO shapes.
// Parameters: 0 rate (curved taper, 1 .. 9.77 Hz), 1 depth, 2 feedback, 3 shape (NORM, RISE,
// FALL, STEP by 0.4, 0.5 and 0.6).
class FxPhaserPro final : public PhaserModel
{
public:
    // The shape codes the class keeps (not the parameter order).
    enum Shape
    {
        NORM = 1,
        FALL = 2,
        RISE = 3,
        STEP = 4
    };

    FxPhaserPro();

    void capability(FxCapability& c) override { c = AllChannels; }
    std::wstring getParameterText(int index) override;

    static Shape shapeFor(float x) noexcept;
    Shape shape() const noexcept { return lfoShape; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    Shape lfoShape = NORM;
};
