/*
 * Sets the FiltBiQuad coefficients of one equaliser band by its shape.
 */
#include "fx/dynamics/eq/BandDesign.h"

#include "dsp/LibCommon.h"

#include <algorithm>

void designBand(FiltBiQuad& band, BandShape shape, float db, float hz, float q) noexcept
{
    if (db == 0.0f)
    {
        band.setCoeffs(1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    // At 32 kHz the limit is 14400 Hz, so a 16 kHz shelf moves down to it.
    const float fc = std::min(hz, 0.45f * LibCommon::sampleRate);
    if (shape == BandShape::LowShelf)
        band.setLS(db, fc, q);
    else if (shape == BandShape::Peak)
        band.setPK(db, fc, q);
    else
        band.setHS(db, fc, q);
}
