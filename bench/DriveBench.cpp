// CPU time of each block of "KELTO.FuzzFactory", whose pitch shifter does its work in bursts:
// 48 kHz stereo through MultiChannelFx, 10,000 blocks of a plucked string. Counters mean_us,
// p99_us, max_us, the worst block over the mean (max_over_mean) and rtf from the mean.
#include "fxrun/FxRunner.h"
#include "fxrun/ScopedFloatMode.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace
{
void octaveFuzzBlockTimes(benchmark::State& state)
{
    constexpr int kTimedBlocks = 10000;
    constexpr float kRate = 48000.0f;
    const auto frames = static_cast<int>(state.range(0));
    vexa::fxrun::ScopedFloatMode flushDenormals(true);
    vexa::fxrun::FxRunner runner("KELTO.FuzzFactory", kRate);
    runner.setInPlace(true);
    runner.powerOn(true, frames);
    PluckedStrings strings(frames);
    for (int i = 0; i < 400; ++i)
        runner.processBlock(strings.next(), 2, frames);
    std::vector<double> seconds(kTimedBlocks);
    for (auto _ : state)
        timeBlocks(runner, strings, frames, seconds);
    const double mean = std::accumulate(seconds.begin(), seconds.end(), 0.0) / kTimedBlocks;
    std::sort(seconds.begin(), seconds.end());
    state.counters["mean_us"] = 1e6 * mean;
    state.counters["p99_us"] = 1e6 * seconds[static_cast<size_t>(kTimedBlocks * 99 / 100)];
    state.counters["max_us"] = 1e6 * seconds.back();
    state.counters["max_over_mean"] = seconds.back() / mean;
    state.counters["rtf"] = static_cast<double>(frames) / kRate / mean;
}
} // namespace

BENCHMARK(octaveFuzzBlockTimes)
    ->Name("drive/octave_fuzz_block_cpu")
    ->Arg(64)
    ->Arg(128)
    ->Arg(512)
    ->Iterations(1);
