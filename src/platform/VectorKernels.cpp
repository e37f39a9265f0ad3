/*
 * Picks one table of block kernels for the running processor and forwards the public kernel
 * functions to it. The first kernel call goes through kernels() to isa(), which weighs processor
 * support against the environment variable, and tableFor() turns that level into a table. The
 * level and the table pointer are cached in two atomics, so later calls cost one load and an
 * indirect call. Changing the variable after both are cached has no effect.
 */
#include "platform/VectorKernels.h"

#include "platform/VectorKernelTable.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace vexa::vec
{
namespace
{
// Tests from widest to narrowest, since a processor with AVX2 also passes the AVX test. A level
// counts only if its unit was built, as a null table pointer marks one that was not.
Isa widestIsa() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (avx2FmaKernels != nullptr && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return Isa::avx2Fma;
    if (avxKernels != nullptr && __builtin_cpu_supports("avx"))
        return Isa::avx;
#endif
    return Isa::baseline;
}

// The variable can only lower the level: "avx" on a processor without AVX still gives baseline,
// and an unknown word leaves the widest.
Isa chooseIsa() noexcept
{
    const Isa widest = widestIsa();
    const char* asked = std::getenv("VEXA_VECTOR_ISA");
    if (asked == nullptr)
        return widest;
    if (std::strcmp(asked, "baseline") == 0)
        return Isa::baseline;
    if (std::strcmp(asked, "avx") == 0 && widest != Isa::baseline)
        return Isa::avx;
    // "avx2" also ends here; it matters only later, in avx512Firs().
    return widest;
}

// The FIRs in AVX-512 vectors where the processor has them, unless "VEXA_VECTOR_ISA" asks for
// "avx2"; either form fuses.
bool avx512Firs() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if (avx512Kernels == nullptr || !__builtin_cpu_supports("avx512f"))
        return false;
    const char* asked = std::getenv("VEXA_VECTOR_ISA");
    return asked == nullptr || std::strcmp(asked, "avx2") != 0;
#else
    return false;
#endif
}

// AVX-512 has no Isa level of its own: it is a second choice within avx2Fma, so isa() and
// fusedForms() answer the same for both tables.
const KernelTable& tableFor(Isa isa) noexcept
{
    switch (isa)
    {
    case Isa::avx2Fma:
        return avx512Firs() ? *avx512Kernels : *avx2FmaKernels;
    case Isa::avx:
        return *avxKernels;
    case Isa::baseline:
        break;
    }
    return baselineKernels;
}

// Chosen at run time on first use, never by load-time resolvers (ifuncs), which run before a
// sanitizer's runtime is up. Threads that race to the first call all choose the same table;
// none waits.
constinit std::atomic<int> chosenIsa{-1};
// Null until the first kernels() call; isa() alone fills only the level above.
constinit std::atomic<const KernelTable*> chosen{nullptr};
} // namespace

// Negative means not chosen yet, as the enumerators start at 0. Relaxed order is enough because
// the integer is the whole message and no other data is published with it.
Isa isa() noexcept
{
    int level = chosenIsa.load(std::memory_order_relaxed);
    if (level < 0)
    {
        level = static_cast<int>(chooseIsa());
        chosenIsa.store(level, std::memory_order_relaxed);
    }
    return static_cast<Isa>(level);
}

// Takes its level from isa(), so the table agrees with what callers of isa() and fusedForms() are
// told.
const KernelTable& kernels() noexcept
{
    const KernelTable* t = chosen.load(std::memory_order_acquire);
    if (t == nullptr)
    {
        t = &tableFor(isa());
        chosen.store(t, std::memory_order_release);
    }
    return *t;
}

void oddRational2(float* x, unsigned n, const OddRational2& c) noexcept
{
    kernels().oddRational2(x, n, c);
}

void splitRational3(float* x, unsigned n, const SplitRational3& c) noexcept
{
    kernels().splitRational3(x, n, c);
}

void firPair(const float* x, const float* c0, const float* c1, int p, float* y0, float* y1,
             unsigned m) noexcept
{
    kernels().firPair(x, c0, c1, p, y0, y1, m);
}

// Unfused in every table, so the choice of table does not change its bits.
void fir(const float* x0, const float* c0, int p, float* y, unsigned m) noexcept
{
    kernels().fir(x0, c0, p, y, m);
}

void firSum(const float* x0, const float* c0, const float* x1, const float* c1, int p, float* y,
            unsigned m) noexcept
{
    kernels().firSum(x0, c0, x1, c1, p, y, m);
}

void firOldestFirst(const float* x0, const float* c0, int p, float* y, unsigned m) noexcept
{
    kernels().firOldestFirst(x0, c0, p, y, m);
}

// The fused tables sum the four partial products apart and add acc last, so even count = 1 can
// round differently from the baseline.
void complexMacSum(const float* x, const float* h, unsigned count, float* acc, unsigned stride) noexcept
{
    kernels().complexMacSum(x, h, count, acc, stride);
}

void resonantDesign(const float* f, unsigned n, const ResonantDesign& d, const BiquadRows& rows) noexcept
{
    kernels().resonantDesign(f, n, d, rows);
}

void firLanesStrided(const float* x, const float* r, int p, float* y, unsigned n, unsigned step,
                     unsigned first) noexcept
{
    kernels().firLanesStrided(x, r, p, y, n, step, first);
}

void biasedQuartic(float* x, unsigned n, const BiasedQuartic& c) noexcept
{
    kernels().biasedQuartic(x, n, c);
}

void heldRational2(float* x, unsigned n, const HeldRational2& c) noexcept
{
    kernels().heldRational2(x, n, c);
}

void firPhasesOldestFirst(const float* phases, unsigned stride, unsigned f, unsigned a, const float* c, int p,
                          float* y, unsigned m) noexcept
{
    kernels().firPhasesOldestFirst(phases, stride, f, a, c, p, y, m);
}

void biasRational(const float* x, float* y, unsigned n, const BiasRational& c) noexcept
{
    kernels().biasRational(x, y, n, c);
}

void product12(const float* m, const float* const* x, unsigned stride, unsigned n, const double* add,
               float* rows, float* sums) noexcept
{
    kernels().product12(m, x, stride, n, add, rows, sums);
}

// The result must reach the caller: true means t is not to be used.
bool foldedSines(const int32_t* c, float* t, unsigned n, const FoldedSine& d) noexcept
{
    return kernels().foldedSines(c, t, n, d);
}

bool zeroNonNormal(float* x, unsigned n) noexcept
{
    return kernels().zeroNonNormal(x, n);
}
} // namespace vexa::vec
