#pragma once

#include "fx/drive/DriveCurvePairs.h"
#include "fx/drive/DriveSymmetricFirs.h"
#include "fx/drive/OversampledPairs.h"
#include "fx/drive/PedalFused.h"
#include "platform/VectorKernels.h"

#include <algorithm>

// For units built for AVX2 with FMA (*Avx2.cpp) only. The pedals' curve between both FIRs on
// FIR histories of their own (OversampledPairs): the filter before the curve hands its sums to
// the curve before they are stored, and neither history is rolled per block. Within rounding of
// OversampledShaper::process with the pedal's curve.
namespace PedalStages::avx2
{
struct PairedShaper
{
    // x: n base samples in place, the pedal's curve c between the filters f.
    static void shapePairs(OversampledPairs& pairs, const OversampledShaper::Polyphase& f,
                           const DriveCurve& c, float* x, unsigned n) noexcept
    {
        for (unsigned done = 0; done < n; done += OversampledPairs::kPiece)
        {
            const unsigned m = std::min(OversampledPairs::kPiece, n - done);
            std::copy(x + done, x + done + m, pairs.next(m));
            pairs.shape(m, [&](const float* in, float* first, float* second, unsigned count) noexcept
                        { run(pairs.symmetric(), f, c, in, first, second, x + done, count); });
        }
    }

private:
    static void run(bool symmetric, const OversampledShaper::Polyphase& f, const DriveCurve& c,
                    const float* in, float* first, float* second, float* out, unsigned m) noexcept
    {
        if (symmetric)
        {
            const DriveStages::avx2::detail::CurveLanes curve(c.curve());
            DriveStages::avx2::symmetricUp(in, f.upEven, f.upOdd, f.half, first, second, m, curve);
            DriveStages::avx2::symmetricDown(first, second, f.downOdd, f.half, out, m);
            return;
        }
        vexa::vec::firPair(in, f.upEven, f.upOdd, f.half, first, second, m);
        DriveStages::avx2::curvePairs(c, first, second, m);
        vexa::vec::firSum(second, f.downOdd, first, f.downEven, f.half, out, m);
    }
};

// Ticks with the curve between both FIRs on the pedal's own histories.
struct PairedTicks : Ticks, PairedShaper
{
};
} // namespace PedalStages::avx2
