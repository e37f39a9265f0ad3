// CPU time of each block of "KELTO.AmbientReverb" in "Shimmer", whose pitch shifter does its
// work in bursts: 48 kHz stereo through MultiChannelFx (one instance per channel), 10,000 blocks
// of a plucked string; counters as measureBlockTimes gives them (worst block beside the mean).
#include "fxrun/FxRunner.h"
#include "fxrun/ScopedFloatMode.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
void shimmerBlockTimes(benchmark::State& state)
{
    const auto frames = static_cast<int>(state.range(0));
    vexa::fxrun::ScopedFloatMode flushDenormals(true);
    vexa::fxrun::FxRunner runner("KELTO.AmbientReverb", PluckedStrings::kRate);
    runner.fx().setParameter(3, 0.2f); // "Shimmer", the default
    runner.setInPlace(true);
    runner.powerOn(true, frames);
    measureBlockTimes(state, runner, frames);
}
} // namespace

BENCHMARK(shimmerBlockTimes)->Name("reverb/shimmer_block_cpu")->Arg(64)->Arg(128)->Arg(512)->Iterations(1);
