// "Sansamp"'s blocks built for AVX2 with the stages' recursions fused (PreampTicks), the presence
// and tone-stack bands over their b0 (ScaledBands), the DC blocker, the clean add and the four
// sections after them in the skewed cascade's loop and the curve refined from a reciprocal
// estimate.
#include "fx/drive/DcAddFeed.h"
#include "fx/drive/DriveCurveFused.h"
#include "fx/drive/PreampFusedTicks.h"
#include "fx/drive/SkewedCascade.h"
#include "fx/drive/fxSansampBlocks.h"

namespace
{
struct SansampTicks : DriveStages::avx2::PreampTicks, DriveStages::avx2::RefinedCurves
{
    using Backs = PedalStages::avx2::Cascade;
    using DcAddFeed = PedalStages::avx2::DcAddFeed;
    using BandsStage = DriveStages::avx2::ScaledBands;
};
} // namespace

__attribute__((flatten)) void fxSansamp::renderFused(const float* in, float* out, unsigned n) noexcept
{
    renderBody<SansampTicks>(in, out, n);
}

__attribute__((flatten)) void fxSansamp::renderTwinFused(fxSansamp& twin, const float* in, float* out,
                                                         const float* twinIn, float* twinOut,
                                                         unsigned n) noexcept
{
    renderTwinBody<SansampTicks>(twin, in, out, twinIn, twinOut, n);
}
