#pragma once

#include "dsp/FiltBiQuad.h"

enum class BandShape
{
    LowShelf,
    Peak,
    HighShelf
};

// Designs one equaliser band (gain dB, Hz, slope argument or Q) at the current rate. The
// frequency is kept below the Nyquist frequency, so that the design stays a stable filter at
// low rates, and 0 dB gives the exact identity, so that a flat band passes the signal bit for
// bit.
void designBand(FiltBiQuad& band, BandShape shape, float db, float hz, float q) noexcept;
