#include "fx/time/reverb/fdn/FDNNetworkWide.h"

#include "platform/VectorKernels.h"

#include <cstdlib>
#include <cstring>

namespace FdnNetworkWide
{
// As the vector layer's FIRs: AVX-512 where the fused forms run, unless "VEXA_VECTOR_ISA" asks
// for "avx2".
bool available() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if (!vexa::vec::fusedForms())
        return false;
    __builtin_cpu_init();
    const char* asked = std::getenv("VEXA_VECTOR_ISA");
    return __builtin_cpu_supports("avx512f") && (asked == nullptr || std::strcmp(asked, "avx2") != 0);
#else
    return false;
#endif
}
} // namespace FdnNetworkWide
