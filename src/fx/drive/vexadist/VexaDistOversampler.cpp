/*
 * Folds the hold and decimation steps into four short coefficient sets that run at the base rate.
 * For each piece upsample() fills even and odd, the caller shapes them in place and downsample()
 * reduces each pair to one output, so the two calls must alternate.
 */
#include "fx/drive/vexadist/VexaDistOversampler.h"

#include "platform/VectorKernels.h"

void VexaDistOversampler::prepare()
{
    filter.setUpSampleFactor(2);
    const float* h = filter.getTable();
    const int taps = h != nullptr ? std::min(filter.getTaps(), kMaxTaps) : 1;
    const auto at = [h, taps](int j) { return j < 0 || j >= taps ? 0.0f : (h != nullptr ? h[j] : 1.0f); };
    half = (taps + 1) / 2;
    // Goes one index further than the loop below: with 48 taps, half is 24 and upEven[24] still
    // holds h[47].
    for (int i = 0; i <= half; ++i)
        upEven[i] = at(2 * i) + at(2 * i - 1);
    for (int i = 0; i < half; ++i)
    {
        upOdd[i] = at(2 * i) + at(2 * i + 1);
        downOdd[i] = at(2 * i);
        downEven[i] = at(2 * i + 1);
    }
    clear();
}

void VexaDistOversampler::clear() noexcept
{
    std::fill(input, input + kHistory, 0.0f);
    std::fill(even, even + kHistory, 0.0f);
    std::fill(odd, odd + kHistory, 0.0f);
}

void VexaDistOversampler::roll(float* buffer, unsigned m) noexcept
{
    // Moves down (m >= 1): a forward copy where the ranges overlap.
    std::copy(buffer + m, buffer + m + kHistory, buffer);
}

void VexaDistOversampler::upsample(const float* x, unsigned m) noexcept
{
    std::copy(x, x + m, input + kHistory);
    vexa::vec::firPairWide(input + kHistory, upEven, upOdd, half, even + kHistory, odd + kHistory, m);
    roll(input, m);
}

void VexaDistOversampler::downsample(float* out, unsigned m) noexcept
{
    vexa::vec::firSumWide(odd + kHistory, downOdd, even + kHistory, downEven, half, out, m);
    // The FIR has to read the old history before roll() replaces it.
    roll(even, m);
    roll(odd, m);
}
