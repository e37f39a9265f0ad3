// The vector kernels built with -mavx512f (this unit only); nothing here runs unless the
// processor has it. The FIRs take sixteen outputs per vector and otherwise fuse as the AVX2 form
// does; the other kernels are the AVX2 form's.
#if defined(__AVX512F__) && defined(__AVX2__) && defined(__FMA__)
#include "platform/VectorKernelsFused.h"

namespace
{
// Sixteen floats per vector, the masks as bits.
struct Zmm
{
    using V = __m512;
    using Mask = __mmask16;
    static constexpr unsigned kWidth = 16;
    static V zero() noexcept { return _mm512_setzero_ps(); }
    static V splat(float k) noexcept { return _mm512_set1_ps(k); }
    static V load(const float* x) noexcept { return _mm512_loadu_ps(x); }
    static V load(const float* x, Mask m) noexcept { return _mm512_maskz_loadu_ps(m, x); }
    static void store(float* y, V v) noexcept { _mm512_storeu_ps(y, v); }
    static void store(float* y, V v, Mask m) noexcept { _mm512_mask_storeu_ps(y, m, v); }
    static V fmadd(V a, V b, V c) noexcept { return _mm512_fmadd_ps(a, b, c); }
    static V add(V a, V b) noexcept { return _mm512_add_ps(a, b); }
    static V mul(V a, V b) noexcept { return _mm512_mul_ps(a, b); }
    static Mask below(unsigned r) noexcept { return static_cast<Mask>((1u << r) - 1u); }
};

constinit const vexa::vec::KernelTable avx512 = fused::table<Zmm>("avx512");
} // namespace

constinit const vexa::vec::KernelTable* const vexa::vec::avx512Kernels = &avx512;
#else
#include "platform/VectorKernelTable.h"

constinit const vexa::vec::KernelTable* const vexa::vec::avx512Kernels = nullptr;
#endif
