#pragma once

#include "fx/dynamics/shelf/ShelvingEqualiser.h"

// "AcousticEQ": low shelf 90 Hz, peaks 100..500 and 500..2500 Hz, high shelf 3 kHz, each
// -12..+12 dB, and the output level. Every parameter call, including ignored indices, prints
// a trace line to standard output. Mono.
class fxAcousticEQ : public ShelvingEqualiser
{
public:
    fxAcousticEQ();

    void setParameter(int index, float value) override;
    void onSampleRateChanged() override;
};
