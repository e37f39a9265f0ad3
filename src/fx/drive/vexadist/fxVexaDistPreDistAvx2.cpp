/*
 * Builds the fused render entries of fxVexaDistPreDist from its templates, and defines the quartic
 * curve step that handles two sample arrays in one call.
 */
#include "fx/drive/vexadist/VexaDistFusedSteps.h"
#include "fx/drive/vexadist/fxVexaDistPreDist.h"

namespace
{
// The drive knob's bands in their held form.
struct HeldBandForms : avx2::Forms
{
    using Ticks = avx2::HeldBandTicks;
};
} // namespace

void avx2::hornerQuartic(float* x, float* y, unsigned n, const vexa::vec::BiasedQuartic& c) noexcept
{
    curves::onBoth(HornerQuartic(c), x, y, n);
}

__attribute__((flatten)) void fxVexaDistPreDist::renderFused(const float* in, float* out, unsigned n) noexcept
{
    // HeldBandForms replaces only the Ticks of avx2::Forms, the type that the template passes to
    // withBands and runChain to step the drive stages.
    renderWith<HeldBandForms>(in, out, n);
}

__attribute__((flatten)) void fxVexaDistPreDist::renderTwinFused(fxVexaDistPreDist& twin, const float* in,
                                                                 float* out, const float* twinIn,
                                                                 float* twinOut, unsigned n) noexcept
{
    renderTwinWith<HeldBandForms>(twin, in, out, twinIn, twinOut, n);
}
