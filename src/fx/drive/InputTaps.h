#pragma once

#include "fx/drive/DriveStages.h"

#include <xmmintrin.h>

// Fused stages that keep a chain's input of a piece and mix it back in later, one sample per
// tick, with their lane forms: the two channels' buffers are read and written lane by lane, and
// the arithmetic is the scalar stage's, so each lane has its bits.
namespace DriveStages
{
// Stores the sample that passes.
struct KeepInput
{
    float* at;
    float tick(float x) noexcept
    {
        *at++ = x;
        return x;
    }
};

// Adds the kept sample.
struct AddInput
{
    const float* at;
    float tick(float x) noexcept { return x + *at++; }
};

// wet x processed + dry x kept.
struct BlendInput
{
    const float* at;
    float wet, dry;
    float tick(float x) noexcept { return wet * x + dry * *at++; }
};

// (dry x kept + wet x processed) x level.
struct MixInput
{
    const float* at;
    float dry, wet, level;
    float tick(float x) noexcept { return (dry * *at++ + wet * x) * level; }
};

namespace detail
{
// The next kept sample of each channel in lanes 0 and 1.
inline Lanes keptPair(const float*& a, const float*& b) noexcept
{
    const Lanes v = _mm_unpacklo_ps(_mm_load_ss(a), _mm_load_ss(b));
    ++a;
    ++b;
    return v;
}

// The two kept-input read positions of a tap's lane form.
template <class S> struct TapReads
{
    const float* a;
    const float* b;
    void keep(S& sa, S& sb) const noexcept
    {
        sa.at = a;
        sb.at = b;
    }
};
} // namespace detail

template <> struct TwinLanes<KeepInput>
{
    static constexpr bool kDefined = true;
    float* a;
    float* b;
    TwinLanes(const KeepInput& sa, const KeepInput& sb) noexcept : a(sa.at), b(sb.at) {}
    Lanes tick(Lanes x) noexcept
    {
        _mm_store_ss(a++, x);
        _mm_store_ss(b++, _mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 1, 1, 1)));
        return x;
    }
    void fourFrames(Lanes& x, Lanes& y) noexcept
    {
        storeLanes(a, x);
        storeLanes(b, y);
        a += 4;
        b += 4;
    }
    void keep(KeepInput& sa, KeepInput& sb) const noexcept
    {
        sa.at = a;
        sb.at = b;
    }
};

template <> struct TwinLanes<AddInput> : detail::TapReads<AddInput>
{
    static constexpr bool kDefined = true;
    TwinLanes(const AddInput& sa, const AddInput& sb) noexcept : TapReads{sa.at, sb.at} {}
    Lanes tick(Lanes x) noexcept { return x + detail::keptPair(a, b); }
};

template <> struct TwinLanes<BlendInput> : detail::TapReads<BlendInput>
{
    static constexpr bool kDefined = true;
    Lanes wet, dry;
    TwinLanes(const BlendInput& sa, const BlendInput& sb) noexcept
        : TapReads{sa.at, sb.at}, wet(lanes(sa.wet, sb.wet)), dry(lanes(sa.dry, sb.dry))
    {
    }
    Lanes tick(Lanes x) noexcept { return wet * x + dry * detail::keptPair(a, b); }
};

template <> struct TwinLanes<MixInput> : detail::TapReads<MixInput>
{
    static constexpr bool kDefined = true;
    Lanes dry, wet, level;
    TwinLanes(const MixInput& sa, const MixInput& sb) noexcept
        : TapReads{sa.at, sb.at}, dry(lanes(sa.dry, sb.dry)), wet(lanes(sa.wet, sb.wet)),
          level(lanes(sa.level, sb.level))
    {
    }
    Lanes tick(Lanes x) noexcept { return (dry * detail::keptPair(a, b) + wet * x) * level; }
};
} // namespace DriveStages
