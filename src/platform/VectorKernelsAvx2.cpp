// The vector kernels built with -mavx2 -mfma (this unit only); nothing here runs unless the
// processor has both. The curves, designs, sines and most FIRs give the AVX form's bits (no
// contraction); the polyphase pair, the stepped-lane FIR, the 12 x 12 product
// (VectorKernelsFused.h) and the complex multiply-accumulate fuse their products: within rounding
// of the other forms.
#if defined(__AVX2__) && defined(__FMA__)
#include "platform/VectorKernelsFused.h"

namespace
{
constinit const vexa::vec::KernelTable avx2 = fused::table<fused::Ymm>("avx2fma");
} // namespace

constinit const vexa::vec::KernelTable* const vexa::vec::avx2FmaKernels = &avx2;
#else
#include "platform/VectorKernelTable.h"

constinit const vexa::vec::KernelTable* const vexa::vec::avx2FmaKernels = nullptr;
#endif
