/*
 * Instantiates the single and twin render templates of fxVexaDistPostDist with avx2::Forms, and
 * defines the rational curve step that handles two sample arrays in one call.
 */
#include "fx/drive/vexadist/VexaDistFusedSteps.h"
#include "fx/drive/vexadist/fxVexaDistPostDist.h"

void avx2::refinedRational2(float* x, float* y, unsigned n, const vexa::vec::HeldRational2& c) noexcept
{
    curves::onBoth(RefinedRational2(c), x, y, n);
}

// flatten asks the compiler to inline the template's whole call tree into this one function where
// it can.
__attribute__((flatten)) void fxVexaDistPostDist::renderFused(const float* in, float* out,
                                                              unsigned n) noexcept
{
    renderWith<avx2::Forms>(in, out, n);
}

__attribute__((flatten)) void fxVexaDistPostDist::renderTwinFused(fxVexaDistPostDist& twin, const float* in,
                                                                  float* out, const float* twinIn,
                                                                  float* twinOut, unsigned n) noexcept
{
    renderTwinWith<avx2::Forms>(twin, in, out, twinIn, twinOut, n);
}
