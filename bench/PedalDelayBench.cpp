// The pedal line's delay engines: "VPDelay.DelayI" in each of its seven characters and
// "VPDelay.DelayII", 48 kHz stereo through MultiChannelFx, blocks of 64, 128 and 512 frames of a
// plucked string. "Reverse" feeds pitch shifters that work in bursts: its benchmark reports the
// worst block beside the mean and rtf from the mean (see measureRepeatedBlocks).
#include "fxrun/FxRunner.h"
#include "fxrun/ScopedFloatMode.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using vexa::fxrun::FxRunner;

constexpr int kReverse = 2;

std::unique_ptr<FxRunner> started(const char* id, int character, int frames)
{
    auto runner = std::make_unique<FxRunner>(id, PluckedStrings::kRate);
    if (character >= 0)
        runner->fx().setParameter(0, static_cast<float>(character) / 6.0f);
    runner->setInPlace(true);
    runner->powerOn(true, frames);
    return runner;
}

void runDelay(benchmark::State& state, const char* id, int character)
{
    const auto frames = static_cast<int>(state.range(0));
    vexa::fxrun::ScopedFloatMode flushDenormals(true);
    if (character == kReverse)
    {
        measureRepeatedBlocks(
            state, [id, character](int n) { return started(id, character, n); }, frames);
        return;
    }
    const auto runner = started(id, character, frames);
    PluckedStrings strings(frames);
    for (auto _ : state)
    {
        float* const* out = runner->processBlock(strings.next(), 2, frames);
        benchmark::DoNotOptimize(out[0][frames - 1]);
    }
    setRealTimeFactor(state, static_cast<float>(frames) / PluckedStrings::kRate);
}

void delayI(benchmark::State& state)
{
    runDelay(state, "VPDelay.DelayI", static_cast<int>(state.range(1)));
}

void delayReverse(benchmark::State& state)
{
    runDelay(state, "VPDelay.DelayI", kReverse);
}

void delayII(benchmark::State& state)
{
    runDelay(state, "VPDelay.DelayII", -1);
}

void characterArgs(benchmark::internal::Benchmark* b)
{
    for (int character = 0; character < 7; ++character)
        for (int frames : {64, 128, 512})
            if (character != kReverse)
                b->Args({frames, character});
}
} // namespace

BENCHMARK(delayI)->Name("pedal_delay/DelayI")->ArgNames({"frames", "character"})->Apply(characterArgs);
BENCHMARK(delayReverse)
    ->Name("pedal_delay/DelayI_reverse_block_cpu")
    ->Arg(64)
    ->Arg(128)
    ->Arg(512)
    ->Iterations(1);
BENCHMARK(delayII)->Name("pedal_delay/DelayII")->Arg(64)->Arg(128)->Arg(512);
