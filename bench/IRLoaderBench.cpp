// Real-time factor (counter "rtf": seconds of 48 kHz stereo audio per CPU second) of the user
// impulse-response loader, the most expensive convolution a user can put on the path: a
// decaying-noise impulse of 64, 512 and 2048 taps, in blocks of 64, 128 and 512 frames.
#include "BenchSupport.h"
#include "dsp/LibCommon.h"
#include "fxrun/FxRunner.h"
#include "fxrun/SignalGenerator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using vexa::fxrun::FxRunner;
using vexa::fxrun::SignalGenerator;

constexpr float kRate = 48000.0f;

std::vector<float> impulse(int taps)
{
    std::vector<float> h = SignalGenerator::noise(taps, 3, 0.5f);
    for (int i = 0; i < taps; ++i)
        h[static_cast<size_t>(i)] *= std::exp(-4.0f * static_cast<float>(i) / static_cast<float>(taps));
    return h;
}

// Arguments: taps, block.
void BM_IRLoader(benchmark::State& state)
{
    const auto taps = static_cast<int>(state.range(0));
    const auto block = static_cast<int>(state.range(1));
    LibCommon::sampleRate = kRate;
    FxRunner runner("vexa.IRLoader", kRate);
    std::vector<float> h = impulse(taps);
    runner.fx().setBinaryData(0, h.data(), taps * static_cast<int>(sizeof(float)));
    runner.setInPlace(true);
    runner.powerOn(true, block);
    const std::vector<float> left = SignalGenerator::pluck(kRate, 110.0, 2 * static_cast<int>(kRate), 1);
    const std::vector<float> right = SignalGenerator::pluck(kRate, 146.83, 2 * static_cast<int>(kRate), 2);
    const int length = static_cast<int>(left.size()) / block * block;
    int pos = 0;
    for (auto _ : state)
    {
        const float* channels[2] = {left.data() + pos, right.data() + pos};
        float* const* out = runner.processBlock(channels, 2, block);
        benchmark::DoNotOptimize(out[0][block - 1]);
        pos = pos + block >= length ? 0 : pos + block;
    }
    state.SetLabel(std::to_string(taps) + " taps");
    setRealTimeFactor(state, static_cast<float>(block) / kRate);
}
} // namespace

BENCHMARK(BM_IRLoader)->ArgsProduct({{64, 512, 2048}, {64, 128, 512}});
