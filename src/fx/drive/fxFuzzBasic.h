#pragma once

#include "fx/drive/BrisoltFuzz.h"

// "KELTO.Fuzz": the chain of "KELTO.Axis" (20 Hz in, gain knob on the fuzzVol tables, fuzz
// clipper, 60 Hz and 1000 Hz out, volume, trim 0.3) with the parameters the other way round:
// 0 volume, 1 gain.
class fxFuzzBasic final : public BrisoltFuzz
{
public:
    fxFuzzBasic();

protected:
    void applyParameter(int index, float value) override;
};
