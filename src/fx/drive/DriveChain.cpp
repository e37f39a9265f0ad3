/*
 * Construction only stores the cut-offs; prepare() designs the filters, so it must run before
 * audio and again after a rate change.
 */
#include "fx/drive/DriveChain.h"

DriveChain::DriveChain(const Voicing& v) noexcept
    : highPassHz(v.highPassHz), lowPassHz(v.lowPassHz), oversampler(v.fir), shape(v.curveGain)
{
}

void DriveChain::prepare()
{
    oversampler.prepare();
    highPass.design(highPassHz);
    lowPass.design(lowPassHz);
    dcBlock.R = 0.997f;
}
