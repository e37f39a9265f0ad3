/*
 * Runs a two-piece rational clipper over samples and shifts the result so that a zero input comes
 * out as zero.
 */
#include "fx/drive/HarmonixClipper.h"

#include "fx/drive/FuzzClipper.h"
#include "platform/VectorKernels.h"

namespace
{
constexpr vexa::vec::SplitRational3 kClipper{
    HarmonixClipper::kInputLimit,
    FuzzClipper::kSplit,
    FuzzClipper::kLow,
    FuzzClipper::kHigh,
    {{-0.0018638845f, -2.1641471f, -6.8000059f, -68.018837f},
     {0.00043220335f, 0.061454203f, 2.8316908f, 43.266121f}},
    {{0.0015523516f, 0.031581562f, 0.3452147f, 1.0f}, {0.000009738695f, 0.0014031287f, 0.06514285f, 1.0f}}};
} // namespace

float HarmonixClipper::clip(float x) noexcept
{
    vexa::vec::splitRational3(&x, 1, kClipper);
    return x;
}

void HarmonixClipper::process(float* x, unsigned n) noexcept
{
    vexa::vec::splitRational3(x, n, kClipper);
    // Zero takes the first piece: -0.0018638845 / 0.0015523516 = -1.2007, so the shifted output
    // spans about -0.3108 to 2.1622.
    const float offset = clip(0.0f);
    for (unsigned i = 0; i < n; ++i)
        x[i] -= offset;
}
