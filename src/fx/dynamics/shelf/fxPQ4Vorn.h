#pragma once

#include "fx/dynamics/shelf/ShelvingEqualiser.h"

// "PQ4Vorn": low shelf 135 Hz, peaks 100..1600 and 500..8000 Hz, high shelf 6.5 kHz, each
// -18..+18 dB, and the output level. Mono.
class fxPQ4Vorn : public ShelvingEqualiser
{
public:
    fxPQ4Vorn();
};
