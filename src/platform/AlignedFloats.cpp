/*
 * Manages one aligned heap block, which resize replaces and the destructor frees.
 */
#include "platform/AlignedFloats.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace vexa
{
AlignedFloats::~AlignedFloats()
{
    std::free(ptr);
}

void AlignedFloats::resize(size_t n)
{
    std::free(ptr);
    // Reset before allocating, so a throw leaves an empty array, not a dangling pointer.
    ptr = nullptr;
    count = 0;
    if (n == 0)
        return;
    // aligned_alloc needs a multiple of the alignment: n = 17 takes 32 floats, 128 bytes.
    const size_t bytes = padded(n) * sizeof(float);
    void* p = std::aligned_alloc(kAlignFloats * sizeof(float), bytes);
    if (p == nullptr)
        throw std::bad_alloc();
    std::memset(p, 0, bytes);
    ptr = static_cast<float*>(p);
    count = n;
}

void AlignedFloats::zero() noexcept
{
    if (ptr != nullptr)
        std::memset(ptr, 0, count * sizeof(float));
}
} // namespace vexa
