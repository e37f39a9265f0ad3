#pragma once

#include "fx/dynamics/comp/SensitivityComp.h"

// "KELTO.RedComp": make-up 0 to +30 dB; sensitivity lowers the threshold, 0 dB at 0 to -36 dB at 1.
class FxRedComp : public SensitivityComp
{
public:
    FxRedComp();
};
