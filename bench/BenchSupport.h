#pragma once

#include "fxrun/FxRunner.h"
#include "fxrun/SignalGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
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

    explicit PluckedStrings(int frames) : block(frames) {}

    // The two channels of the next block.
    const float* const* next() noexcept
    {
        const vexa::fxrun::Signal& s = signal();
        const int length = static_cast<int>(s[0].size()) / block * block;
        channels[0] = s[0].data() + pos;
        channels[1] = s[1].data() + pos;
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

// The CPU time of each of `timed` blocks of a plucked string through `runner` (in place, after
// 400 blocks of warm-up), for effects whose work comes in bursts: counters mean_us, p99_us,
// max_us, the worst block over the mean (max_over_mean) and rtf from the mean.
inline void measureBlockTimes(benchmark::State& state, vexa::fxrun::FxRunner& runner, int frames,
                              int timed = 10000)
{
    constexpr float kRate = PluckedStrings::kRate;
    PluckedStrings strings(frames);
    for (int i = 0; i < 400; ++i)
        runner.processBlock(strings.next(), 2, frames);
    std::vector<double> seconds(static_cast<size_t>(timed));
    for (auto _ : state)
        timeBlocks(runner, strings, frames, seconds);
    const double mean = std::accumulate(seconds.begin(), seconds.end(), 0.0) / timed;
    std::sort(seconds.begin(), seconds.end());
    state.counters["mean_us"] = 1e6 * mean;
    state.counters["p99_us"] = 1e6 * seconds[static_cast<size_t>(timed * 99 / 100)];
    state.counters["max_us"] = 1e6 * seconds.back();
    state.counters["max_over_mean"] = seconds.back() / mean;
    state.counters["rtf"] = static_cast<double>(frames) / kRate / mean;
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
