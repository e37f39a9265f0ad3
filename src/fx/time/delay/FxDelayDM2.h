#pragma once

#include "fx/time/delay/FxDelayDM3.h"

// "VintageDelay": the bucket-brigade echo with a linear level, undarkened repeats and the tape
// equaliser. Every setParameter call prints a trace line to standard output (control thread).
class FxDelayDM2 : public FxDelayDM3
{
public:
    FxDelayDM2();

    void setParameter(int index, float value) override;
};
