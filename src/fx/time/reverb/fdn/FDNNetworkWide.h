#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/time/reverb/StereoSteps.h"

// Wider forms of the feedback network, within rounding of the plain form.
// AVX-512 (sixteen samples of a line per vector): the 12 x 12 product with fused multiply-adds in
// the vector layer's order, then each line's first-order filter over its sixteen samples at once
// (a prefix scan of y[i] = p[i] + c y[i - 1]) instead of sample by sample. The scan's groups of
// sixteen lie at fixed places of the shared write index, and a group cut by the end of a run is
// finished in the next one from its kept terms, so that the result does not depend on how a
// signal is cut into blocks.
// AVX2 (frames): sample by sample, the twelve lines in the lanes of two vectors, each line's
// output broadcast into the product; the lines' rings lie frame by frame, so a sample's twelve
// outputs go to its ring in two stores.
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

// Frames of the AVX2 form's rings past the last one that repeat the first ones, so that a run
// reads each line in one go (in passes of four: kMaxRun is a multiple of four).
constexpr int kGuardFrames = kMaxRun;

struct Frames
{
    // Line k of frame f at kLines f + k; frames 0 .. kGuardFrames - 1 repeated after the last,
    // and four spare floats after those.
    float* ring;
    long mask; // frames - 1
    long write;
    const long* delay;
    // Per input (the twelve lines, then the late input), its column of the matrix in lanes 0 .. 11
    // and the column sums in lane 12, the late input's column 1 in lanes 0 .. 11 only.
    const float (*columns)[16];
    const float* add; // the late input of each sample, readable up to n rounded up to 4
    const float* b0;
    const float* b1;
    const float* a1;
    float* x1;
    float* y1;
    float* late;
    int n;
};

// The early chains (four filters) and the late chains (three) of two engines, one filter a lane:
// lane l holds engine l / 4's filter l % 4 of its chain (the late chains' lanes 3 and 7 idle).
// Per vector the members of a direct form I step: b0 b1 b2 a1 a2 x1 x2 y1 y2.
struct ChainLanes
{
    static constexpr int kMembers = 9;
    alignas(32) float early[kMembers][8];
    alignas(32) float late[kMembers][8];
};

enum class Form
{
    plain,
    frames, // AVX2
    wide16  // AVX-512
};
// The widest form the processor runs and "VEXA_VECTOR_ISA" leaves ("avx2" keeps the AVX2 form on
// a processor with AVX-512).
Form form() noexcept;

namespace avx2
{
void run16(const Run& r) noexcept;
// The early combs over a run no longer than the shortest comb: comb j reads vp[j] and writes
// x + 0.5 v into wp[j]; early[i] sums g[j] v in comb order, in double precision. The plain form's
// bits. combs8 in AVX-512 vectors, combs4 in AVX2; each returns the samples it ran (the plain form
// runs the rest).
int combs8(const float* x, const double* const* vp, double* const* wp, const double* g, float* early,
           int n) noexcept;
int combs4(const float* x, const double* const* vp, double* const* wp, const double* g, float* early,
           int n) noexcept;
// The network over a run of at most kMaxRun samples, no longer than the shortest line.
void runFrames(const Frames& r) noexcept;
// Both chains of both engines over n <= kMaxRun samples in place, early[e] then scaled by
// level[e], as skewed pipelines: each filter a step behind the one before it, so that a step runs
// every filter at once. Each lane does the plain step's operations in its order (the plain
// form's bits).
void chains(ChainLanes& c, float* const* early, float* const* late, const float* level, int n) noexcept;
// Two shelves (double state) and then the two input filters of both engines over n frames, engine
// e's signal in lane e: the shelves' outputs into shelved[e], the filters' into filtered[e]. Fused
// multiply-adds, each recursion waiting on one a frame: within rounding of the plain steps, and the
// histories keep their meaning, so a block may start anywhere.
void inputs(BiquadTdfStep (&shelves)[2], StereoSteps::BiquadPair (&filters)[2], const float* const* in,
            float* const* shelved, float* const* filtered, int n) noexcept;
// Filters 2 .. 5 (early) and 6 .. 8 (late) of both engines' chains into c's lanes, built in
// registers (lanes stored one by one and loaded as a vector would wait for the stores).
void intoLanes(const BiquadStep (&steps)[2][9], ChainLanes& c) noexcept;
} // namespace avx2
} // namespace FdnNetworkWide
