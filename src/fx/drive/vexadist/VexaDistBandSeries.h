#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/drive/DriveStages.h"

#include <type_traits>

// The equaliser stages' block: up to kMaxBands biquads (the block path's direct form I) in
// series, fused into one pass, each output sample made by mix(i, x, y) from the sample index,
// the input sample and the filtered one. The input sample is read before the output is written,
// so in place gives what a separate output gives, and the caller's input is never changed.
//
// A flat band (its numerator equal to its denominator) whose history has settled on its input
// is passed over: its output is its input. Its history still follows the signal at its place in
// the series, so it takes up where a running band would when its gain moves again.
namespace VexaDistBandSeries
{
constexpr int kMaxBands = 8;

// The recursions a series runs: Steps::Step for one band, Steps::Lanes for band k of two series.
struct PlainSteps;

// mix(i, x, y) for i in 0 .. n-1.
template <class Steps = PlainSteps, class Mix>
void run(FiltBiQuad* const* bands, int count, const float* in, float* out, unsigned n,
         const Mix& mix) noexcept;

// run() of two series, each with its own bands, buffers and mix; in the lanes of one vector
// when as many bands, and some, run in both. Neither output may alias the other series' buffers.
template <class Steps = PlainSteps, class MixA, class MixB>
void runTwin(FiltBiQuad* const* bandsA, int countA, const float* inA, float* outA, const MixA& mixA,
             FiltBiQuad* const* bandsB, int countB, const float* inB, float* outB, const MixB& mixB,
             unsigned n) noexcept;

// ((1 - wet) x + wet y) gain, in float.
struct WetDry
{
    float wet;
    float gain;
    float operator()(unsigned, float x, float y) const noexcept
    {
        return ((1.0f - wet) * x + wet * y) * gain;
    }
};

// Whether a band can be passed over (see above).
bool passes(const BiquadStep& s) noexcept;

namespace detail
{
// BiquadStep's recursion with the input term added last, so that a sample passes each band of
// the series in one multiply and one add: the bands of successive samples then overlap.
struct Step
{
    BiquadStep s;
    float tick(float x0) noexcept
    {
        const float y0 = (((s.b1 * s.x1 + s.b2 * s.x2) - s.a2 * s.y2) - s.a1 * s.y1) + s.b0 * x0;
        s.x2 = s.x1;
        s.x1 = x0;
        s.y2 = s.y1;
        s.y1 = y0;
        return y0;
    }
};

// The input history of the series after a block of n samples: the last two inputs.
struct Tail
{
    float x1, x2;
};

// A block's view of a series: the recursions of the bands that run (in series order) and the
// input's last two samples; keep() hands the histories back, the passed-over bands' following
// the signal at their place.
struct Series
{
    BiquadStep running[kMaxBands];
    bool isRunning[kMaxBands];
    int count;
    int k = 0; // bands that run
    Tail input;

    Series(FiltBiQuad* const* bands, int bandCount, const float* in, unsigned n) noexcept;
    void keep(FiltBiQuad* const* bands) noexcept;
};

// f(std::integral_constant<int, K>) for K = k, 0 <= k <= kMaxBands.
template <class F> void withCount(int k, F&& f) noexcept
{
    switch (k)
    {
    case 0:
        return f(std::integral_constant<int, 0>());
    case 1:
        return f(std::integral_constant<int, 1>());
    case 2:
        return f(std::integral_constant<int, 2>());
    case 3:
        return f(std::integral_constant<int, 3>());
    case 4:
        return f(std::integral_constant<int, 4>());
    case 5:
        return f(std::integral_constant<int, 5>());
    case 6:
        return f(std::integral_constant<int, 6>());
    case 7:
        return f(std::integral_constant<int, 7>());
    default:
        return f(std::integral_constant<int, 8>());
    }
}

template <int K, class Step, class Mix>
void runFixed(BiquadStep* steps, const float* in, float* out, unsigned n, const Mix& mix) noexcept
{
    Step local[K > 0 ? static_cast<unsigned>(K) : 1u];
    for (int k = 0; k < K; ++k)
        local[k].s = steps[k];
    const DriveStages::Admit admit;
    for (unsigned i = 0; i < n; ++i)
    {
        const float x = admit.tick(in[i]);
        float v = x;
        for (int k = 0; k < K; ++k)
            v = local[k].tick(v);
        out[i] = mix(i, x, v);
    }
    for (int k = 0; k < K; ++k)
        steps[k] = local[k].s;
}

// Step in the lanes of one vector: band k of two series.
struct StepLanes : DriveStages::TwinLanes<BiquadStep>
{
    using TwinLanes::TwinLanes;
    StepLanes() noexcept : TwinLanes(BiquadStep{}, BiquadStep{}) {}
    DriveStages::Lanes tick(DriveStages::Lanes x0) noexcept
    {
        const DriveStages::Lanes y0 = (((b1 * x1 + b2 * x2) - a2 * y2) - a1 * y1) + b0 * x0;
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
        return y0;
    }
};

// runFixed() of two series of K running bands each, in lanes.
template <int K, class StepLanes, class MixA, class MixB>
void runFixedTwin(Series& a, const float* inA, float* outA, const MixA& mixA, Series& b, const float* inB,
                  float* outB, const MixB& mixB, unsigned n) noexcept
{
    StepLanes local[K > 0 ? static_cast<unsigned>(K) : 1u];
    for (int k = 0; k < K; ++k)
        local[k] = StepLanes(a.running[k], b.running[k]);
    const DriveStages::TwinLanes<DriveStages::Admit> admit(DriveStages::Admit{}, DriveStages::Admit{});
    for (unsigned i = 0; i < n; ++i)
    {
        const DriveStages::Lanes x = admit.tick(DriveStages::lanes(inA[i], inB[i]));
        DriveStages::Lanes v = x;
        for (int k = 0; k < K; ++k)
            v = local[k].tick(v);
        outA[i] = mixA(i, x[0], v[0]);
        outB[i] = mixB(i, x[1], v[1]);
    }
    for (int k = 0; k < K; ++k)
        local[k].keep(a.running[k], b.running[k]);
}

// The running bands of a and of b over their blocks: in lanes when as many run in both.
template <class Steps, class MixA, class MixB>
void runBoth(Series& a, const float* inA, float* outA, const MixA& mixA, Series& b, const float* inB,
             float* outB, const MixB& mixB, unsigned n) noexcept
{
    if (a.k == b.k && a.k > 0) // with no band running, each channel's own loop vectorises
        withCount(a.k, [&](auto K) noexcept
                  { runFixedTwin<K(), typename Steps::Lanes>(a, inA, outA, mixA, b, inB, outB, mixB, n); });
    else
    {
        withCount(a.k, [&](auto K) noexcept
                  { runFixed<K(), typename Steps::Step>(a.running, inA, outA, n, mixA); });
        withCount(b.k, [&](auto K) noexcept
                  { runFixed<K(), typename Steps::Step>(b.running, inB, outB, n, mixB); });
    }
}
} // namespace detail

struct PlainSteps
{
    using Step = detail::Step;
    using Lanes = detail::StepLanes;
};

// A series whose every band was passed over stays so while no band changes (a flat band that
// follows the signal stays settled): the blocks that follow pass the bands over unread and hold
// the input's tail, which forget() writes back into every band's history. Call forget() before
// any band of the series changes; a series of other bands is taken as changed.
class Bypass
{
public:
    bool holds(FiltBiQuad* const* b, int n) const noexcept { return bands == b && count == n; }
    void forget() noexcept;
    // Once the bands' histories are kept: holds them if no band ran.
    void take(const detail::Series& s, FiltBiQuad* const* b) noexcept
    {
        if (s.k == 0 && s.count > 0)
        {
            bands = b;
            count = s.count;
            tail = s.input;
        }
    }
    // The series input's tail of an n-sample block passed over, in[] before any output.
    void pass(const float* in, unsigned n) noexcept
    {
        const DriveStages::Admit admit;
        tail = {admit.tick(in[n - 1]), n > 1 ? admit.tick(in[n - 2]) : tail.x1};
    }

private:
    FiltBiQuad* const* bands = nullptr;
    int count = 0;
    detail::Tail tail{};
};

// run(), the bands passed over unread while `bypass` holds them.
template <class Steps = PlainSteps, class Mix>
void run(Bypass& bypass, FiltBiQuad* const* bands, int count, const float* in, float* out, unsigned n,
         const Mix& mix) noexcept;

// runTwin() with each series' Bypass.
template <class Steps = PlainSteps, class MixA, class MixB>
void runTwin(Bypass& bypassA, FiltBiQuad* const* bandsA, int countA, const float* inA, float* outA,
             const MixA& mixA, Bypass& bypassB, FiltBiQuad* const* bandsB, int countB, const float* inB,
             float* outB, const MixB& mixB, unsigned n) noexcept;

template <class Steps, class Mix>
void run(FiltBiQuad* const* bands, int count, const float* in, float* out, unsigned n,
         const Mix& mix) noexcept
{
    if (n == 0)
        return;
    detail::Series s(bands, count, in, n);
    detail::withCount(s.k, [&](auto K) noexcept
                      { detail::runFixed<K(), typename Steps::Step>(s.running, in, out, n, mix); });
    s.keep(bands);
}

template <class Steps, class MixA, class MixB>
void runTwin(FiltBiQuad* const* bandsA, int countA, const float* inA, float* outA, const MixA& mixA,
             FiltBiQuad* const* bandsB, int countB, const float* inB, float* outB, const MixB& mixB,
             unsigned n) noexcept
{
    if (n == 0)
        return;
    detail::Series a(bandsA, countA, inA, n);
    detail::Series b(bandsB, countB, inB, n);
    detail::runBoth<Steps>(a, inA, outA, mixA, b, inB, outB, mixB, n);
    a.keep(bandsA);
    b.keep(bandsB);
}

template <class Steps, class Mix>
void run(Bypass& bypass, FiltBiQuad* const* bands, int count, const float* in, float* out, unsigned n,
         const Mix& mix) noexcept
{
    if (n == 0)
        return;
    if (bypass.holds(bands, count))
    {
        bypass.pass(in, n);
        detail::runFixed<0, typename Steps::Step>(nullptr, in, out, n, mix);
        return;
    }
    bypass.forget();
    detail::Series s(bands, count, in, n);
    detail::withCount(s.k, [&](auto K) noexcept
                      { detail::runFixed<K(), typename Steps::Step>(s.running, in, out, n, mix); });
    s.keep(bands);
    bypass.take(s, bands);
}

template <class Steps, class MixA, class MixB>
void runTwin(Bypass& bypassA, FiltBiQuad* const* bandsA, int countA, const float* inA, float* outA,
             const MixA& mixA, Bypass& bypassB, FiltBiQuad* const* bandsB, int countB, const float* inB,
             float* outB, const MixB& mixB, unsigned n) noexcept
{
    // A series passed over would run alone in runTwin() too.
    if (n == 0 || bypassA.holds(bandsA, countA) || bypassB.holds(bandsB, countB))
    {
        run<Steps>(bypassA, bandsA, countA, inA, outA, n, mixA);
        run<Steps>(bypassB, bandsB, countB, inB, outB, n, mixB);
        return;
    }
    bypassA.forget();
    bypassB.forget();
    detail::Series a(bandsA, countA, inA, n);
    detail::Series b(bandsB, countB, inB, n);
    detail::runBoth<Steps>(a, inA, outA, mixA, b, inB, outB, mixB, n);
    a.keep(bandsA);
    b.keep(bandsB);
    bypassA.take(a, bandsA);
    bypassB.take(b, bandsB);
}
} // namespace VexaDistBandSeries
