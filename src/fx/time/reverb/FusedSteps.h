#pragma once

// Filter steps with fused multiply-adds for the reverbs' units built for AVX2 with FMA (include
// only there). Each recursion is written so that its feedback term is the one fused: the
// feed-forward terms and the older feedback term are summed off the path from frame to frame.
#include "dsp/BlockChunks.h"
#include "fx/time/reverb/EarlyTapLine.h"
#include "fx/time/reverb/StereoSteps.h"

#include <cfloat>
#include <immintrin.h>

namespace avx2
{
// BiquadStep: y1 is taken off the rest by the last multiply-add, x0 added by the one before,
// so that a filter in series waits two multiply-adds on the one before it.
struct Biquad : StereoSteps::BiquadPair
{
    using BiquadPair::BiquadPair;
    Biquad(const StereoSteps::BiquadPair& p) noexcept : BiquadPair(p) {}
    __m128 tick(__m128 x0) noexcept
    {
        const __m128 older = _mm_fnmadd_ps(a2, y2, _mm_fmadd_ps(b2, x2, _mm_mul_ps(b1, x1)));
        const __m128 y0 = _mm_fnmadd_ps(a1, y1, _mm_fmadd_ps(b0, x0, older));
        return push(x0, y0);
    }
};

// BiquadStep with both feedback terms taken off last, each by a multiply-add of its own: a lone
// recursion waits one multiply-add a frame, while its input waits three.
struct ShortBiquad : StereoSteps::BiquadPair
{
    ShortBiquad(const StereoSteps::BiquadPair& p) noexcept : BiquadPair(p) {}
    __m128 tick(__m128 x0) noexcept
    {
        const __m128 fed = _mm_fmadd_ps(b0, x0, _mm_fmadd_ps(b1, x1, _mm_mul_ps(b2, x2)));
        const __m128 y0 = _mm_fnmadd_ps(a1, y1, _mm_fnmadd_ps(a2, y2, fed));
        return push(x0, y0);
    }
};

// Two stereo filters in series (BiquadStep, lanes 0 and 1) run as one: the second takes its frames
// Lag frames after the first, in the upper lanes of the first's vector, so that one step a frame
// serves both. The path from the first's output through between to the second's input must take
// no longer than Lag frames' steps, or it, not the step, sets the pace. The first frames' first filter and
// the last frames' second run alone, in the same lane steps, so that where a block starts leaves its bits.
// in(j) gives the first's input of frame j, between(y, j) the second's from the first's output y of frame j,
// and out(y, j) takes the second's output of frame j; in and between of frame j are called before out of
// frame j - kLag, frames in order. n is at most BlockChunks::kFrames.
template <int Lag, class In, class Between, class Out>
inline void laggedPair(BiquadStep (&first)[2], BiquadStep (&second)[2], int n, In in, Between between,
                       Out out) noexcept
{
    using StereoSteps::BiquadPair;
    const int lag = n < Lag ? n : Lag;
    alignas(16) float waiting[2 * BlockChunks::kFrames]; // frame j's input of the second at 2j
    const auto hold = [&](__m128 y, int j) noexcept
    { _mm_storel_pi(reinterpret_cast<__m64*>(waiting + 2 * j), between(y, j)); };
    const auto held = [&](__m128 below, int j) noexcept
    { return _mm_loadh_pi(below, reinterpret_cast<const __m64*>(waiting + 2 * j)); };
    ShortBiquad alone(BiquadPair(first[0], first[1]));
    for (int j = 0; j < lag; ++j)
        hold(alone.tick(in(j)), j);
    alone.keep(first[0], first[1]);
    ShortBiquad both(BiquadPair(first[0], first[1], second[0], second[1]));
    for (int j = lag; j < n; ++j)
    {
        const __m128 y = both.tick(held(in(j), j - lag));
        hold(y, j);
        out(_mm_movehl_ps(_mm_setzero_ps(), y), j - lag);
    }
    both.keep(first[0], first[1]);
    both.keepUpper(second[0], second[1]);
    ShortBiquad last(BiquadPair(second[0], second[1]));
    for (int j = n - lag; j < n; ++j)
        out(last.tick(_mm_movehl_ps(_mm_setzero_ps(), held(_mm_setzero_ps(), j))), j);
    last.keep(second[0], second[1]);
}

// BiquadTdfStep (double state) with the feedback fused. s1 stays the state from frame to
// frame (a shorter path through q = s1 + a1 y would make a block's end round differently from
// its middle, and the output depend on where blocks start).
struct Transposed : StereoSteps::TransposedPair
{
    using TransposedPair::TransposedPair;
    __m128 tick(__m128 x) noexcept
    {
        const __m128d y = _mm_add_pd(_mm_cvtps_pd(_mm_mul_ps(b0, x)), s1);
        s1 = _mm_fnmadd_pd(y, a1, _mm_add_pd(_mm_cvtps_pd(_mm_mul_ps(b1, x)), s2));
        s2 = _mm_fnmadd_pd(y, a2, _mm_cvtps_pd(_mm_mul_ps(b2, x)));
        return _mm_cvtpd_ps(y);
    }
};

// BiquadTdfStep of two channels in double from the input on, the output's term taken into
// the states' recursions (c1 = b1 - a1 b0, c2 = b2 - a2 b0): from frame to frame each state waits
// on the states alone, not on the output as well. The states keep their meaning, so a block
// may start anywhere.
struct WideTransposed
{
    __m128d b0, c1, c2, a1, a2, s1, s2;

    WideTransposed(const BiquadTdfStep& l, const BiquadTdfStep& r) noexcept
        : b0(pair(l.b0, r.b0)), a1(pair(l.a1, r.a1)), a2(pair(l.a2, r.a2)), s1(_mm_setr_pd(l.s1, r.s1)),
          s2(_mm_setr_pd(l.s2, r.s2))
    {
        c1 = _mm_fnmadd_pd(a1, b0, pair(l.b1, r.b1));
        c2 = _mm_fnmadd_pd(a2, b0, pair(l.b2, r.b2));
    }
    static __m128d pair(float l, float r) noexcept
    {
        return _mm_setr_pd(static_cast<double>(l), static_cast<double>(r));
    }
    void keep(BiquadTdfStep& l, BiquadTdfStep& r) const noexcept { StereoSteps::keepStates(s1, s2, l, r); }
    // x: the left and the right sample in lanes 0 and 1.
    __m128 tick(__m128d x) noexcept { return _mm_cvtpd_ps(tickWide(x)); }
    // tick with the output left in double, for a filter in series.
    __m128d tickWide(__m128d x) noexcept
    {
        const __m128d y = _mm_fmadd_pd(b0, x, s1);
        const __m128d next = _mm_fnmadd_pd(a1, s1, _mm_add_pd(_mm_mul_pd(c1, x), s2));
        s2 = _mm_fnmadd_pd(a2, s1, _mm_mul_pd(c2, x));
        s1 = next;
        return y;
    }
};

// The stereo loops' frames four at a time: two channels' samples of frames i .. i + 3 taken in
// two vectors as left-right pairs (frame i in lanes 0 and 1 of low, i + 2 of high), and the
// pairs back. Lanes written one at a time and read as a vector would wait for the stores.
struct FourFrames
{
    __m128 low, high;

    FourFrames(const float* left, const float* right) noexcept
    {
        const __m128 l = _mm_loadu_ps(left), r = _mm_loadu_ps(right);
        low = _mm_unpacklo_ps(l, r);
        high = _mm_unpackhi_ps(l, r);
    }
    // Frames i, i + 1 and i + 2, i + 3 as pairs in lanes 0 .. 3 of first and second.
    static void store(__m128 first, __m128 second, float* left, float* right) noexcept
    {
        _mm_storeu_ps(left, _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(right, _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
    }
};

// ShortBiquad over frames four at a time (a FourFrames), giving frames i, i + 1 and i + 2, i + 3
// as pairs in first and second: the feed-forward sums of two frames in one vector, the recursion
// frame by frame; each lane's steps those of ShortBiquad::tick. older holds the inputs of frames
// i - 2 and i - 1.
struct FourFrameBiquad
{
    ShortBiquad& p;
    const __m128 b0 = _mm_movelh_ps(p.b0, p.b0), b1 = _mm_movelh_ps(p.b1, p.b1),
                 b2 = _mm_movelh_ps(p.b2, p.b2);
    __m128 older = _mm_movelh_ps(p.x2, p.x1);

    __m128 recur(__m128 fed) noexcept
    {
        const __m128 y0 = _mm_fnmadd_ps(p.a1, p.y1, _mm_fnmadd_ps(p.a2, p.y2, fed));
        p.y2 = p.y1;
        p.y1 = y0;
        return y0;
    }
    void run(const FourFrames& x, __m128& first, __m128& second) noexcept
    {
        const __m128 before = _mm_shuffle_ps(older, x.low, _MM_SHUFFLE(1, 0, 3, 2));
        const __m128 middle = _mm_shuffle_ps(x.low, x.high, _MM_SHUFFLE(1, 0, 3, 2));
        const __m128 fedLow = _mm_fmadd_ps(b0, x.low, _mm_fmadd_ps(b1, before, _mm_mul_ps(b2, older)));
        const __m128 fedHigh = _mm_fmadd_ps(b0, x.high, _mm_fmadd_ps(b1, middle, _mm_mul_ps(b2, x.low)));
        const __m128 y0 = recur(fedLow);
        const __m128 y1 = recur(_mm_movehl_ps(fedLow, fedLow));
        const __m128 y2 = recur(fedHigh);
        const __m128 y3 = recur(_mm_movehl_ps(fedHigh, fedHigh));
        first = _mm_movelh_ps(y0, y1);
        second = _mm_movelh_ps(y2, y3);
        older = x.high;
    }
    // The inputs taken back into the filter's histories, for its own steps.
    void keep() noexcept
    {
        const __m128 zero = _mm_setzero_ps();
        p.x2 = _mm_movelh_ps(older, zero);
        p.x1 = _mm_movehl_ps(zero, older);
    }
};

// The six-tap lines' tapped sums from frame i on, the taps in order from 0, unfused: four frames,
// or with load = _mm_load_ss one (build the caller without contraction).
template <class Load> __m128 tapSums(const float* const* at, int i, Load load) noexcept
{
    __m128 e = _mm_setzero_ps();
#pragma GCC unroll 8
    for (int k = 0; k < EarlyTapLine::kNumTaps; ++k)
        e = _mm_add_ps(e, _mm_mul_ps(load(at[k] + i), _mm_set1_ps(EarlyTapLine::kGains[k])));
    return e;
}

// ReverbLine::flushed in each lane: below FLT_MIN in magnitude, 0 (a NaN stays).
inline __m128 flushed(__m128 v) noexcept
{
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
    return _mm_andnot_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(FLT_MIN)), v);
}

// One run of a stereo filter feeding six-tap lines, in one pass, frames four at a time and the
// rest one by one: out = scale(the filter over in), then line(i, left, right, load, store) with
// the scaled outputs of frames i .. i + 3 (or i alone), load and store those frames' lanes. The
// lines' taps are at least four frames long, so that no group of four reads what it writes; in
// and out start at the run's first frame.
template <class Scale, class Line>
void filteredLineRun(ShortBiquad& filter, const float* const (&in)[2], float* const (&out)[2], int frames,
                     Scale scale, Line line) noexcept
{
    const auto loadFour = [](const float* p) noexcept { return _mm_loadu_ps(p); };
    const auto storeFour = [](float* p, __m128 v) noexcept { _mm_storeu_ps(p, v); };
    const auto loadOne = [](const float* p) noexcept { return _mm_load_ss(p); };
    const auto storeOne = [](float* p, __m128 v) noexcept { _mm_store_ss(p, v); };
    FourFrameBiquad fours{filter};
    int i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        __m128 first, second;
        fours.run(FourFrames(in[0] + i, in[1] + i), first, second);
        first = scale(first);
        second = scale(second);
        const __m128 left = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 right = _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
        _mm_storeu_ps(out[0] + i, left);
        _mm_storeu_ps(out[1] + i, right);
        line(i, left, right, loadFour, storeFour);
    }
    if (i > 0)
        fours.keep();
    const __m128 zero = _mm_setzero_ps();
    for (; i < frames; ++i)
    {
        const __m128 y = scale(filter.tick(StereoSteps::lanes(in[0][i], in[1][i])));
        const __m128 left = _mm_move_ss(zero, y), right = _mm_move_ss(zero, _mm_movehdup_ps(y));
        _mm_store_ss(out[0] + i, left);
        _mm_store_ss(out[1] + i, right);
        line(i, left, right, loadOne, storeOne);
    }
}

// A six-tap line's new samples: e x feedback + x (double, stored as float, subnormal values
// flushed).
inline __m128 lineInput(__m128 e, __m256d x, double feedback) noexcept
{
    return flushed(
        _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(e), _mm256_set1_pd(feedback)), x)));
}

// step (a pair of double lanes in and out) over n frames of left and right into outLeft and
// outRight; in place allowed.
template <typename Step>
void widePairFrames(const float* left, const float* right, float* outLeft, float* outRight, int n,
                    Step step) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const FourFrames f(left + i, right + i);
        const __m128d y0 = step(_mm_cvtps_pd(f.low)), y1 = step(_mm_cvtps_pd(_mm_movehl_ps(f.low, f.low)));
        const __m128d y2 = step(_mm_cvtps_pd(f.high)), y3 = step(_mm_cvtps_pd(_mm_movehl_ps(f.high, f.high)));
        FourFrames::store(_mm256_cvtpd_ps(_mm256_set_m128d(y1, y0)),
                          _mm256_cvtpd_ps(_mm256_set_m128d(y3, y2)), outLeft + i, outRight + i);
    }
    for (; i < n; ++i)
    {
        const __m128 y = _mm_cvtpd_ps(step(_mm_cvtps_pd(StereoSteps::lanes(left[i], right[i]))));
        outLeft[i] = StereoSteps::left(y);
        outRight[i] = StereoSteps::right(y);
    }
}
} // namespace avx2
