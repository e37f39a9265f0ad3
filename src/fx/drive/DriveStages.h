#pragma once

#include "dsp/FiltBiQuad.h"

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

// Per-sample stages of the drive chains, run fused over a block by run(), so that the
// recursions of a chain overlap instead of running one pass each. Every stage repeats the
// arithmetic of the DSP-core block named beside it, operation for operation, so its output is
// bit-identical to that block's (the tests compare them); coefficients come from the DSP-core
// designs. Plain values: copyable, no allocation.
namespace DriveStages
{
// Input guard: samples held within +-kLimit (over 100 dB above full scale), non-finite ones as
// 0, so that no state of a chain can leave the finite range.
struct Admit
{
    static constexpr float kLimit = 1.0e5f;
    float tick(float x) const noexcept
    {
        const float held = std::max(std::min(x, kLimit), -kLimit);
        return x == x ? held : 0.0f;
    }
};

// Hard limit to +-1.
struct Limit
{
    float tick(float x) const noexcept { return std::max(std::min(x, 1.0f), -1.0f); }
};

// Fixed gain.
struct Scale
{
    float gain = 1.0f;
    float tick(float x) const noexcept { return gain * x; }
};

// Taper::process: the gain glides 0.2 % of the way to its target per sample.
struct Glide
{
    float target = 0.0f;
    float step = 0.0f; // 0.002 x target
    float gain = 0.0f;
    // The target of a Taper of `type` at knob k.
    void setKnob(int type, float k) noexcept;
    float tick(float x) noexcept
    {
        gain = gain * 0.998f + step;
        return gain * x;
    }
};

// FiltOnePole::LPF_Process: y = b0 x - a1 y.
struct LowPass
{
    float b0 = 1.0f;
    float a1 = 0.0f;
    float y = 0.0f;
    void design(float hz) noexcept; // FiltOnePole::setLPF
    float tick(float x) noexcept
    {
        y = b0 * x - a1 * y;
        return y;
    }
};

// FiltOnePole::HPF_Process: y = c (x - x1 + y).
struct HighPass
{
    float c = 0.0f;
    float x1 = 0.0f;
    float y = 0.0f;
    void design(float hz) noexcept; // FiltOnePole::setHPF
    float tick(float x) noexcept
    {
        y = c * (x - x1 + y);
        x1 = x;
        return y;
    }
};

// What a HighPass run two frames per step (the second from the output before the first) keeps
// besides its own state, so that the pairs stay on even frames whatever the block lengths: the
// output of the last odd frame, the last input term c (x - x1), and whether the last frame was
// even (a pair is open).
struct HighPassPairs
{
    float yOdd = 0.0f;
    float uLast = 0.0f;
    bool open = false;
};

// FiltOnePole::DCBlockProcess: y = R y + (x - x1).
struct DcBlock
{
    float R = 0.0f;
    float x1 = 0.0f;
    float y = 0.0f;
    float tick(float x) noexcept
    {
        y = R * y + (x - x1);
        x1 = x;
        return y;
    }
};

// GainKnob::process (ThreeBand): two low-passes split low, middle and high bands.
struct Bands
{
    LowPass low;
    LowPass high;
    float gain[3] = {0.0f, 0.0f, 0.0f};
    float tick(float x) noexcept
    {
        const float l = low.tick(x);
        const float h = high.tick(x);
        return (l * gain[0] + (h - l) * gain[1]) + (x - h) * gain[2];
    }
};

// FiltBiQuad::vDSP_process (direct form I of vDSP_deq22).
using Biquad = BiquadStep;

// How run() and the lane loops step their stages: each stage's own tick(). A unit built for AVX2
// with FMA may pass another form (avx2::FusedTicks) that fuses the recursions' feedback terms.
struct PlainTicks
{
    template <class Stage, class V> static V tick(Stage& stage, V v) noexcept { return stage.tick(v); }
};

// out[i] = the stages applied in order to in[i]; out may equal in. The stages run on local
// copies (kept in registers) and are written back at the end. Form: how the stages step.
template <class Form = PlainTicks, class... S>
void run(const float* in, float* out, unsigned n, S&... stages) noexcept
{
    std::tuple<S...> local(stages...);
    std::apply(
        [in, out, n](S&... s) noexcept
        {
            for (unsigned i = 0; i < n; ++i)
            {
                float v = in[i];
                ((v = Form::tick(s, v)), ...);
                out[i] = v;
            }
        },
        local);
    std::tie(stages...) = local;
}

// The first K stages of a chain, and the stages after them.
template <std::size_t K, class... S> auto headOf(std::tuple<S&...> chain) noexcept
{
    return [&]<std::size_t... I>(std::index_sequence<I...>) noexcept
    {
        return std::tie(std::get<I>(chain)...);
    }
    (std::make_index_sequence<K>{});
}
template <std::size_t K, class... S> auto restOf(std::tuple<S&...> chain) noexcept
{
    return [&]<std::size_t... I>(std::index_sequence<I...>) noexcept
    {
        return std::tie(std::get<K + I>(chain)...);
    }
    (std::make_index_sequence<sizeof...(S) - K>{});
}

// run() with the stages held in a tuple of references.
template <class Form = PlainTicks, class... S>
void runChain(const float* in, float* out, unsigned n, std::tuple<S&...> chain) noexcept
{
    std::apply([in, out, n](S&... s) noexcept { run<Form>(in, out, n, s...); }, chain);
}

} // namespace DriveStages

// runTwin: two channels' chains together.
#include "fx/drive/DriveTwin.h"
