/*
 * Instantiates the one-channel and two-channel loops with the AVX2 ticks, inlined by flatten into
 * one body each; callers must check vexa::vec::fusedForms() first, as renderForm and renderTwin
 * do.
 */
#include "fx/drive/DriveTwinFused.h"
#include "fx/drive/TS9TemplateDrive.h"

__attribute__((flatten)) void TS9TemplateDrive::renderFused(const float* in, float* out, unsigned n) noexcept
{
    renderIn<DriveStages::avx2::ScaledBandTicks>(in, out, n);
}

__attribute__((flatten)) void TS9TemplateDrive::renderTwinFused(TS9TemplateDrive& twin, const float* in,
                                                                float* out, const float* twinIn,
                                                                float* twinOut, unsigned n) noexcept
{
    renderTwinIn<DriveStages::avx2::ScaledBandTicks>(twin, in, out, twinIn, twinOut, n);
}
