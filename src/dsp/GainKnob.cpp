/*
 * Interpolates a table row for the knob position into filter coefficients, which apply at once,
 * and target gains, which process() approaches block by block.
 */
#include "dsp/GainKnob.h"

#include "dsp/Glide.h"
#include "dsp/ThreeBand.h"

#include <algorithm>
#include <cmath>

void GainKnob::setKnob(float k) noexcept
{
    knob = k > 0.0f ? std::min(k, 1.0f) : 0.0f;
    updateParameters();
}

void GainKnob::updateParameters() noexcept
{
    if (!pGainTable)
        return;
    const ThreeBand::GridPos pos = ThreeBand::gridPos(knob);
    const float* lower = (*pGainTable)[pos.index];
    // At knob 1.0 the fraction is 0 and the upper row is row 4 itself.
    const float* upper = (*pGainTable)[std::min(pos.index + 1, 4)];
    // Linear blend: fraction 0.25 between 1.0 (lower) and 2.0 (upper) gives 1.25.
    float v[5];
    for (int j = 0; j < 5; ++j)
        v[j] = upper[j] * pos.fraction + lower[j] * (1.0f - pos.fraction);
    // The table holds b0 only; a1 is b0 - 1, so 0.1 gives -0.9.
    lowFilter.setB0(v[3]);
    lowFilter.setA1(-(1.0f - v[3]));
    highFilter.setB0(v[4]);
    highFilter.setA1(-(1.0f - v[4]));
    std::copy(v, v + 3, targets);
}

void GainKnob::process(const float* in, float* out, unsigned n) noexcept
{
    // An empty block must not advance the glide.
    if (n == 0)
        return;
    glide();
    processBands(in, out, n);
}

void GainKnob::glide() noexcept
{
    // From 0 towards 1: 0.028, then 0.055.
    for (int b = 0; b < 3; ++b)
        gains[b] = glideDouble(gains[b], targets[b], kGlide);
}

void GainKnob::processBands(const float* in, float* out, unsigned n) noexcept
{
    ThreeBand::process(lowFilter, highFilter, in, out, n, gains[0], gains[1], gains[2]);
}
