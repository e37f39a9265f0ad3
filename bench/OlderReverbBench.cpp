// CPU time of each block of "KELTO.AmbientReverb" in "Shimmer", whose pitch shifter does its
// work in bursts: 48 kHz stereo through MultiChannelFx (one instance per channel); counters as
// measureRepeatedBlocks gives them (worst block beside the mean).
#include "fxrun/FxRunner.h"
#include "fxrun/ScopedFloatMode.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void shimmerBlockTimes(benchmark::State& state)
{
    const auto frames = static_cast<int>(state.range(0));
    vexa::fxrun::ScopedFloatMode flushDenormals(true);
    const auto start = [](int n)
    {
        auto runner = std::make_unique<vexa::fxrun::FxRunner>("KELTO.AmbientReverb", PluckedStrings::kRate);
        runner->fx().setParameter(3, 0.2f); // "Shimmer", the default
        runner->setInPlace(true);
        runner->powerOn(true, n);
        return runner;
    };
    measureRepeatedBlocks(state, start, frames);
}
} // namespace

BENCHMARK(shimmerBlockTimes)->Name("reverb/shimmer_block_cpu")->Arg(64)->Arg(128)->Arg(512)->Iterations(1);
