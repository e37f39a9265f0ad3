/*
 * Sets up FxDelayDM3 with the Tape voicing and prints each parameter change before passing it on.
 */
#include "fx/time/delay/FxDelayDM2.h"

#include <cstdio>

FxDelayDM2::FxDelayDM2() : FxDelayDM3(Voice{TapeEqualiser::Voicing::Tape, false, false}) {}

void FxDelayDM2::setParameter(int index, float value)
{
    std::printf("FxDelayDM2::setParameter, idx:%d, value:%f\n", index, static_cast<double>(value));
    FxDelayDM3::setParameter(index, value);
}
