#pragma once

#include "fx/drive/DriveStages.h"
#include "fx/drive/InputTaps.h"

#include <immintrin.h>

// For units built for AVX2 with FMA (*Avx2.cpp) only: a DC blocker and then a kept input added,
// as the skewed cascade's feed (SkewedCascade.h), so that they run in the cascade's loop and not
// in one of their own. Channel A in the lower half of each vector, B in the upper; each lane has
// the bits of FusedTicks' blocker and AddInput, so states and outputs do not depend on where
// blocks are cut.
namespace PedalStages::avx2
{
class DcAddFeed
{
public:
    DcAddFeed(const DriveStages::DcBlock& a, const DriveStages::AddInput& addA, const DriveStages::DcBlock& b,
              const DriveStages::AddInput& addB) noexcept
        : R(halves(a.R, b.R)), x1(halves(a.x1, b.x1)), y(halves(a.y, b.y)), keptA(addA.at), keptB(addB.at)
    {
    }
    void keep(DriveStages::DcBlock& a, DriveStages::DcBlock& b) const noexcept
    {
        a.x1 = _mm256_cvtss_f32(x1);
        a.y = _mm256_cvtss_f32(y);
        b.x1 = _mm256_cvtss_f32(_mm256_permute2f128_ps(x1, x1, 0x01));
        b.y = _mm256_cvtss_f32(_mm256_permute2f128_ps(y, y, 0x01));
    }

    __m256 quartet(long t) const noexcept
    {
        return _mm256_setr_m128(_mm_loadu_ps(keptA + t), _mm_loadu_ps(keptB + t));
    }
    __m256 single(long t) const noexcept { return halves(keptA[t], keptB[t]); }
    __m256 step(__m256 x, __m256 kept) noexcept
    {
        y = _mm256_fmadd_ps(R, y, _mm256_sub_ps(x, x1));
        x1 = x;
        return _mm256_add_ps(y, kept);
    }

private:
    static __m256 halves(float a, float b) noexcept
    {
        return _mm256_setr_m128(_mm_set1_ps(a), _mm_set1_ps(b));
    }

    __m256 R, x1, y;
    const float* keptA;
    const float* keptB;
};
} // namespace PedalStages::avx2
