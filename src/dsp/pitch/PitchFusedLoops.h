#pragma once

// The pitch shifters' loops built for AVX2 with FMA (PitchFusedLoopsAvx2.cpp), chosen where
// vexa::vec::fusedForms() holds. They agree with the baseline loops within rounding.
namespace avx2
{
// What vexa::vec::firLanesStrided gives for the anti-alias low-pass's 64 reversed taps r: y[j]
// for j = first, first + step, ... below n, from the 64 inputs ending at x[j].
void antiAliasTaps(const float* x, const float* r, float* y, unsigned n, unsigned step,
                   unsigned first) noexcept;
} // namespace avx2
