#pragma once

#include "fx/modulation/ExpressionShifter.h"

#include <memory>
#include <string>

// "KELTO.DigitechWhammy": the expression-pedal shifter. Parameters: 0 interval (whole part of
// 10 v), 1 level, 2 pedal, 3 mode (whole part: 0 Shifter, 1 Harmony).
class fxDigitechWhammy final : public ExpressionShifter
{
public:
    fxDigitechWhammy();
    explicit fxDigitechWhammy(std::unique_ptr<PitchShifter> shifter);

    std::wstring getParameterText(int index) override;
};
