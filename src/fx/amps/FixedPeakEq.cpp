/*
 * Runs peaking filters in series on one buffer: setCentre() places a band, glide() steps the gains
 * toward their targets, and process() filters with the gains reached.
 */
#include "fx/amps/FixedPeakEq.h"

void FixedPeakEq::setCentre(int band, float hz, float q) noexcept
{
    centres[static_cast<size_t>(band)] = hz;
    bands[static_cast<size_t>(band)].setFixPK(hz, q);
}

void FixedPeakEq::glide() noexcept
{
    for (int i = 0; i < count; ++i)
        bands[static_cast<size_t>(i)].setFixPKGain(targets[static_cast<size_t>(i)]);
}

void FixedPeakEq::process(float* x, unsigned n) noexcept
{
    for (int i = 0; i < count; ++i)
        bands[static_cast<size_t>(i)].vDSP_process(x, x, n);
}
