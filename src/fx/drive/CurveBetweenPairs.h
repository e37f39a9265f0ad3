#pragma once

#include "fx/drive/DriveSymmetricFirs.h"
#include "fx/drive/OversampledPairs.h"
#include "platform/VectorKernels.h"

#include <immintrin.h>

#include <algorithm>

// For units built for AVX2 with FMA (*Avx2.cpp) only. x (n base samples) in place through f's
// filters on pairs' histories with a curve between them: on the symmetric tables curve(v) runs
// on the filter's sums before they are stored, else onPhases(first, second, m) on both phases
// between the direct-form kernels. Neither history is rolled per block.
namespace DriveStages::avx2
{
template <class Curve, class OnPhases>
inline void curveBetweenPairs(OversampledPairs& pairs, const OversampledShaper::Polyphase& f, float* x,
                              unsigned n, const Curve& curve, const OnPhases& onPhases) noexcept
{
    for (unsigned done = 0; done < n; done += OversampledPairs::kPiece)
    {
        const unsigned m = std::min(OversampledPairs::kPiece, n - done);
        float* piece = x + done;
        // Inline: a block's piece is short, and the library's copy a call.
        float* to = pairs.next(m);
        unsigned i = 0;
        for (; i + 8 <= m; i += 8)
            _mm256_storeu_ps(to + i, _mm256_loadu_ps(piece + i));
        for (; i < m; ++i)
            to[i] = piece[i];
        pairs.shape(m,
                    [&](const float* input, float* first, float* second, unsigned count) noexcept
                    {
                        if (pairs.symmetric())
                        {
                            symmetricUp(input, f.upEven, f.upOdd, f.half, first, second, count, curve);
                            symmetricDown(first, second, f.downOdd, f.half, piece, count);
                            return;
                        }
                        vexa::vec::firPair(input, f.upEven, f.upOdd, f.half, first, second, count);
                        onPhases(first, second, count);
                        vexa::vec::firSum(second, f.downOdd, first, f.downEven, f.half, piece, count);
                    });
    }
}
} // namespace DriveStages::avx2
