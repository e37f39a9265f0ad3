#pragma once

#include "fx/dynamics/comp/SensitivityComp.h"

// "Compressor": make-up 0 to +16 dB; sensitivity raises the threshold, -36 dB at 0 to 0 dB at 1.
class fxCompressor : public SensitivityComp
{
public:
    fxCompressor();
};
