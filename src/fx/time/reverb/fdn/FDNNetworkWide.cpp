#include "fx/time/reverb/fdn/FDNNetworkWide.h"

#include "platform/VectorKernels.h"

#include <cstdlib>
#include <cstring>

namespace FdnNetworkWide
{
// As the vector layer's FIRs: AVX-512 where the fused forms run, unless "VEXA_VECTOR_ISA" asks
// for "avx2"; AVX2 where the fused forms run without it.
Form form() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if (!vexa::vec::fusedForms())
        return Form::plain;
    __builtin_cpu_init();
    const char* asked = std::getenv("VEXA_VECTOR_ISA");
    if (__builtin_cpu_supports("avx512f") && (asked == nullptr || std::strcmp(asked, "avx2") != 0))
        return Form::wide16;
    return Form::frames;
#else
    return Form::plain;
#endif
}
} // namespace FdnNetworkWide
