#pragma once

#include "fxrun/FxRunner.h"
#include "fxrun/SignalGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

// The benchmarks' ten-block signal path: gate, drive, amplifier, equalisers, volume, cabinet,
// hum reducer and panner.
inline const char* const kTenBlocks[] = {"KELTO.NoiseGate", "KELTO.TS9",         "Plexi",     "KELTO.EQ4",
                                         "KELTO.EQ10",      "KELTO.Volume",      "KELTO.EQ6", "vexa.cab",
                                         "KELTO.HumReduct", "KELTO.StereoPanner"};

// Reports the real-time factor as counter "rtf": seconds of audio processed per CPU second.
inline void setRealTimeFactor(benchmark::State& state, double audioSecondsPerIteration)
{
    state.counters["rtf"] =
        benchmark::Counter(audioSecondsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
}

// An impulse response of decaying noise (-35 dB over its length), as the peers' convolution
// benchmark uses.
inline std::vector<float> decayingNoise(int taps)
{
    std::vector<float> h = vexa::fxrun::SignalGenerator::noise(taps, 3, 0.5f);
    for (int i = 0; i < taps; ++i)
        h[static_cast<size_t>(i)] *= std::exp(-4.0f * static_cast<float>(i) / static_cast<float>(taps));
    return h;
}

// Two seconds of two strings at 48 kHz, one per channel, plucked again every second, handed out
// block by block and from the start again at the end: the benchmarks' input.
class PluckedStrings
{
public:
    static constexpr float kRate = 48000.0f;

    // The length in whole blocks is found once: a division per block would be timed with the effect.
    explicit PluckedStrings(int frames)
        : block(frames), length(static_cast<int>(signal()[0].size()) / frames * frames),
          left(signal()[0].data()), right(signal()[1].data())
    {
    }

    // The two channels of the next block.
    const float* const* next() noexcept
    {
        channels[0] = left + pos;
        channels[1] = right + pos;
        pos = pos + block >= length ? 0 : pos + block;
        return channels;
    }

private:
    static const vexa::fxrun::Signal& signal()
    {
        static const vexa::fxrun::Signal strings = {
            vexa::fxrun::SignalGenerator::pluck(kRate, 110.0, 2 * static_cast<int>(kRate), 1),
            vexa::fxrun::SignalGenerator::pluck(kRate, 146.83, 2 * static_cast<int>(kRate), 2),
        };
        return strings;
    }

    int block;
    int length;
    const float* left;
    const float* right;
    int pos = 0;
    const float* channels[2] = {};
};

// CPU seconds of the calling thread.
inline double threadSeconds() noexcept
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The CPU time of each of seconds.size() stereo blocks of `frames`, run in place.
inline void timeBlocks(vexa::fxrun::FxRunner& runner, PluckedStrings& strings, int frames,
                       std::vector<double>& seconds)
{
    for (double& t : seconds)
    {
        const float* const* in = strings.next();
        const double start = threadSeconds();
        float* const* out = runner.processBlock(in, 2, frames);
        t = threadSeconds() - start;
        benchmark::DoNotOptimize(out[0][frames - 1]);
    }
}

// Runners made afresh for each run of measureRepeatedBlocks, powered on for blocks of `frames`.
using RunnerMaker = std::function<std::unique_ptr<vexa::fxrun::FxRunner>(int frames)>;

// The blocks a repeated measure warms up with before it times any.
inline constexpr int kWarmUpBlocks = 400;

// measureRepeatedBlocks for any block processor: timedRun(seconds) makes a fresh one, runs
// kWarmUpBlocks of the plucked strings through it, then fills seconds with the CPU time of each
// of the next blocks.
template <class TimedRun>
inline void measureRepeatedRuns(benchmark::State& state, const TimedRun& timedRun, int frames)
{
    constexpr int kRuns = 3;
    constexpr int kTimed = 10000;
    std::vector<double> least(kTimed, 1e9), seconds(kTimed);
    double total = 0.0, rawMax = 0.0;
    for (auto _ : state)
        for (int run = 0; run < kRuns; ++run)
        {
            timedRun(seconds);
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

// For effects whose work comes in bursts: the same 10,000 blocks of a plucked string (after the
// warm-up) on three fresh runners in turn. A block's work is the same in each run, the
// machine's interruptions are not: each block's least time of the three is its own cost.
// Counters: mean_us, p99_us and max_us of those, max_over_mean, rtf from the mean of every run,
// and raw_max_us, the longest block of any run.
inline void measureRepeatedBlocks(benchmark::State& state, const RunnerMaker& make, int frames)
{
    const auto timedRun = [&](std::vector<double>& seconds)
    {
        const std::unique_ptr<vexa::fxrun::FxRunner> runner = make(frames);
        PluckedStrings strings(frames);
        for (int i = 0; i < kWarmUpBlocks; ++i)
            runner->processBlock(strings.next(), 2, frames);
        timeBlocks(*runner, strings, frames, seconds);
    };
    measureRepeatedRuns(state, timedRun, frames);
}

// Points the documents and resource folders at the given ones while it lives and puts the
// previous ones back afterwards, so that each benchmark keeps its own.
class ScopedFolders
{
public:
    ScopedFolders(const std::string& documents, const std::string& resources)
        : savedDocuments(saved("VEXA_DOCUMENTS_DIR")), savedResources(saved("VEXA_RESOURCES_DIR"))
    {
        setenv("VEXA_DOCUMENTS_DIR", documents.c_str(), 1);
        setenv("VEXA_RESOURCES_DIR", resources.c_str(), 1);
    }
    ~ScopedFolders()
    {
        restore("VEXA_DOCUMENTS_DIR", savedDocuments);
        restore("VEXA_RESOURCES_DIR", savedResources);
    }
    ScopedFolders(const ScopedFolders&) = delete;
    ScopedFolders& operator=(const ScopedFolders&) = delete;

private:
    static std::string saved(const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "";
    }
    static void restore(const char* name, const std::string& value)
    {
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }

    std::string savedDocuments, savedResources;
};
