#pragma once

#include <cstdint>

// Block kernels of the vector layer that have a wider-instruction form. Each call goes through
// one table of kernels chosen once, on first use, from what the processor supports (AVX2 with FMA,
// its FIRs in AVX-512 vectors where the processor has AVX-512F; else AVX; else the SSE2
// baseline). The baseline and AVX forms give the same bits (the same arithmetic in the same
// order, no FMA contraction, no reassociation). The fused forms fuse the multiply-adds of
// firPair, firLanesStrided, product12 and complexMacSum (the last three sum in another order than
// the one stated below): within rounding of the others. Their other FIRs, curves, designs and
// sines keep the same bits. All are noexcept and allocate and lock nothing (audio thread).
namespace vexa::vec
{
// The instruction sets a block's loops may be compiled for. `isa()` is the widest this processor
// runs, chosen once (thread-safe, lock-free); the environment variable "VEXA_VECTOR_ISA"
// ("baseline" or "avx") lowers it, so that a render can reproduce another processor's bits
// ("avx2" keeps the kernels' FIRs in AVX2 vectors on a processor with AVX-512).
// Loops compiled for avx2Fma (units named *Avx2.cpp, see cmake/VexaCompiler.cmake) may fuse
// their multiply-adds: they agree with the others within rounding.
enum class Isa
{
    baseline,
    avx,
    avx2Fma
};
Isa isa() noexcept;
inline bool fusedForms() noexcept
{
    return isa() == Isa::avx2Fma;
}

// y = sign(x) post P(t) / Q(t) with t = min(pre |x|, tMax), P(t) = p0 + p1 t + p2 t^2 and
// Q(t) = q0 + q1 t + q2 t^2; sign(0) = +1.
struct OddRational2
{
    float pre, post, tMax;
    float p0, p1, p2;
    float q0, q1, q2;
};

// Two rational cubics split at `split`: with h = x held within +-limit, y = N0(h) / D0(h) when
// h >= split, else N1(h) / D1(h), held within [low, high]. Coefficients in rising powers.
struct SplitRational3
{
    float limit, split, low, high;
    float num[2][4];
    float den[2][4];
};

// y = post (d != 0 ? p / d : 0) with v = min(max(x pre + bias, lo), hi), p = v a1 + a0 and
// d = v^2 b2 + (v b1 + 1): a biased power tube.
struct BiasRational
{
    float pre, bias, lo, hi;
    float a0, a1, b1, b2;
    float post;
};

// In place over n samples.
void oddRational2(float* x, unsigned n, const OddRational2& c) noexcept;
void splitRational3(float* x, unsigned n, const SplitRational3& c) noexcept;
// From x into y (y == x allowed).
void biasRational(const float* x, float* y, unsigned n, const BiasRational& c) noexcept;

// Short FIRs over a block of m outputs, out[k] = sum_i c[i] x[k - i], each output summing its
// taps in order i = 0, 1, ...; x points at the block's first input and has the history the
// longest filter needs before it. Outputs must not overlap the inputs.
//
// y0 from the p + 1 taps c0 and y1 from the p taps c1, over the same input x.
void firPair(const float* x, const float* c0, const float* c1, int p, float* y0, float* y1,
             unsigned m) noexcept;
// y from the p taps c0 over x0.
void fir(const float* x0, const float* c0, int p, float* y, unsigned m) noexcept;
// y from the p taps c0 over x0 plus the p taps c1 over x1, summed tap by tap (c0[0] x0, c1[0] x1,
// c0[1] x0, ...).
void firSum(const float* x0, const float* c0, const float* x1, const float* c1, int p, float* y,
            unsigned m) noexcept;
// y from the p taps c0 over x0 as fir() gives it, but each output sums from its oldest input (tap
// p - 1) to its newest, the order of the platform convolution vDSP_conv.
void firOldestFirst(const float* x0, const float* c0, int p, float* y, unsigned m) noexcept;
// y[j] for j = first, first + step, ... below n (step >= 1): the p taps r, oldest input first (p a
// multiple of 8), over the p inputs ending at x[j]. Lane k sums taps k, k + 8, ... in order and
// the eight lanes are then added in order from lane 0. Other outputs are left as they are.
void firLanesStrided(const float* x, const float* r, int p, float* y, unsigned n, unsigned step,
                     unsigned first) noexcept;
// Every f-th output of firOldestFirst, the same sums: a window w held in f phases (phase r, at
// phases + r * stride, holds w[r], w[f + r], w[2 f + r], ...) gives y[j] = the sum from i = p - 1
// down to 0 of c[i] w[j f + a - i] for j < m, with a >= p - 1. y overlaps no phase.
void firPhasesOldestFirst(const float* phases, unsigned stride, unsigned f, unsigned a, const float* c, int p,
                          float* y, unsigned m) noexcept;

// Spectra in split form, each 2 * stride floats: the real parts of `stride` bins, then their
// imaginary parts; stride a multiple of 16. acc += sum over p < count of x_p h_p, bin by bin, with
// x_p = x + 2 p stride and h_p = h + 2 p stride. acc overlaps neither x nor h.
void complexMacSum(const float* x, const float* h, unsigned count, float* acc, unsigned stride) noexcept;

// Terms of each series a resonant design takes.
inline constexpr int kResonantSeriesTerms = 11;

// A resonant biquad per sample (a0 = 1). For frequency f, w = f twoPi / rate is rounded as float;
// then, in double precision, the half angle x = w / 2 gives sin x = x S(x^2) and cos x = C(x^2),
// the series S and C in rising powers evaluated innermost first, and from them sin w, cos w and
// 1 -+ cos w without cancellation. Low- and high-pass take alpha = sin w / (2 q); the peak takes
// alpha = sin w / q, its gain peakA at the frequency and an overall scale.
struct ResonantDesign
{
    enum class Kind
    {
        LowPass,
        HighPass,
        Peak
    };
    Kind kind;
    float twoPi, rate;
    double q, peakA, scale;
    double sinSeries[kResonantSeriesTerms];
    double cosSeries[kResonantSeriesTerms];
};

// Where each coefficient of sample i goes.
struct BiquadRows
{
    float *b0, *b1, *b2, *a1, *a2;
};

// The coefficients for f[0 .. n - 1] into rows; the rows overlap neither f nor one another.
void resonantDesign(const float* f, unsigned n, const ResonantDesign& d, const BiquadRows& rows) noexcept;

// y = (((s a3) v + p) + q a4) post with v = x pre + bias held within [lo, hi] (NaN passes),
// s = v^2, q = s^2 and p = s a2 + (v a1 + a0): a biased quartic in the order the scalar curve
// takes its terms.
struct BiasedQuartic
{
    float pre, bias, lo, hi;
    float a0, a1, a2, a3, a4;
    float post;
};
// In place over n samples.
void biasedQuartic(float* x, unsigned n, const BiasedQuartic& c) noexcept;

// y = min(max(R(u), low), high) post - dc with u = x pre + bias held within [inLow, inHigh] and
// R(u) = (p2 u u + p1 u) / (u u + q1 u + q0), the coefficients {p2, p1, q1, q0} of `up` for
// u >= 0, else of `down`; the holds as std::clamp gives them (NaN passes).
struct HeldRational2
{
    float pre, bias, inLow, inHigh;
    float up[4], down[4];
    float low, high, post, dc;
};
// In place over n samples.
void heldRational2(float* x, unsigned n, const HeldRational2& c) noexcept;

// In place over n samples: those that are not finite, and the subnormal ones, become +0 (what a
// flush to zero gives a decaying tail); every other sample keeps its bits. Returns true when a
// sample was not finite.
bool zeroNonNormal(float* x, unsigned n) noexcept;

// A 12 x 12 matrix m (row-major) times twelve signals x[0] .. x[11], sample by sample, for the
// samples i < n (n a multiple of 8): with row k the sum over j of m[12 k + j] x[j][i], summed from zero
// in order j = 0, 1, ..., rows[k stride + i] = float(double(row k) + add[i]) and sums[i] = the
// sum over k of the rows, from zero in order k = 0, 1, .... The outputs overlap no input.
void product12(const float* m, const float* const* x, unsigned stride, unsigned n, const double* add,
               float* rows, float* sums) noexcept;

// sin x for x = float(c) step / rate (the product and the quotient rounded as float), taken in
// double precision: x is folded by the nearest multiple k pi (k = 0, 1 or 2) to
// y = (x - k pi) - k piRest, pi split in two doubles, and sin x = (-1)^k y S(y^2), S the series in
// rising powers evaluated innermost first. Sound for 0 <= x <= end (end below 2.5 pi).
struct FoldedSine
{
    float step, rate;
    // A relative bound on the series' error.
    double end, doubt;
    double sinSeries[kResonantSeriesTerms];
};
// The sines of the counters c[0 .. n - 1] as floats into t; returns true where any x lies outside
// 0 .. end or any value's float is in doubt (s - doubt |s| and s + doubt |s| round apart): then t
// holds no trusted values.
bool foldedSines(const int32_t* c, float* t, unsigned n, const FoldedSine& d) noexcept;
} // namespace vexa::vec
