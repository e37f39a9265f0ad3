#include "fx/drive/FuzzClipper.h"

#include "platform/VectorClones.h"

#include <algorithm>

namespace
{
// Both cubics are computed and one is selected, so that the loop vectorises. The float split
// equals the double comparison of the original (-0.0178f rounds above -0.0178), and so do the
// float rails taken by min and max.
inline float cubicOf(float x) noexcept
{
    const float x2 = x * x;
    const float x3 = x2 * x;
    const float n1 = -0.0012840093f - 1.4908569f * x - 4.6844487f * x2 - 46.85742f * x3;
    const float d1 = 0.0015523516f + 0.031581562f * x + 0.3452147f * x2 + x3;
    const float n2 = 0.0002977401f + 0.04233512f * x + 1.9507203f * x2 + 29.80555f * x3;
    const float d2 = 0.000009738695f + 0.0014031287f * x + 0.06514285f * x2 + x3;
    const bool first = x >= FuzzClipper::kSplit;
    return (first ? n1 : n2) / (first ? d1 : d2);
}

inline float clipOf(float x) noexcept
{
    const float held = std::max(std::min(x, FuzzClipper::kInputLimit), -FuzzClipper::kInputLimit);
    return std::max(std::min(cubicOf(held), FuzzClipper::kHigh), FuzzClipper::kLow);
}

// Eight lanes where AVX is there; the same bits either way.
VEXA_VECTOR_CLONES void clipBlock(float* x, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
        x[i] = clipOf(x[i]) - clipOf(0.0f);
}
} // namespace

float FuzzClipper::cubic(float x) noexcept
{
    return cubicOf(x);
}

float FuzzClipper::clip(float x) noexcept
{
    return clipOf(x);
}

void FuzzClipper::process(float* x, unsigned n) noexcept
{
    clipBlock(x, n);
}
