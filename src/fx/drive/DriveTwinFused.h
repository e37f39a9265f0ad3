#pragma once

#include "fx/drive/DriveTwin.h"

#include <immintrin.h>

#include <bit>
#include <cstdint>

// For units built for AVX2 with FMA (*Avx2.cpp) only. The stages' recursions with the feedback
// term fused: one multiply-add per sample on the path from one output to the next, where the
// plain forms wait on a multiply and then an add. Within rounding of PlainTicks; a stage's lane
// form and its scalar form fuse the same operations, so a channel gets the same bits either way.
namespace DriveStages::avx2
{
inline Lanes fused(Lanes a, Lanes b, Lanes c) noexcept
{
    return _mm_fmadd_ps(a, b, c);
}
inline float fused(float a, float b, float c) noexcept
{
    return __builtin_fmaf(a, b, c);
}
inline Lanes fusedNegated(Lanes a, Lanes b, Lanes c) noexcept
{
    return _mm_fnmadd_ps(a, b, c);
}
inline float fusedNegated(float a, float b, float c) noexcept
{
    return __builtin_fmaf(-a, b, c);
}

struct FusedTicks
{
    // c (x - x1 + y) as c y + c (x - x1).
    template <class V, class S> static V highPass(S& s, V x) noexcept
    {
        s.y = fused(s.c, s.y, s.c * (x - s.x1));
        s.x1 = x;
        return s.y;
    }
    template <class V, class S> static V dcBlock(S& s, V x) noexcept
    {
        s.y = fused(s.R, s.y, x - s.x1);
        s.x1 = x;
        return s.y;
    }
    template <class V, class S> static V lowPass(S& s, V x) noexcept
    {
        s.y = fusedNegated(s.a1, s.y, s.b0 * x);
        return s.y;
    }
    template <class V, class S> static V glide(S& s, V x) noexcept
    {
        s.gain = fused(s.gain, splat<V>(0.998f), s.step);
        return s.gain * x;
    }
    template <class V, class S> static V bands(S& s, V x) noexcept
    {
        const V l = lowPass(s.low, x);
        const V h = lowPass(s.high, x);
        return fused(x - h, s.gain[2], fused(h - l, s.gain[1], l * s.gain[0]));
    }

    static float tick(HighPass& s, float x) noexcept { return highPass(s, x); }
    static Lanes tick(TwinLanes<HighPass>& s, Lanes x) noexcept { return highPass(s, x); }
    static float tick(DcBlock& s, float x) noexcept { return dcBlock(s, x); }
    static Lanes tick(TwinLanes<DcBlock>& s, Lanes x) noexcept { return dcBlock(s, x); }
    static float tick(LowPass& s, float x) noexcept { return lowPass(s, x); }
    static Lanes tick(TwinLanes<LowPass>& s, Lanes x) noexcept { return lowPass(s, x); }
    static float tick(Glide& s, float x) noexcept { return glide(s, x); }
    static Lanes tick(TwinLanes<Glide>& s, Lanes x) noexcept { return glide(s, x); }
    static float tick(Bands& s, float x) noexcept { return bands(s, x); }
    static Lanes tick(TwinLanes<Bands>& s, Lanes x) noexcept { return bands(s, x); }
    template <class Stage, class V> static V tick(Stage& stage, V v) noexcept { return stage.tick(v); }
};

// Whether a glide's next fused step keeps its gain to the bit: then it does so in every later
// frame while its target holds, and the glide is a fixed gain.
inline bool glideHolds(const Glide& g) noexcept
{
    const float next = fused(g.gain, 0.998f, g.step);
    return std::bit_cast<std::uint32_t>(next) == std::bit_cast<std::uint32_t>(g.gain);
}

struct ScaledBands;

// FusedTicks with DriveStages::withBands giving a block's Bands stage as ScaledBands.
struct ScaledBandTicks : FusedTicks
{
    using BandsStage = ScaledBands;
};

// One block's Bands with its low-passes run over their b0 (z = x - a1 z) and the b0s taken into
// the sum's gains: a frame waits on one multiply-add per filter and on no multiply before them.
// keep() hands the state back. Within rounding of the Bands sum. The tone tables' cut-offs
// are above 0 Hz, so no b0 is 0.
struct ScaledBands
{
    float a1Low, a1High, zLow, zHigh;
    float gLow, gHigh, g2; // (g0 - g1) b0 of the lower filter, (g1 - g2) b0 of the upper, g2

    explicit ScaledBands(const Bands& s) noexcept
        : a1Low(s.low.a1), a1High(s.high.a1), zLow(s.low.y / s.low.b0), zHigh(s.high.y / s.high.b0),
          gLow((s.gain[0] - s.gain[1]) * s.low.b0), gHigh((s.gain[1] - s.gain[2]) * s.high.b0), g2(s.gain[2])
    {
    }
    void keep(Bands& s) const noexcept
    {
        s.low.y = s.low.b0 * zLow;
        s.high.y = s.high.b0 * zHigh;
    }
    template <class V> static V sum(V low, V high, V x, V gLow, V gHigh, V g2) noexcept
    {
        return fused(low, gLow, fused(high, gHigh, x * g2));
    }
    float tick(float x) noexcept
    {
        zLow = fusedNegated(a1Low, zLow, x);
        zHigh = fusedNegated(a1High, zHigh, x);
        return sum(zLow, zHigh, x, gLow, gHigh, g2);
    }
};
} // namespace DriveStages::avx2

namespace DriveStages
{
template <> struct TwinLanes<avx2::ScaledBands>
{
    static constexpr bool kDefined = true;
    Lanes a1Low, a1High, zLow, zHigh, gLow, gHigh, g2;
    TwinLanes(const avx2::ScaledBands& a, const avx2::ScaledBands& b) noexcept
        : a1Low(lanes(a.a1Low, b.a1Low)), a1High(lanes(a.a1High, b.a1High)), zLow(lanes(a.zLow, b.zLow)),
          zHigh(lanes(a.zHigh, b.zHigh)), gLow(lanes(a.gLow, b.gLow)), gHigh(lanes(a.gHigh, b.gHigh)),
          g2(lanes(a.g2, b.g2))
    {
    }
    Lanes tick(Lanes x) noexcept
    {
        zLow = avx2::fusedNegated(a1Low, zLow, x);
        zHigh = avx2::fusedNegated(a1High, zHigh, x);
        return avx2::ScaledBands::sum(zLow, zHigh, x, gLow, gHigh, g2);
    }
    void keep(avx2::ScaledBands& a, avx2::ScaledBands& b) const noexcept
    {
        a.zLow = zLow[0];
        b.zLow = zLow[1];
        a.zHigh = zHigh[0];
        b.zHigh = zHigh[1];
    }
};
} // namespace DriveStages
