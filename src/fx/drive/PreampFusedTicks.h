#pragma once

#include "fx/drive/DriveTwinFused.h"
#include "fx/drive/InputTaps.h"
#include "fx/drive/PreampSection.h"

#include <immintrin.h>

// For units built for AVX2 with FMA (*Avx2.cpp) only: the preamp pedals' stages in fused form,
// beside FusedTicks' recursions. Each stage's lane form and scalar form fuse the same operations,
// so a channel gets the same bits alone or beside its twin, whatever the block length.
namespace DriveStages::avx2
{
struct PreampTicks : FusedTicks
{
    using FusedTicks::tick;

    // The feedback terms last, a1 y1 the very last: one multiply-add from one output to the next;
    // the new input enters after the older ones, three multiply-adds from the output.
    template <class V, class S> static V section(S& s, V x0) noexcept
    {
        return feedBack(s, x0, fused(s.b0, x0, fused(s.b2, s.x2, s.b1 * s.x1)));
    }
    // The numerator b0 (1, 2, 1), (1, -2, 1) or (1, 0, -1) as one multiply of the summed inputs,
    // the new input added last.
    template <class V, class S> static V lowPassSection(S& s, V x0) noexcept
    {
        return feedBack(s, x0, s.b0 * (x0 + (s.x2 + (s.x1 + s.x1))));
    }
    template <class V, class S> static V highPassSection(S& s, V x0) noexcept
    {
        return feedBack(s, x0, s.b0 * (x0 + (s.x2 - (s.x1 + s.x1))));
    }
    template <class V, class S> static V bandPassSection(S& s, V x0) noexcept
    {
        return feedBack(s, x0, s.b0 * (x0 - s.x2));
    }
    // a1 (x1 - y1) in place of b1 x1 - a1 y1: one multiply fewer, the last output a subtraction
    // and a multiply-add from the next.
    template <class V, class S> static V peakSection(S& s, V x0) noexcept
    {
        const V y0 = fused(s.a1, s.x1 - s.y1, fusedNegated(s.a2, s.y2, fused(s.b0, x0, s.b2 * s.x2)));
        s.x2 = s.x1;
        s.x1 = x0;
        s.y2 = s.y1;
        s.y1 = y0;
        return y0;
    }
    template <class V, class S> static V feedBack(S& s, V x0, V feedForward) noexcept
    {
        const V y0 = fusedNegated(s.a1, s.y1, fusedNegated(s.a2, s.y2, feedForward));
        s.x2 = s.x1;
        s.x1 = x0;
        s.y2 = s.y1;
        s.y1 = y0;
        return y0;
    }
    // The bands as g2 x + (g1 - g2) h + (g0 - g1) l: fewer operations between input and output.
    template <class V, class S> static V toneBands(S& s, V x) noexcept
    {
        const V l = lowPass(s.low, x);
        const V h = lowPass(s.high, x);
        return fused(s.gain[0] - s.gain[1], l, fused(s.gain[1] - s.gain[2], h, s.gain[2] * x));
    }
    template <class V, class S> static V blend(S& s, V x, V kept) noexcept
    {
        return fused(s.wet, x, s.dry * kept);
    }
    template <class V, class S> static V mix(S& s, V x, V kept) noexcept
    {
        return fused(s.wet, x, s.dry * kept) * s.level;
    }

    // Admit then KeepInput over a block, eight frames at a time, in Admit's operations: kept and
    // out may be in.
    static void admitBlock(const float* in, float* out, float* kept, unsigned n) noexcept
    {
        const __m256 limit = _mm256_set1_ps(Admit::kLimit), low = _mm256_set1_ps(-Admit::kLimit);
        unsigned i = 0;
        for (; i + 8 <= n; i += 8)
        {
            const __m256 x = _mm256_loadu_ps(in + i);
            const __m256 held = _mm256_max_ps(_mm256_min_ps(x, limit), low);
            const __m256 y = _mm256_and_ps(_mm256_cmp_ps(x, x, _CMP_EQ_OQ), held);
            _mm256_storeu_ps(kept + i, y);
            _mm256_storeu_ps(out + i, y);
        }
        for (; i < n; ++i)
        {
            const float y = Admit{}.tick(in[i]);
            kept[i] = y;
            out[i] = y;
        }
    }
    // The mix over a block in place, eight frames at a time, in mix()'s operations.
    static void mixBlock(const MixInput& s, float* x, unsigned n) noexcept
    {
        const __m256 wet = _mm256_set1_ps(s.wet), dry = _mm256_set1_ps(s.dry),
                     level = _mm256_set1_ps(s.level);
        unsigned i = 0;
        for (; i + 8 <= n; i += 8)
        {
            const __m256 kept = _mm256_mul_ps(dry, _mm256_loadu_ps(s.at + i));
            _mm256_storeu_ps(x + i, _mm256_mul_ps(_mm256_fmadd_ps(wet, _mm256_loadu_ps(x + i), kept), level));
        }
        for (; i < n; ++i)
            x[i] = fused(s.wet, x[i], s.dry * s.at[i]) * s.level;
    }

    static float tick(Section& s, float x) noexcept { return section(s, x); }
    static Lanes tick(TwinLanes<Section>& s, Lanes x) noexcept { return section(s, x); }
    static float tick(LowPassSection& s, float x) noexcept { return lowPassSection(s, x); }
    static Lanes tick(TwinLanes<LowPassSection>& s, Lanes x) noexcept { return lowPassSection(s, x); }
    static float tick(HighPassSection& s, float x) noexcept { return highPassSection(s, x); }
    static Lanes tick(TwinLanes<HighPassSection>& s, Lanes x) noexcept { return highPassSection(s, x); }
    static float tick(BandPassSection& s, float x) noexcept { return bandPassSection(s, x); }
    static Lanes tick(TwinLanes<BandPassSection>& s, Lanes x) noexcept { return bandPassSection(s, x); }
    static float tick(PeakSection& s, float x) noexcept { return peakSection(s, x); }
    static Lanes tick(TwinLanes<PeakSection>& s, Lanes x) noexcept { return peakSection(s, x); }
    static float tick(Bands& s, float x) noexcept { return toneBands(s, x); }
    static Lanes tick(TwinLanes<Bands>& s, Lanes x) noexcept { return toneBands(s, x); }
    static float tick(BlendInput& s, float x) noexcept { return blend(s, x, *s.at++); }
    static Lanes tick(TwinLanes<BlendInput>& s, Lanes x) noexcept
    {
        return blend(s, x, detail::keptPair(s.a, s.b));
    }
    static float tick(MixInput& s, float x) noexcept { return mix(s, x, *s.at++); }
    static Lanes tick(TwinLanes<MixInput>& s, Lanes x) noexcept
    {
        return mix(s, x, detail::keptPair(s.a, s.b));
    }
};
} // namespace DriveStages::avx2
