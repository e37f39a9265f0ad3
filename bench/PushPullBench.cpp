// Real-time factor (counter "rtf") of the push-pull power stage alone, as the clean amp models
// run it: two channels at twice 48 kHz, blocks of 64, 128 and 512 frames at the base rate, fed
// the plucked strings at the gain of the "Twin" models.
#include "BenchSupport.h"
#include "fx/amps/AmpPushPull.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{
constexpr int kFactor = 2;

void BM_PushPull(benchmark::State& state)
{
    const auto block = static_cast<int>(state.range(0));
    std::array<AmpPushPull, 2> stages;
    for (AmpPushPull& s : stages)
        s.set(89.12509f, 0.205f);
    PluckedStrings strings(block);
    std::vector<float> work(static_cast<size_t>(kFactor * block));
    for (auto _ : state)
    {
        const float* const* in = strings.next();
        for (size_t c = 0; c < 2; ++c)
        {
            for (int k = 0; k < block; ++k)
                std::fill_n(work.begin() + kFactor * k, kFactor, 0.05f * in[c][k]);
            stages[c].process(work.data(), static_cast<unsigned>(work.size()));
            benchmark::DoNotOptimize(work[0]);
        }
    }
    setRealTimeFactor(state, block / PluckedStrings::kRate);
}
} // namespace

BENCHMARK(BM_PushPull)->Name("amps/pushpull")->Arg(64)->Arg(128)->Arg(512);
