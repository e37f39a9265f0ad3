#pragma once

// The resampler's whole-position reads built for AVX2 (PitchResamplerAvx2.cpp, contraction off),
// chosen where vexa::vec::fusedForms() holds: the same operations as the baseline's, eight source
// samples a vector, so the same bits.
namespace avx2
{
// readSubmultiple's outputs of `sources` consecutive source samples from s, per = 2 or 4 outputs
// each at the fractions t[0 .. per - 1]; sources a multiple of 8. Returns the outputs written.
int cubicsOfWholeSamples(const float* s, const float* t, int per, int sources, float* out) noexcept;
// out[k] = s[k * step] for k below m, step 2 or 4; reads no further than s[limit - 1].
// Returns how many it wrote from the start (the rest are the caller's).
int everyStep(const float* s, int step, int m, int limit, float* out) noexcept;
} // namespace avx2
