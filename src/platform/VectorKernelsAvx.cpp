// The vector kernels built with -mavx (this unit only); nothing here runs unless the processor
// has AVX.
#if defined(__AVX__)
#include "platform/VectorKernelLoops.h"

namespace
{
constinit const vexa::vec::KernelTable avx = makeKernelTable("avx");
}

constinit const vexa::vec::KernelTable* const vexa::vec::avxKernels = &avx;
#else
#include "platform/VectorKernelTable.h"

constinit const vexa::vec::KernelTable* const vexa::vec::avxKernels = nullptr;
#endif
