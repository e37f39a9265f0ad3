// Real-time factors (counter "rtf": seconds of mono 48 kHz audio per CPU second) of the DSP
// core's oversampling anti-alias filter, blocks of 128 base-rate frames.
#include "dsp/FiltAliasing.h"
#include "dsp/LibCommon.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int kBaseBlock = 128;
constexpr float kBaseRate = 48000.0f;

// Argument: the oversampling factor; each block filters 128 x factor samples.
void BM_FiltAliasing(benchmark::State& state)
{
    const int factor = static_cast<int>(state.range(0));
    LibCommon::sampleRate = kBaseRate;
    FiltAliasing filter;
    filter.setUpSampleFactor(factor);
    state.SetLabel(std::to_string(filter.getTaps()) + " taps");
    const size_t n = static_cast<size_t>(kBaseBlock * factor);
    std::vector<float> in(n), out(n);
    unsigned seed = 1;
    for (float& v : in)
    {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) * 0x1p-24f - 0.5f; // white noise in [-0.5, 0.5)
    }
    for (auto _ : state)
    {
        filter.vDSP_firProcess(in.data(), out.data(), static_cast<unsigned>(n));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setRealTimeFactor(state, kBaseBlock / kBaseRate);
}
BENCHMARK(BM_FiltAliasing)->Arg(2)->Arg(3);
} // namespace
