#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/drive/DriveStages.h"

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

// mix(i, x, y) for i in 0 .. n-1.
template <class Mix>
void run(FiltBiQuad* const* bands, int count, const float* in, float* out, unsigned n,
         const Mix& mix) noexcept;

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
Tail tail(const float* in, unsigned n, float previous) noexcept;
// Histories of the passed-over bands from the running ones and the series input.
void follow(FiltBiQuad* const* bands, const BiquadStep* steps, const bool* running, int count,
            Tail input) noexcept;

template <int K, class Mix>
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
} // namespace detail

template <class Mix>
void run(FiltBiQuad* const* bands, int count, const float* in, float* out, unsigned n,
         const Mix& mix) noexcept
{
    if (n == 0)
        return;
    BiquadStep all[kMaxBands], running[kMaxBands];
    bool isRunning[kMaxBands];
    int k = 0;
    for (int b = 0; b < count; ++b)
    {
        all[b] = bands[b]->blockStep();
        isRunning[b] = !passes(all[b]);
        if (isRunning[b])
            running[k++] = all[b];
    }
    // The series input's last sample before the block, for a one-sample block.
    const float previous = count > 0 ? all[0].x1 : 0.0f;
    const detail::Tail input = detail::tail(in, n, previous);
    switch (k)
    {
    case 0:
        detail::runFixed<0>(running, in, out, n, mix);
        break;
    case 1:
        detail::runFixed<1>(running, in, out, n, mix);
        break;
    case 2:
        detail::runFixed<2>(running, in, out, n, mix);
        break;
    case 3:
        detail::runFixed<3>(running, in, out, n, mix);
        break;
    case 4:
        detail::runFixed<4>(running, in, out, n, mix);
        break;
    case 5:
        detail::runFixed<5>(running, in, out, n, mix);
        break;
    case 6:
        detail::runFixed<6>(running, in, out, n, mix);
        break;
    case 7:
        detail::runFixed<7>(running, in, out, n, mix);
        break;
    default:
        detail::runFixed<8>(running, in, out, n, mix);
        break;
    }
    for (int b = 0, r = 0; b < count; ++b)
        if (isRunning[b])
            all[b] = running[r++];
    detail::follow(bands, all, isRunning, count, input);
}
} // namespace VexaDistBandSeries
