// CPU time of each block of "KELTO.FuzzFactory", whose pitch shifter does its work in bursts:
// 48 kHz stereo through MultiChannelFx, counters as measureRepeatedBlocks gives them (worst block
// beside the mean).
// drive/one_at_a_time/<id>/<block>: the real-time factor of a drive model with a twin path
// run the other way, one mono wrapper per channel, one after the other (compare fx/<id>/<block>).
#include "dsp/LibCommon.h"
#include "fxrun/FxRunner.h"
#include "fxrun/ScopedFloatMode.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
void octaveFuzzBlockTimes(benchmark::State& state)
{
    const auto frames = static_cast<int>(state.range(0));
    vexa::fxrun::ScopedFloatMode flushDenormals(true);
    const auto start = [](int n)
    {
        auto runner = std::make_unique<vexa::fxrun::FxRunner>("KELTO.FuzzFactory", PluckedStrings::kRate);
        runner->setInPlace(true);
        runner->powerOn(true, n);
        return runner;
    };
    measureRepeatedBlocks(state, start, frames);
}

void oneChannelAtATime(benchmark::State& state, const std::string& id)
{
    const auto block = static_cast<int>(state.range(0));
    vexa::fxrun::ScopedFloatMode flushDenormals(true);
    LibCommon::sampleRate = PluckedStrings::kRate;
    vexa::fxrun::FxRunner left(id, PluckedStrings::kRate, 1);
    vexa::fxrun::FxRunner right(id, PluckedStrings::kRate, 1);
    for (vexa::fxrun::FxRunner* runner : {&left, &right})
    {
        runner->setInPlace(true);
        runner->powerOn(true, block);
    }
    PluckedStrings strings(block);
    for (auto _ : state)
    {
        const float* const* in = strings.next();
        benchmark::DoNotOptimize(left.processBlock(in, 1, block)[0][block - 1]);
        benchmark::DoNotOptimize(right.processBlock(in + 1, 1, block)[0][block - 1]);
    }
    setRealTimeFactor(state, static_cast<float>(block) / PluckedStrings::kRate);
}

[[maybe_unused]] const int kRegistered = []
{
    for (const char* id :
         {"VD.PreDist", "VD.PostDist", "KELTO.TS9", "DistortionTS9", "KELTO.OverdrivePro", "ProCoRat",
          "KELTO.ShredMaster", "KELTO.FulltoneOCD", "Sansamp", "KELTO.PSA1", "KELTO.Booster"})
        benchmark::RegisterBenchmark((std::string("drive/one_at_a_time/") + id).c_str(),
                                     [id](benchmark::State& state) { oneChannelAtATime(state, id); })
            ->Arg(64)
            ->Arg(128)
            ->Arg(512);
    return 0;
}();
} // namespace

BENCHMARK(octaveFuzzBlockTimes)
    ->Name("drive/octave_fuzz_block_cpu")
    ->Arg(64)
    ->Arg(128)
    ->Arg(512)
    ->Iterations(1);
