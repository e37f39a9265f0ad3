// The DSP core's convolution engine alone, set beside a partitioned convolution library the way
// its peer benchmark runs it: stereo (two engines), 48 kHz, a decaying-noise response of 512,
// 2048, 8192 and 32768 taps, blocks of 64, 128 and 512 frames. Counters: "rtf" (seconds of audio
// per CPU second) and the CPU time of one stereo block over 10,000 blocks after a warm-up, each
// block's least over three runs: mean, 99th percentile and maximum in microseconds, the maximum
// over the mean, and raw_max_us, the longest block of any run.
#include "BenchSupport.h"
#include "dsp/convolution/PartitionedConvolver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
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

// Arguments: taps, block. Each of three runs starts from fresh engines, so that a block's least
// time is its own work and not the machine's interruptions.
void BM_Convolution(benchmark::State& state)
{
    const auto taps = static_cast<int>(state.range(0));
    const auto block = static_cast<int>(state.range(1));
    const std::vector<float> responses[2] = {decayingNoise(taps, 1u), decayingNoise(taps, 2u)};
    const std::vector<float> input = decayingNoise(1 << 16, 7); // only its level matters
    const auto timedRun = [&](std::vector<double>& seconds)
    {
        PartitionedConvolver engines[2];
        for (int c = 0; c < 2; ++c)
            engines[c].setResponse(responses[c].data(), taps);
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
        for (double& t : seconds)
        {
            const double t0 = threadSeconds();
            runBlock();
            t = threadSeconds() - t0;
        }
        if (const char* dump = std::getenv("VEXA_CONV_DUMP"))
            if (std::FILE* f = std::fopen(dump, "w"))
            {
                for (double t : seconds)
                    std::fprintf(f, "%.3f\n", t * 1e6);
                std::fclose(f);
            }
    };
    measureRepeatedRuns(state, timedRun, block);
    state.SetLabel(std::to_string(taps) + " taps");
}
} // namespace

BENCHMARK(BM_Convolution)
    ->ArgsProduct({{512, 2048, 8192, 32768}, {64, 128, 512}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
