#pragma once

// Minimum-phase transform of an FIR kernel by the real-cepstrum method (control thread: it
// allocates and plans an FFT).
namespace vexa
{
// Replaces the kernel of kernelLen taps, in place, by the minimum-phase filter with the same
// magnitude response; its energy comes as early as that response allows. The FFT is
// lenMult * 32 times the kernel length rounded up to a power of two, so that the cepstrum does
// not alias. With doFinalMul the result is normalised to the input's gain (the usual case);
// without it it stays scaled by the FFT length. When dcGroupDelay is given it receives the
// group delay of the result at 0 Hz, in samples (0 when the kernel sums to 0).
// Returns false (kernel unchanged) for an empty kernel or when no FFT can be made.
bool calcMinPhaseTransform(double* kernel, int kernelLen, int lenMult = 2, bool doFinalMul = true,
                           double* dcGroupDelay = nullptr);
} // namespace vexa
