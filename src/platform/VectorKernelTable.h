#pragma once

#include "platform/VectorKernels.h"

// The vector layer's run-time dispatch: one table per instruction set, each compiled from the
// same loops (VectorKernelLoops.h) in a unit of its own, and the table chosen for this
// processor.
namespace vexa::vec
{
struct KernelTable
{
    const char* name;
    void (*oddRational2)(float* x, unsigned n, const OddRational2& c) noexcept;
    void (*splitRational3)(float* x, unsigned n, const SplitRational3& c) noexcept;
    void (*firPair)(const float* x, const float* c0, const float* c1, int p, float* y0, float* y1,
                    unsigned m) noexcept;
    void (*fir)(const float* x0, const float* c0, int p, float* y, unsigned m) noexcept;
    void (*firSum)(const float* x0, const float* c0, const float* x1, const float* c1, int p, float* y,
                   unsigned m) noexcept;
    void (*firOldestFirst)(const float* x0, const float* c0, int p, float* y, unsigned m) noexcept;
    void (*complexMacSum)(const float* x, const float* h, unsigned count, float* acc,
                          unsigned stride) noexcept;
    void (*resonantDesign)(const float* f, unsigned n, const ResonantDesign& d,
                           const BiquadRows& rows) noexcept;
    void (*firLanesStrided)(const float* x, const float* r, int p, float* y, unsigned n, unsigned step,
                            unsigned first) noexcept;
    void (*biasedQuartic)(float* x, unsigned n, const BiasedQuartic& c) noexcept;
    void (*heldRational2)(float* x, unsigned n, const HeldRational2& c) noexcept;
    void (*firPhasesOldestFirst)(const float* phases, unsigned stride, unsigned f, unsigned a, const float* c,
                                 int p, float* y, unsigned m) noexcept;
    void (*biasRational)(const float* x, float* y, unsigned n, const BiasRational& c) noexcept;
    void (*product12)(const float* m, const float* const* x, unsigned stride, unsigned n, const double* add,
                      float* rows, float* sums) noexcept;
    bool (*foldedSines)(const int32_t* c, float* t, unsigned n, const FoldedSine& d) noexcept;
    bool (*zeroNonNormal)(float* x, unsigned n) noexcept;
};

// SSE2, which every x86-64 processor has (plain C++ elsewhere).
extern const KernelTable baselineKernels;
// AVX; nullptr where the build has no AVX unit.
extern const KernelTable* const avxKernels;
// AVX2 with FMA; nullptr where the build has no such unit.
extern const KernelTable* const avx2FmaKernels;
// AVX-512 for the FIRs, else the AVX2 form's kernels; nullptr where the build has no such unit.
// Chosen where the processor has AVX2, FMA and AVX-512F.
extern const KernelTable* const avx512Kernels;

// The widest table this processor runs, chosen on the first call (thread-safe, lock-free).
const KernelTable& kernels() noexcept;
} // namespace vexa::vec
