#pragma once

#include "fx/amps/CleanAmp.h"

// "Bassman": a presence block after the tone stack, and a 2084 Hz low-pass after the preamp
// while the bright switch (knob 0) is below 1. Its cabinet length and output gain are given for
// 44.1 kHz (347 taps, 0.1) and 32 kHz (250 taps, 0.2); every other rate keeps the 44.1 kHz gain
// and the length that covers the same time.
class ampBassman final : public CleanAmp
{
public:
    ampBassman();
};
