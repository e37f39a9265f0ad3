// CPU time of each block of "KELTO.FuzzFactory", whose pitch shifter does its work in bursts:
// 48 kHz stereo through MultiChannelFx, 10,000 blocks of a plucked string. Counters mean_us,
// p99_us, max_us, the worst block over the mean (max_over_mean) and rtf from the mean.
#include "fxrun/FxRunner.h"
#include "fxrun/ScopedFloatMode.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
void octaveFuzzBlockTimes(benchmark::State& state)
{
    const auto frames = static_cast<int>(state.range(0));
    vexa::fxrun::ScopedFloatMode flushDenormals(true);
    vexa::fxrun::FxRunner runner("KELTO.FuzzFactory", PluckedStrings::kRate);
    runner.setInPlace(true);
    runner.powerOn(true, frames);
    measureBlockTimes(state, runner, frames);
}
} // namespace

BENCHMARK(octaveFuzzBlockTimes)
    ->Name("drive/octave_fuzz_block_cpu")
    ->Arg(64)
    ->Arg(128)
    ->Arg(512)
    ->Iterations(1);
