// "Sansamp"'s blocks built for AVX2 with the stages' recursions fused (PreampTicks).
#include "fx/drive/PreampFusedTicks.h"
#include "fx/drive/fxSansampBlocks.h"

__attribute__((flatten)) void fxSansamp::renderFused(const float* in, float* out, unsigned n) noexcept
{
    renderBody<DriveStages::avx2::PreampTicks>(in, out, n);
}

__attribute__((flatten)) void fxSansamp::renderTwinFused(fxSansamp& twin, const float* in, float* out,
                                                         const float* twinIn, float* twinOut,
                                                         unsigned n) noexcept
{
    renderTwinBody<DriveStages::avx2::PreampTicks>(twin, in, out, twinIn, twinOut, n);
}
