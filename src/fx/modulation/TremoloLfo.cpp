#include "fx/modulation/TremoloLfo.h"

#include "dsp/Glide.h"

#include <algorithm>
#include <cmath>

void TremoloLfo::glide() noexcept
{
    rate = glideDouble(rate, targetRate, kGlide);
    depth = glideDouble(depth, targetDepth, kGlide);
}

float TremoloLfo::triangle(float fs) const noexcept
{
    // Half a period in samples, bounded so that a stalled rate cannot divide by zero.
    const float h = std::clamp(rate > 0.0f ? fs / (2.0f * rate) : 5e8f, 1.0f, 5e8f);
    const int m = counter % static_cast<int>(2.0f * h);
    return 1.0f - 2.0f * (h - std::fabs(static_cast<float>(m) - h)) / h;
}
