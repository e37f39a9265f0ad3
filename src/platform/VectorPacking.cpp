// Interleaved <-> split complex (vDSP_ctoz, vDSP_ztoc), in place included.

#include "platform/VectorDSP.h"

#include <algorithm>

namespace
{
// Below this many elements the in-place reorderings work through a copy on the stack.
constexpr size_t kShuffleBase = 64;

// [a0 b0 a1 b1 ...] (n pairs) to [a0 a1 ... b0 b1 ...] in place: each half is reordered, then the
// middle two quarters change places. O(n log n), no memory beyond the stack.
void unshuffle(float* x, size_t n) noexcept
{
    if (n <= kShuffleBase)
    {
        float t[2 * kShuffleBase];
        std::copy(x, x + 2 * n, t);
        for (size_t k = 0; k < n; ++k)
        {
            x[k] = t[2 * k];
            x[n + k] = t[2 * k + 1];
        }
        return;
    }
    const size_t h = n / 2;
    unshuffle(x, h);
    unshuffle(x + 2 * h, n - h);
    std::rotate(x + h, x + 2 * h, x + n + h);
}

// The inverse of unshuffle.
void shuffle(float* x, size_t n) noexcept
{
    if (n <= kShuffleBase)
    {
        float t[2 * kShuffleBase];
        std::copy(x, x + 2 * n, t);
        for (size_t k = 0; k < n; ++k)
        {
            x[2 * k] = t[k];
            x[2 * k + 1] = t[n + k];
        }
        return;
    }
    const size_t h = n / 2;
    std::rotate(x + h, x + n, x + n + h);
    shuffle(x, h);
    shuffle(x + 2 * h, n - h);
}

// The split arrays are the two halves of the interleaved array's 2N floats, in either order.
bool onHalves(const float* c, vDSP_Stride IC, const DSPSplitComplex& z, vDSP_Stride IZ,
              vDSP_Length N) noexcept
{
    return IC == 2 && IZ == 1 && ((z.realp == c && z.imagp == c + N) || (z.imagp == c && z.realp == c + N));
}
} // namespace

void vDSP_ctoz(const DSPComplex* C, vDSP_Stride IC, const DSPSplitComplex* Z, vDSP_Stride IZ,
               vDSP_Length N) noexcept
{
    const float* c = &C->real;
    if (N > 1 && onHalves(c, IC, *Z, IZ, N))
    {
        float* x = Z->realp == c ? Z->realp : Z->imagp;
        unshuffle(x, N);
        if (Z->imagp == x)
            std::swap_ranges(x, x + N, x + N);
        return;
    }
    // Both floats of an element are read before either is written, so the split values may lie
    // on their own element's floats.
    for (vDSP_Length n = 0; n < N; ++n)
    {
        const vDSP_Stride i = static_cast<vDSP_Stride>(n);
        const float re = c[i * IC], im = c[i * IC + 1];
        Z->realp[i * IZ] = re;
        Z->imagp[i * IZ] = im;
    }
}

void vDSP_ztoc(const DSPSplitComplex* Z, vDSP_Stride IZ, DSPComplex* C, vDSP_Stride IC,
               vDSP_Length N) noexcept
{
    float* c = &C->real;
    if (N > 1 && onHalves(c, IC, *Z, IZ, N))
    {
        if (Z->imagp == c)
            std::swap_ranges(c, c + N, c + N);
        shuffle(c, N);
        return;
    }
    for (vDSP_Length n = 0; n < N; ++n)
    {
        const vDSP_Stride i = static_cast<vDSP_Stride>(n);
        const float re = Z->realp[i * IZ], im = Z->imagp[i * IZ];
        c[i * IC] = re;
        c[i * IC + 1] = im;
    }
}
