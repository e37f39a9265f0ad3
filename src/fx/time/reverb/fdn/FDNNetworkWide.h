#pragma once

// The feedback network's run in AVX-512 vectors (sixteen samples of a line per vector), for
// processors that have them: the 12 x 12 product with fused multiply-adds in the vector layer's
// order, then each line's first-order filter over its sixteen samples at once (a prefix scan of
// y[i] = p[i] + c y[i - 1]) instead of sample by sample. Within rounding of the plain form.
// The scan's groups of sixteen lie at fixed places of the shared write index, and a group cut by
// the end of a run is finished in the next one from its kept terms, so that the result does not
// depend on how a signal is cut into blocks.
namespace FdnNetworkWide
{
constexpr int kLines = 12;
constexpr int kCombs = 6;
// The longest run.
constexpr int kMaxRun = 64;

struct Run
{
    // Line j's outputs for the run, readable from -phase up to n rounded up past phase + n to 16.
    const float* const* lines;
    const float* matrix; // row-major
    // The late input of each sample, readable like the lines.
    const double* add;
    // Samples of the run's first group that lie before the run (0 .. 15).
    int phase;
    // Per line, c^(i + 1) for i = 0 .. 15, c the feedback coefficient (-a1).
    const float (*rise)[16];
    const float* b0;
    const float* b1;
    // Per line, the last input and output, carried from run to run.
    float* x1;
    float* y1;
    // Per line, the terms p of a group the last run left unfinished, and the output before it.
    float (*partial)[16];
    float* carry;
    // Per line, n filtered samples; and n sums of the rows before their late input.
    float* const* dst;
    float* late;
    int n;
};

// True where the processor runs the wide form and "VEXA_VECTOR_ISA" leaves it.
bool available() noexcept;

namespace avx2
{
void run(const Run& r) noexcept;
// The early combs over a run no longer than the shortest comb: comb j reads vp[j] and writes
// x + 0.5 v into wp[j]; early[i] sums g[j] v in comb order, in double precision. The plain form's
// bits.
void combs(const float* x, const double* const* vp, double* const* wp, const double* g, float* early,
           int n) noexcept;
} // namespace avx2
} // namespace FdnNetworkWide
