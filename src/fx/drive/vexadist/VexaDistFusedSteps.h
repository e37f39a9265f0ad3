#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/drive/DriveBackLanes.h"
#include "fx/drive/DriveSymmetricFirs.h"
#include "fx/drive/DriveTwin.h"
#include "fx/drive/DriveTwinFused.h"
#include "fx/drive/OversampledPairs.h"
#include "fx/drive/PedalFused.h"
#include "fx/drive/vexadist/VexaDistBandSeries.h"
#include "fx/drive/vexadist/VexaDistClipper.h"
#include "fx/drive/vexadist/VexaDistFusedCurve.h"

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>

// Recursions for the wide units only (*Avx2.cpp, built for AVX2 with FMA, contraction off): the
// multiply-adds fused where written, the feedback term last, so that a sample waits one fused
// multiply-add on the sample before instead of a multiply and two adds. Written out rather than
// contracted, a lane gets the bits of the scalar form, so two channels in lanes still give each
// channel's lone output. They agree with the block path's forms within rounding.
namespace avx2
{
inline DriveStages::Lanes fma(DriveStages::Lanes a, DriveStages::Lanes b, DriveStages::Lanes c) noexcept
{
    return _mm_fmadd_ps(a, b, c);
}
// c - a b, rounded once.
inline DriveStages::Lanes fms(DriveStages::Lanes a, DriveStages::Lanes b, DriveStages::Lanes c) noexcept
{
    return _mm_fnmadd_ps(a, b, c);
}
inline float fma(float a, float b, float c) noexcept
{
    return std::fma(a, b, c);
}
inline float fms(float a, float b, float c) noexcept
{
    return std::fma(-a, b, c);
}

// BiquadStep's sum, the a1 y1 term last.
template <class T> T colourTick(T b0, T b1, T b2, T a1, T a2, T x0, T x1, T x2, T y1, T y2) noexcept
{
    const T ahead = fms(a2, y2, fma(b2, x2, fma(b1, x1, b0 * x0)));
    return fms(a1, y1, ahead);
}
// The equaliser series' sum: the input term, then the a1 y1 term last.
template <class T> T seriesTick(T b0, T b1, T b2, T a1, T a2, T x0, T x1, T x2, T y1, T y2) noexcept
{
    const T ahead = fma(b0, x0, fms(a2, y2, fma(b2, x2, b1 * x1)));
    return fms(a1, y1, ahead);
}

struct ColourStep : BiquadStep
{
    float tick(float x0) noexcept
    {
        const float y0 = colourTick(b0, b1, b2, a1, a2, x0, x1, x2, y1, y2);
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
        return y0;
    }
};

struct SeriesStep
{
    BiquadStep s;
    float tick(float x0) noexcept
    {
        const float y0 = seriesTick(s.b0, s.b1, s.b2, s.a1, s.a2, x0, s.x1, s.x2, s.y1, s.y2);
        s.x2 = s.x1;
        s.x1 = x0;
        s.y2 = s.y1;
        s.y1 = y0;
        return y0;
    }
};

struct SeriesStepLanes : VexaDistBandSeries::detail::StepLanes
{
    using StepLanes::StepLanes;
    DriveStages::Lanes tick(DriveStages::Lanes x0) noexcept
    {
        return shift(x0, seriesTick(b0, b1, b2, a1, a2, x0, x1, x2, y1, y2));
    }
};

struct SeriesSteps
{
    using Step = SeriesStep;
    using Lanes = SeriesStepLanes;
};

// A block's drive bands in HeldBands' form: a frame waits on one multiply-add per filter, and
// the filters' outputs go back unscaled, so where a block ends moves nothing.
struct HeldBandsStage : PedalStages::avx2::HeldBands::Form
{
    explicit HeldBandsStage(const DriveStages::Bands& s) noexcept
        : Form(PedalStages::avx2::HeldBands::formOf(s))
    {
    }
    void keep(DriveStages::Bands& s) const noexcept
    {
        s.low.y = lowY;
        s.high.y = highY;
    }
};
struct HeldBandTicks : DriveStages::avx2::FusedTicks
{
    using BandsStage = HeldBandsStage;
};

// The clipping stages' fused forms (as VexaDistPlainForms), clippers 0 and 4 in their wide curves.
struct Forms
{
    using Colour = ColourStep;
    using Ticks = DriveStages::avx2::FusedTicks;
    using Series = SeriesSteps;
    static constexpr bool kAdmitAhead = true;
    static constexpr bool kGuards = true;
    // OutputGuard::clean's rule: a sample that is not finite, subnormal or zero becomes +0.
    static float guarded(float v) noexcept
    {
        const std::uint32_t e = std::bit_cast<std::uint32_t>(v) & 0x7f800000u;
        return e != 0u && e != 0x7f800000u ? v : 0.0f;
    }
    static void guard(float* x, unsigned n) noexcept { DriveStages::avx2::guardOutput(x, n); }
    // Clippers 4 and 0's curves (VexaDistClipper::shapePairWith) on both phases of a piece.
    static void tracking(float* first, float* second, unsigned m, const vexa::vec::HeldRational2& c) noexcept
    {
        curves::onBoth(RefinedRational2(c), first, second, m);
    }
    static void quartic(float* first, float* second, unsigned m, const vexa::vec::BiasedQuartic& c) noexcept
    {
        curves::onBoth(HornerQuartic(c), first, second, m);
    }
    // The piece written at pairs.next(m) through the filters and the clipper into out: the
    // filters' symmetric forms where the tables are, clipper 0's curve on the sums before they
    // are stored (the others look at the whole piece first).
    static void oversample(OversampledPairs& pairs, const OversampledShaper::Polyphase& f,
                           VexaDistClipper& clipper, float* out, unsigned m) noexcept
    {
        pairs.shape(m,
                    [&](const float* input, float* first, float* second, unsigned count) noexcept
                    {
                        if (!pairs.symmetric())
                        {
                            vexa::vec::firPair(input, f.upEven, f.upOdd, f.half, first, second, count);
                            clipper.shapePairWith<Forms>(first, second, count);
                            vexa::vec::firSum(second, f.downOdd, first, f.downEven, f.half, out, count);
                            return;
                        }
                        if (clipper.index() == 0)
                        {
                            const HornerQuartic curve(clipper.quarticCurve());
                            DriveStages::avx2::symmetricUp(input, f.upEven, f.upOdd, f.half, first, second,
                                                           count,
                                                           [&](__m256 v) noexcept { return curve.at(v); });
                        }
                        else
                        {
                            DriveStages::avx2::symmetricUp(input, f.upEven, f.upOdd, f.half, first, second,
                                                           count, [](__m256 v) noexcept { return v; });
                            clipper.shapePairWith<Forms>(first, second, count);
                        }
                        DriveStages::avx2::symmetricDown(first, second, f.downOdd, f.half, out, count);
                    });
    }
    // out = gain x DriveStages::Admit of in, eight samples at a time with Admit's selections (a
    // gain of 1 gives Admit's bits): the lane loops then spend nothing on the guard.
    static void admit(const float* in, float* out, unsigned n, float gain) noexcept
    {
        const __m256 k = _mm256_set1_ps(DriveStages::Admit::kLimit);
        const __m256 g = _mm256_set1_ps(gain);
        const auto held = [&](__m256 x) noexcept
        {
            const __m256 clamped = _mm256_max_ps(-k, _mm256_min_ps(k, x));
            return _mm256_mul_ps(g, _mm256_and_ps(_mm256_cmp_ps(x, x, _CMP_EQ_OQ), clamped));
        };
        unsigned i = 0;
        for (; i + 8 <= n; i += 8)
            _mm256_storeu_ps(out + i, held(_mm256_loadu_ps(in + i)));
        const DriveStages::Admit guard;
        for (; i < n; ++i)
            out[i] = gain * guard.tick(in[i]);
    }
};
} // namespace avx2

namespace DriveStages
{
template <> struct TwinLanes<::avx2::HeldBandsStage> : TwinLanes<PedalStages::avx2::HeldBands::Form>
{
    using TwinLanes<PedalStages::avx2::HeldBands::Form>::TwinLanes;
};
template <> struct TwinLanes<::avx2::ColourStep> : DirectFormLanes<::avx2::ColourStep>
{
    using DirectFormLanes::DirectFormLanes;
    Lanes tick(Lanes x0) noexcept
    {
        return shift(x0, ::avx2::colourTick(b0, b1, b2, a1, a2, x0, x1, x2, y1, y2));
    }
};
} // namespace DriveStages
