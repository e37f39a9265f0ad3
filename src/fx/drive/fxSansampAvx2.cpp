// "Sansamp"'s blocks built for AVX2: the chains' stages inlined here run in the three-operand
// form, with the baseline's arithmetic (see CMakeLists.txt).
#include "fx/drive/fxSansampBlocks.h"

__attribute__((flatten)) void fxSansamp::renderFused(const float* in, float* out, unsigned n) noexcept
{
    renderBody(in, out, n);
}

__attribute__((flatten)) void fxSansamp::renderTwinFused(fxSansamp& twin, const float* in, float* out,
                                                         const float* twinIn, float* twinOut,
                                                         unsigned n) noexcept
{
    renderTwinBody(twin, in, out, twinIn, twinOut, n);
}
