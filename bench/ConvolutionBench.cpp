// The DSP core's convolution engine alone, set beside a partitioned convolution library the way
// its peer benchmark runs it: stereo (two engines), 48 kHz, a decaying-noise response of 512,
// 2048, 8192 and 32768 taps, blocks of 64, 128 and 512 frames. Counters: "rtf" (seconds of audio
// per CPU second) and the CPU time of one stereo block over 10,000 blocks after a warm-up: mean,
// 99th percentile and maximum, in microseconds, and the maximum over the mean.
#include "BenchSupport.h"
#include "dsp/convolution/PartitionedConvolver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlocks = 10000;

std::vector<float> decayingNoise(int n, unsigned seed)
{
    std::vector<float> v(static_cast<size_t>(n));
    unsigned s = seed;
    for (int i = 0; i < n; ++i)
    {
        s = s * 1664525u + 1013904223u;
        const double r = (s >> 9) / 8388608.0 - 1.0;
        v[static_cast<size_t>(i)] = static_cast<float>(r * std::exp(-4.0 * i / n) * 0.5);
    }
    return v;
}

double threadSeconds() noexcept
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Arguments: taps, block.
void BM_Convolution(benchmark::State& state)
{
    const auto taps = static_cast<int>(state.range(0));
    const auto block = static_cast<int>(state.range(1));
    PartitionedConvolver engines[2];
    for (int c = 0; c < 2; ++c)
        engines[c].setResponse(decayingNoise(taps, 1u + static_cast<unsigned>(c)).data(), taps);
    const std::vector<float> input = decayingNoise(1 << 16, 7); // only its level matters
    std::vector<float> out(static_cast<size_t>(block));
    size_t pos = 0;
    const auto runBlock = [&]() noexcept
    {
        for (PartitionedConvolver& e : engines)
        {
            e.process(input.data() + pos, out.data(), block);
            pos = (pos + static_cast<size_t>(block)) % (input.size() - static_cast<size_t>(block));
        }
        benchmark::DoNotOptimize(out[static_cast<size_t>(block) - 1]);
    };
    // Past the response's length, so that every level runs.
    for (int warm = 0; warm < 2 * taps + 16384; warm += block)
        runBlock();
    std::vector<double> times(kBlocks);
    double total = 0.0;
    for (auto _ : state)
    {
        for (double& t : times)
        {
            const double t0 = threadSeconds();
            runBlock();
            t = threadSeconds() - t0;
            total += t;
        }
    }
    if (const char* dump = std::getenv("VEXA_CONV_DUMP"))
        if (std::FILE* f = std::fopen(dump, "w"))
        {
            for (double t : times)
                std::fprintf(f, "%.3f\n", t * 1e6);
            std::fclose(f);
        }
    std::sort(times.begin(), times.end());
    double sum = 0.0;
    for (double t : times)
        sum += t;
    const double mean = sum / kBlocks;
    state.counters["mean_us"] = mean * 1e6;
    state.counters["p99_us"] = times[static_cast<size_t>(kBlocks * 0.99)] * 1e6;
    state.counters["max_us"] = times.back() * 1e6;
    state.counters["max/mean"] = times.back() / mean;
    state.counters["rtf"] = static_cast<double>(state.iterations()) * kBlocks * block / kRate / total;
    state.SetLabel(std::to_string(taps) + " taps");
}
} // namespace

BENCHMARK(BM_Convolution)
    ->ArgsProduct({{512, 2048, 8192, 32768}, {64, 128, 512}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
