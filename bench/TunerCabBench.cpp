// Real-time factors (counter "rtf": seconds of mono audio per CPU second) of the tuner's pitch
// detector (48 kHz, blocks of 128) and of the cabinet convolution at each rate's tap count.
#include "dsp/LibCommon.h"
#include "dsp/cabinet/CabSim.h"
#include "dsp/tuner/Tuner.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int kBlock = 128;

// One second of a decaying 110 Hz tone with its second and third harmonics.
std::vector<float> guitarTone(float rate)
{
    std::vector<float> x(static_cast<size_t>(rate));
    for (size_t i = 0; i < x.size(); ++i)
    {
        const float t = static_cast<float>(i) / rate;
        const float w = 6.2831855f * 110.0f * t;
        x[i] = std::exp(-2.0f * t) *
               (0.5f * std::sin(w) + 0.25f * std::sin(2.0f * w) + 0.1f * std::sin(3.0f * w));
    }
    return x;
}

void BM_Tuner(benchmark::State& state)
{
    constexpr float rate = 48000.0f;
    Tuner tuner;
    tuner.setSampleRate(rate);
    std::vector<float> in = guitarTone(rate);
    const size_t length = in.size() / kBlock * kBlock;
    size_t pos = 0;
    for (auto _ : state)
    {
        tuner.process(in.data() + pos, kBlock);
        benchmark::DoNotOptimize(tuner.freq());
        pos = pos + kBlock >= length ? 0 : pos + kBlock;
    }
    setRealTimeFactor(state, kBlock / rate);
}

// Argument: the sample rate; the tap count is the rate's (471, 512, 942, 1025).
void BM_CabSim(benchmark::State& state)
{
    const auto rate = static_cast<float>(state.range(0));
    LibCommon::sampleRate = rate;
    CabSim cab;
    cab.setType(3);
    state.SetLabel(std::to_string(cab.getFirLength()) + " taps");
    const std::vector<float> in = guitarTone(rate);
    std::vector<float> out(kBlock);
    const size_t length = in.size() / kBlock * kBlock;
    size_t pos = 0;
    for (auto _ : state)
    {
        cab.vDSP_firProcess(in.data() + pos, out.data(), kBlock);
        benchmark::DoNotOptimize(out[kBlock - 1]);
        pos = pos + kBlock >= length ? 0 : pos + kBlock;
    }
    setRealTimeFactor(state, kBlock / rate);
    LibCommon::sampleRate = 44100.0f;
}
} // namespace

BENCHMARK(BM_Tuner)->Name("tuner/48000/128");
BENCHMARK(BM_CabSim)->Name("cabsim/128")->Arg(44100)->Arg(48000)->Arg(88200)->Arg(96000);
