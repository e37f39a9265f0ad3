#include "fx/drive/DriveTwinFused.h"
#include "fx/drive/FxTS9.h"

__attribute__((flatten)) void FxTS9::renderFused(const float* in, float* out, unsigned n) noexcept
{
    block<DriveStages::avx2::FusedTicks>(in, out, n);
}

__attribute__((flatten)) void FxTS9::renderTwinFused(FxTS9& twin, const float* in, float* out,
                                                     const float* twinIn, float* twinOut, unsigned n) noexcept
{
    twinBlock<DriveStages::avx2::FusedTicks>(twin, in, out, twinIn, twinOut, n);
}
