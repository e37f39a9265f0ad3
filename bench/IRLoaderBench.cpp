// Real-time factor (counter "rtf": seconds of 48 kHz stereo audio per CPU second) of the user
// impulse-response loader, the most expensive convolution a user can put on the path: a
// decaying-noise impulse of 64, 512 and 2048 taps, in blocks of 64, 128 and 512 frames.
#include "BenchSupport.h"
#include "dsp/LibCommon.h"
#include "fxrun/FxRunner.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using vexa::fxrun::FxRunner;

constexpr float kRate = 48000.0f;

// Arguments: taps, block.
void BM_IRLoader(benchmark::State& state)
{
    const auto taps = static_cast<int>(state.range(0));
    const auto block = static_cast<int>(state.range(1));
    LibCommon::sampleRate = kRate;
    FxRunner runner("vexa.IRLoader", kRate);
    std::vector<float> h = decayingNoise(taps);
    runner.fx().setBinaryData(0, h.data(), taps * static_cast<int>(sizeof(float)));
    runner.setInPlace(true);
    runner.powerOn(true, block);
    PluckedStrings strings(block);
    for (auto _ : state)
    {
        float* const* out = runner.processBlock(strings.next(), 2, block);
        benchmark::DoNotOptimize(out[0][block - 1]);
    }
    state.SetLabel(std::to_string(taps) + " taps");
    setRealTimeFactor(state, static_cast<float>(block) / kRate);
}
} // namespace

BENCHMARK(BM_IRLoader)->ArgsProduct({{64, 512, 2048}, {64, 128, 512}});
