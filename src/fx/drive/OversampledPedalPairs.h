#pragma once

#include "fx/drive/CurveBetweenPairs.h"
#include "fx/drive/DriveCurvePairs.h"
#include "fx/drive/OversampledPairs.h"
#include "fx/drive/PedalFused.h"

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
        const DriveStages::avx2::detail::CurveLanes curve(c.curve());
        DriveStages::avx2::curveBetweenPairs(pairs, f, x, n, curve,
                                             [&c](float* first, float* second, unsigned m) noexcept
                                             { DriveStages::avx2::curvePairs(c, first, second, m); });
    }
};

// Ticks with the curve between both FIRs on the pedal's own histories.
struct PairedTicks : Ticks, PairedShaper
{
};
} // namespace PedalStages::avx2
