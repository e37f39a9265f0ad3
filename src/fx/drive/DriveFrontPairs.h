#pragma once

#include "fx/drive/DriveStages.h"
#include "fx/drive/DriveTwin.h"
#include "fx/drive/DriveTwinFused.h"

#include <immintrin.h>

#include <tuple>
#include <type_traits>

// For units built for AVX2 with FMA (*Avx2.cpp) only. The stages before a TS9 curve (input
// guard, drive gain, high-pass) of one or two channels, the high-pass two frames per step: its
// recursion waits on one multiply-add per two frames where FusedTicks waits on one per frame.
// A channel gets the same bits with a twin or alone (then the second lanes repeat it).
namespace DriveStages::avx2
{
// One channel's stages and the state of its high-pass's pairs of frames.
struct FrontChannel
{
    const Scale& drive;
    HighPass& highPass;
    HighPassPairs& pairs;
};

namespace detail
{
inline __m128 pairOf(float a, float b) noexcept
{
    return _mm_setr_ps(a, b, a, b);
}

// The input guard, drive gain and high-pass of both channels two frames per step, in lanes
// [A even, B even, A odd, B odd]: y[e] = c y[e - 1] + u[e], y[e + 1] = c^2 y[e - 1] +
// (c u[e] + u[e + 1]) for the input terms u = c (v - v1), so that the recursion waits on one
// multiply-add per two frames. Frames pair up by their position in the stream (even, odd), so
// that a frame's arithmetic does not depend on where the blocks begin.
struct FrontPairs
{
    __m128 c1, c2, cPair, gain;
    __m128 odd;   // y of the last odd frame
    __m128 uLast; // the last input term
    __m128 v1;    // the last guarded, scaled input in lanes 2 and 3
    __m128 yLast;
    bool open; // the last frame was even

    FrontPairs(const FrontChannel& a, const FrontChannel& b) noexcept
        : c1(pairOf(a.highPass.c, b.highPass.c)), c2(_mm_mul_ps(c1, c1)), cPair(_mm_blend_ps(c1, c2, 0b1100)),
          gain(pairOf(a.drive.gain, b.drive.gain)), odd(pairOf(a.pairs.yOdd, b.pairs.yOdd)),
          uLast(pairOf(a.pairs.uLast, b.pairs.uLast)), v1(pairOf(a.highPass.x1, b.highPass.x1)),
          yLast(pairOf(a.highPass.y, b.highPass.y)), open(a.pairs.open)
    {
    }

    __m128 admitted(__m128 x) const noexcept
    {
        const TwinLanes<Admit> guard(Admit{}, Admit{});
        return _mm_mul_ps(gain, guard.tick(x));
    }
    // One frame [A B A B], alone in its pair: the first (closing) or the last (opening).
    __m128 single(__m128 x, bool closes) noexcept
    {
        const __m128 v = admitted(x);
        const __m128 u = _mm_mul_ps(c1, _mm_sub_ps(v, _mm_movehl_ps(v1, v1)));
        const __m128 y =
            closes ? _mm_fmadd_ps(c2, odd, _mm_fmadd_ps(c1, uLast, u)) : _mm_fmadd_ps(c1, odd, u);
        if (closes)
            odd = y;
        uLast = u;
        v1 = v;
        yLast = y;
        return y;
    }
    // Frames e, e + 1 [A e, B e, A e + 1, B e + 1].
    __m128 pair(__m128 x) noexcept
    {
        const __m128 v = admitted(x);
        const __m128 u = _mm_mul_ps(c1, _mm_sub_ps(v, _mm_shuffle_ps(v1, v, _MM_SHUFFLE(1, 0, 3, 2))));
        const __m128 joined = _mm_fmadd_ps(c1, _mm_movelh_ps(u, u), u);
        const __m128 y = _mm_fmadd_ps(cPair, odd, _mm_blend_ps(u, joined, 0b1100));
        // y's odd lanes again, in every lane, by the same multiply-add: the recursion waits on
        // no shuffle.
        odd = _mm_fmadd_ps(c2, odd, _mm_movehl_ps(joined, joined));
        uLast = _mm_movehl_ps(u, u);
        v1 = v;
        yLast = odd;
        return y;
    }

    template <bool kTwin>
    void run(const float* inA, const float* inB, float* outA, float* outB, unsigned n) noexcept
    {
        const auto frame = [&](unsigned t) noexcept { return pairOf(inA[t], inB[t]); };
        const auto put = [&](unsigned t, __m128 y) noexcept
        {
            _mm_store_ss(outA + t, y);
            if constexpr (kTwin)
                _mm_store_ss(outB + t, _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
        };
        unsigned t = 0;
        if (open && n > 0)
            put(t++, single(frame(0), true));
        // Two pairs a step: one load and one store of four frames per channel.
        for (; t + 4 <= n; t += 4)
        {
            const __m128 a = _mm_loadu_ps(inA + t), b = _mm_loadu_ps(inB + t);
            const __m128 early = pair(_mm_unpacklo_ps(a, b)), late = pair(_mm_unpackhi_ps(a, b));
            _mm_storeu_ps(outA + t, _mm_shuffle_ps(early, late, _MM_SHUFFLE(2, 0, 2, 0)));
            if constexpr (kTwin)
                _mm_storeu_ps(outB + t, _mm_shuffle_ps(early, late, _MM_SHUFFLE(3, 1, 3, 1)));
        }
        for (; t + 2 <= n; t += 2)
        {
            const __m128 x =
                _mm_unpacklo_ps(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(inA + t))),
                                _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(inB + t))));
            const __m128 y = pair(x);
            // [A e, A e + 1, B e, B e + 1]
            const __m128 split = _mm_shuffle_ps(y, y, _MM_SHUFFLE(3, 1, 2, 0));
            _mm_storel_pi(reinterpret_cast<__m64*>(outA + t), split);
            if constexpr (kTwin)
                _mm_storeh_pi(reinterpret_cast<__m64*>(outB + t), split);
        }
        if (t < n)
            put(t, single(frame(t), false));
        if (n > 0)
            open = open != (n % 2 == 1);
    }

    void keep(const FrontChannel& ch, int k) const noexcept
    {
        ch.pairs.yOdd = odd[k];
        ch.pairs.uLast = uLast[k];
        ch.pairs.open = open;
        ch.highPass.x1 = v1[k + 2];
        ch.highPass.y = yLast[k];
    }
};
} // namespace detail

// Channel a alone from in to out; out may equal in.
inline void frontPairs(const FrontChannel& a, const float* in, float* out, unsigned n) noexcept
{
    detail::FrontPairs front(a, a);
    front.run<false>(in, in, out, nullptr, n);
    front.keep(a, 0);
}

// Channel a from inA to outA and channel b from inB to outB; out may equal in for each. Channels
// whose pairs of frames are not in step (one ran blocks the other did not) run one after the
// other.
inline void frontPairs(const FrontChannel& a, const float* inA, float* outA, const FrontChannel& b,
                       const float* inB, float* outB, unsigned n) noexcept
{
    if (a.pairs.open != b.pairs.open)
    {
        frontPairs(a, inA, outA, n);
        frontPairs(b, inB, outB, n);
        return;
    }
    detail::FrontPairs front(a, b);
    front.run<true>(inA, inB, outA, outB, n);
    front.keep(a, 0);
    front.keep(b, 1);
}

// The same stages where the drive gain is a glide (a tapered drive knob).
struct GlideFrontChannel
{
    Glide& drive;
    HighPass& highPass;
    HighPassPairs& pairs;
};

namespace detail
{
// Both channels' glides stepped frame by frame in the lanes [A B A B], with FusedTicks::glide's
// operations, while either moves (a channel alone: kTwin false, b is a).
template <bool kTwin>
void glidingFront(const GlideFrontChannel& a, const float* inA, float* outA, const GlideFrontChannel& b,
                  const float* inB, float* outB, unsigned n) noexcept
{
    const Scale stepped{};
    FrontPairs front(FrontChannel{stepped, a.highPass, a.pairs}, FrontChannel{stepped, b.highPass, b.pairs});
    const __m128 rate = _mm_set1_ps(0.998f), step = pairOf(a.drive.step, b.drive.step);
    __m128 gain = pairOf(a.drive.gain, b.drive.gain);
    const auto next = [&]() noexcept
    {
        gain = _mm_fmadd_ps(gain, rate, step);
        return gain;
    };
    const auto single = [&](unsigned t, bool closes) noexcept
    {
        front.gain = next();
        const __m128 y = front.single(pairOf(inA[t], inB[t]), closes);
        _mm_store_ss(outA + t, y);
        if constexpr (kTwin)
            _mm_store_ss(outB + t, _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
    };
    unsigned t = 0;
    if (front.open && n > 0)
        single(t++, true);
    for (; t + 2 <= n; t += 2)
    {
        const __m128 even = next();
        front.gain = _mm_movelh_ps(even, next());
        const __m128 y = front.pair(_mm_setr_ps(inA[t], inB[t], inA[t + 1], inB[t + 1]));
        outA[t] = y[0];
        outA[t + 1] = y[2];
        if constexpr (kTwin)
        {
            outB[t] = y[1];
            outB[t + 1] = y[3];
        }
    }
    if (t < n)
        single(t, false);
    if (n > 0)
        front.open = front.open != (n % 2 == 1);
    front.keep(FrontChannel{stepped, a.highPass, a.pairs}, 0);
    a.drive.gain = gain[0];
    if constexpr (kTwin)
    {
        front.keep(FrontChannel{stepped, b.highPass, b.pairs}, 1);
        b.drive.gain = gain[1];
    }
}
} // namespace detail

// As frontPairs, the glide held as a fixed gain once it holds (glideHolds), so the same bits
// however the blocks are cut.
inline void frontPairs(const GlideFrontChannel& a, const float* in, float* out, unsigned n) noexcept
{
    if (!glideHolds(a.drive))
        return detail::glidingFront<false>(a, in, out, a, in, nullptr, n);
    const Scale held{a.drive.gain};
    frontPairs(FrontChannel{held, a.highPass, a.pairs}, in, out, n);
}

inline void frontPairs(const GlideFrontChannel& a, const float* inA, float* outA, const GlideFrontChannel& b,
                       const float* inB, float* outB, unsigned n) noexcept
{
    if (glideHolds(a.drive) && glideHolds(b.drive))
    {
        const Scale heldA{a.drive.gain}, heldB{b.drive.gain};
        return frontPairs(FrontChannel{heldA, a.highPass, a.pairs}, inA, outA,
                          FrontChannel{heldB, b.highPass, b.pairs}, inB, outB, n);
    }
    // Pairs not in step run one channel after the other, as there.
    if (a.pairs.open == b.pairs.open)
        return detail::glidingFront<true>(a, inA, outA, b, inB, outB, n);
    frontPairs(a, inA, outA, n);
    frontPairs(b, inB, outB, n);
}

// VoicedDrive's form (Form::Front) for a pedal's stages before its shaper where they are the
// input guard, a gliding drive gain and the high-pass; the pedal keeps the pairs' state.
struct GlideFronts
{
    template <class... S>
    static constexpr bool kFits = std::is_same_v<std::tuple<S...>, std::tuple<Admit, Glide, HighPass>>;
    using Stages = std::tuple<Admit&, Glide&, HighPass&>;

    static void run(const float* in, float* out, unsigned n, Stages s, HighPassPairs& pairs) noexcept
    {
        frontPairs(GlideFrontChannel{std::get<1>(s), std::get<2>(s), pairs}, in, out, n);
    }
    static void runTwin(const float* inA, float* outA, Stages a, HighPassPairs& pairsA, const float* inB,
                        float* outB, Stages b, HighPassPairs& pairsB, unsigned n) noexcept
    {
        frontPairs(GlideFrontChannel{std::get<1>(a), std::get<2>(a), pairsA}, inA, outA,
                   GlideFrontChannel{std::get<1>(b), std::get<2>(b), pairsB}, inB, outB, n);
    }
};
} // namespace DriveStages::avx2
