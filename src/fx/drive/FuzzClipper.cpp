#include "fx/drive/FuzzClipper.h"

#include "platform/VectorKernels.h"

#include <cmath>

namespace
{
// The float split equals the double comparison of the original (-0.0178f rounds above -0.0178),
// and so do the float rails.
constexpr vexa::vec::SplitRational3 kClipper{
    FuzzClipper::kInputLimit,
    FuzzClipper::kSplit,
    FuzzClipper::kLow,
    FuzzClipper::kHigh,
    {{-0.0012840093f, -1.4908569f, -4.6844487f, -46.85742f},
     {0.0002977401f, 0.04233512f, 1.9507203f, 29.80555f}},
    {{0.0015523516f, 0.031581562f, 0.3452147f, 1.0f}, {0.000009738695f, 0.0014031287f, 0.06514285f, 1.0f}}};

// The same pieces with neither the input nor the result held.
constexpr vexa::vec::SplitRational3 unheld(vexa::vec::SplitRational3 c) noexcept
{
    c.limit = c.high = INFINITY;
    c.low = -INFINITY;
    return c;
}
constexpr vexa::vec::SplitRational3 kCubic = unheld(kClipper);
} // namespace

float FuzzClipper::cubic(float x) noexcept
{
    vexa::vec::splitRational3(&x, 1, kCubic);
    return x;
}

float FuzzClipper::clip(float x) noexcept
{
    vexa::vec::splitRational3(&x, 1, kClipper);
    return x;
}

void FuzzClipper::process(float* x, unsigned n) noexcept
{
    vexa::vec::splitRational3(x, n, kClipper);
    // Once: every form of the kernel gives clip(0) the same bits.
    static const float offset = clip(0.0f);
    for (unsigned i = 0; i < n; ++i)
        x[i] -= offset;
}

const vexa::vec::SplitRational3& FuzzClipper::pieces() noexcept
{
    return kClipper;
}
