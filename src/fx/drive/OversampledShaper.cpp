/*
 * Splits one filter's taps into FIRs that run at the base rate around the shaper. prepare()
 * computes the taps and clears the histories; upsampling fills even and odd, and downsample()
 * reads them back into one output. Histories are rolled only after filtering, which still needs
 * the old samples.
 */
#include "fx/drive/OversampledShaper.h"

#include "platform/VectorKernels.h"

#include <xmmintrin.h>

void OversampledShaper::prepare()
{
    filter.setUpSampleFactor(2);
    const float* h = filter.getTable();
    // Without a table a single unit tap stands in, which passes samples through unchanged.
    const int taps = h != nullptr ? std::min(filter.getTaps(), kMaxTaps) : 1;
    const auto at = [h, taps](int j) { return j < 0 || j >= taps ? 0.0f : (h != nullptr ? h[j] : 1.0f); };
    half = (taps + 1) / 2;
    // Each base sample counts twice at the doubled rate, so two neighbouring taps fall on it: taps
    // h0, h1, h2 give h0, h1 + h2, 0 here and h0 + h1, h2 in upOdd.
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

void OversampledShaper::clear() noexcept
{
    std::fill(input, input + kHistory, 0.0f);
    std::fill(even, even + kHistory, 0.0f);
    std::fill(odd, odd + kHistory, 0.0f);
}

void OversampledShaper::roll(float* buffer, unsigned m) noexcept
{
    // All of the history is loaded before any of it is stored, so the ranges may overlap.
    static_assert(kHistory % 4 == 0);
    __m128 kept[kHistory / 4];
    for (int i = 0; i < kHistory / 4; ++i)
        kept[i] = _mm_loadu_ps(buffer + m + 4 * i);
    for (int i = 0; i < kHistory / 4; ++i)
        _mm_storeu_ps(buffer + 4 * i, kept[i]);
}

void OversampledShaper::upsample(const float* x, unsigned m) noexcept
{
    std::copy(x, x + m, input + kHistory);
    vexa::vec::firPair(input + kHistory, upEven, upOdd, half, even + kHistory, odd + kHistory, m);
    roll(input, m);
}

void OversampledShaper::upsamplePiece(unsigned m) noexcept
{
    vexa::vec::firPair(input + kHistory, upEven, upOdd, half, even + kHistory, odd + kHistory, m);
    roll(input, m);
}

void OversampledShaper::downsample(float* out, unsigned m) noexcept
{
    // upOdd[i] is downOdd[i] + downEven[i], so one FIR over odd gives what firSum would if both
    // samples of each pair were equal.
    if (firBefore)
        vexa::vec::firSum(odd + kHistory, downOdd, even + kHistory, downEven, half, out, m);
    else
        vexa::vec::fir(odd + kHistory, upOdd, half, out, m);
    roll(even, m);
    roll(odd, m);
}
