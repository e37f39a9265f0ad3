// Proves that executing transforms allocates nothing (they run on the audio thread). FFTW
// allocates with the C allocator, so the C entry points are counted here, forwarding to glibc.
// Sanitizer builds provide their own allocator entry points and skip this.

#include "platform/VectorDSP.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && defined(__GLIBC__)
#define VEXA_COUNT_MALLOC 1

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_memalign(size_t, size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

namespace
{
std::atomic<long> cAllocations{0};
}

extern "C" void* malloc(size_t n)
{
    cAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t k, size_t n)
{
    cAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(k, n);
}
extern "C" void* realloc(void* p, size_t n)
{
    cAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
extern "C" void* memalign(size_t a, size_t n)
{
    cAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(a, n);
}
extern "C" void* aligned_alloc(size_t a, size_t n)
{
    return memalign(a, n);
}
extern "C" int posix_memalign(void** p, size_t a, size_t n)
{
    *p = memalign(a, n);
    return *p ? 0 : 12; // ENOMEM
}
#endif

namespace
{
TEST(VectorFFT, TransformsAllocateNothing)
{
#ifndef VEXA_COUNT_MALLOC
    GTEST_SKIP() << "allocator entry points belong to the sanitizer";
#else
    constexpr vDSP_Length log2n = 14;
    FFTSetup setup = vDSP_create_fftsetup(log2n, kFFTRadix2);
    ASSERT_NE(setup, nullptr);
    std::vector<float> re(1 << log2n, 0.25f), im(1 << log2n, -0.5f);
    const DSPSplitComplex z{re.data(), im.data()};
    const long before = cAllocations.load();
    for (vDSP_Length l = 0; l <= log2n; ++l)
    {
        for (FFTDirection d : {FFT_FORWARD, FFT_INVERSE})
        {
            vDSP_fft_zrip(setup, &z, 1, l, d);
            vDSP_fft_zip(setup, &z, 1, l, d);
        }
    }
    const long during = cAllocations.load() - before;
    vDSP_destroy_fftsetup(setup);
    EXPECT_EQ(during, 0);
#endif
}
} // namespace
