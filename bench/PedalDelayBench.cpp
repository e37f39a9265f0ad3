// The pedal line's delay engines: "VPDelay.DelayI" in each of its seven characters and
// "VPDelay.DelayII", 48 kHz stereo through MultiChannelFx, blocks of 64, 128 and 512 frames of a
// plucked string. "Reverse" feeds pitch shifters that work in bursts: its benchmark reports the
// worst block beside the mean and rtf from the mean (see measureRepeatedBlocks).
#include "fxrun/FxRunner.h"
#include "fxrun/ScopedFloatMode.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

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

// The same 10,000 blocks (after 400 of warm-up) on three fresh instances in turn. A block's
// work is the same in each run, the machine's interruptions are not: each block's least time of
// the three is its own cost. Counters: mean_us, p99_us and max_us of those, max_over_mean, rtf
// from the mean of every run, and raw_max_us, the longest block of any run.
void measureRepeatedBlocks(benchmark::State& state, const char* id, int character, int frames)
{
    constexpr int kRuns = 3;
    constexpr int kTimed = 10000;
    std::vector<double> least(kTimed, 1e9), seconds(kTimed);
    double total = 0.0, rawMax = 0.0;
    for (auto _ : state)
        for (int run = 0; run < kRuns; ++run)
        {
            auto runner = started(id, character, frames);
            PluckedStrings strings(frames);
            for (int i = 0; i < 400; ++i)
                runner->processBlock(strings.next(), 2, frames);
            timeBlocks(*runner, strings, frames, seconds);
            for (size_t i = 0; i < seconds.size(); ++i)
                least[i] = std::min(least[i], seconds[i]);
            total += std::accumulate(seconds.begin(), seconds.end(), 0.0);
            rawMax = std::max(rawMax, *std::max_element(seconds.begin(), seconds.end()));
        }
    const double mean = std::accumulate(least.begin(), least.end(), 0.0) / kTimed;
    std::sort(least.begin(), least.end());
    state.counters["mean_us"] = 1e6 * mean;
    state.counters["p99_us"] = 1e6 * least[kTimed * 99 / 100];
    state.counters["max_us"] = 1e6 * least.back();
    state.counters["max_over_mean"] = least.back() / mean;
    state.counters["raw_max_us"] = 1e6 * rawMax;
    state.counters["rtf"] = static_cast<double>(frames) / PluckedStrings::kRate / (total / (kRuns * kTimed));
}

void runDelay(benchmark::State& state, const char* id, int character)
{
    const auto frames = static_cast<int>(state.range(0));
    vexa::fxrun::ScopedFloatMode flushDenormals(true);
    if (character == kReverse)
    {
        measureRepeatedBlocks(state, id, character, frames);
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
