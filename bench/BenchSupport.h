#pragma once

#include <benchmark/benchmark.h>

// Reports the real-time factor as counter "rtf": seconds of audio processed per CPU second.
inline void setRealTimeFactor(benchmark::State& state, double audioSecondsPerIteration)
{
    state.counters["rtf"] =
        benchmark::Counter(audioSecondsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
}
