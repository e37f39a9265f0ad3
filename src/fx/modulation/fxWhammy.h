#pragma once

#include "fx/modulation/ExpressionShifter.h"

#include <memory>

// "Whammy": the older expression-pedal shifter. Parameters: 0 interval, 1 level, 2 mode,
// 3 pedal, as "KELTO.DigitechWhammy"; 4 and 5 are stored and do nothing. Its top interval
// settings follow the other model's rows, and it sets its shifter up again at a rate change.
class fxWhammy final : public ExpressionShifter
{
public:
    fxWhammy();
    explicit fxWhammy(std::unique_ptr<PitchShifter> shifter);
};
