// CPU time of each block of the pitch-shifter effects, whose shifters do their work in bursts
// (one per window of the library's time stretch): 48 kHz stereo through MultiChannelFx, a
// plucked string at the defaults. The same stream runs kRuns times on fresh instances and each
// block keeps its least time over the runs, which leaves the work of the block and drops the
// machine's interruptions. Counters: mean_us, max_us (the worst block), max_over_mean,
// raw_max_us (the worst single measurement of any run) and rtf from the mean.
#include "fxrun/FxRunner.h"
#include "fxrun/ScopedFloatMode.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kRuns = 5;
constexpr double kSeconds = 4.0;

// The block times of one run of a fresh instance, after a warm-up second.
void timeOneRun(const std::string& id, int frames, std::vector<double>& seconds)
{
    vexa::fxrun::FxRunner runner(id, kRate);
    runner.setInPlace(true);
    runner.powerOn(true, frames);
    PluckedStrings strings(frames);
    for (int i = 0; i < static_cast<int>(kRate) / frames; ++i)
        runner.processBlock(strings.next(), 2, frames);
    timeBlocks(runner, strings, frames, seconds);
}

void shifterBlockTimes(benchmark::State& state, const std::string& id)
{
    const auto frames = static_cast<int>(state.range(0));
    const auto blocks = static_cast<size_t>(kSeconds * kRate / frames);
    vexa::fxrun::ScopedFloatMode flushDenormals(true);
    std::vector<double> least(blocks, std::numeric_limits<double>::infinity()), run(blocks);
    double rawMax = 0.0;
    for (auto _ : state)
        for (int r = 0; r < kRuns; ++r)
        {
            timeOneRun(id, frames, run);
            for (size_t b = 0; b < blocks; ++b)
                least[b] = std::min(least[b], run[b]);
            rawMax = std::max(rawMax, *std::max_element(run.begin(), run.end()));
        }
    const double mean = std::accumulate(least.begin(), least.end(), 0.0) / static_cast<double>(blocks);
    const double worst = *std::max_element(least.begin(), least.end());
    state.counters["mean_us"] = 1e6 * mean;
    state.counters["max_us"] = 1e6 * worst;
    state.counters["max_over_mean"] = worst / mean;
    state.counters["raw_max_us"] = 1e6 * rawMax;
    state.counters["rtf"] = static_cast<double>(frames) / kRate / mean;
}

const int registered = []
{
    for (const char* id : {"KELTO.DigitechWhammy", "Whammy", "KELTO.POG2PolyOctaver", "KELTO.Octaver"})
        benchmark::RegisterBenchmark((std::string("shifter/") + id + "/block_cpu").c_str(),
                                     [id](benchmark::State& state) { shifterBlockTimes(state, id); })
            ->Arg(64)
            ->Arg(128)
            ->Arg(512)
            ->Iterations(1);
    return 0;
}();
} // namespace
