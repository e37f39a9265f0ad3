// Real-time factor (counter "rtf") of the configurable amplifier as one chain of its modules, as
// a custom amplifier runs them: "vexa.preamp", "vexa.tonestack", "vexa.poweramp",
// "vexa.transformer" and "vexa.IRLoader" with a 2048-tap response, 48 kHz stereo, blocks of
// 64, 128 and 512 frames. Compare with the peer amplifier followed by its cabinet.
#include "BenchSupport.h"
#include "dsp/LibCommon.h"
#include "fxrun/FxRunner.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using vexa::fxrun::FxRunner;

constexpr float kRate = 48000.0f;
constexpr int kResponseTaps = 2048;
const char* const kModules[] = {"vexa.preamp", "vexa.tonestack", "vexa.poweramp", "vexa.transformer",
                                "vexa.IRLoader"};

std::vector<std::unique_ptr<FxRunner>> moduleChain(int block)
{
    LibCommon::sampleRate = kRate;
    std::vector<std::unique_ptr<FxRunner>> chain;
    std::vector<float> response = decayingNoise(kResponseTaps);
    for (const char* id : kModules)
    {
        auto runner = std::make_unique<FxRunner>(id, kRate);
        if (std::string(id) == "vexa.IRLoader")
            runner->fx().setBinaryData(0, response.data(), kResponseTaps * static_cast<int>(sizeof(float)));
        runner->setInPlace(true);
        runner->powerOn(true, block);
        chain.push_back(std::move(runner));
    }
    return chain;
}

void BM_AmpModuleChain(benchmark::State& state)
{
    const auto block = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<FxRunner>> chain = moduleChain(block);
    PluckedStrings strings(block);
    for (auto _ : state)
    {
        const float* const* in = strings.next();
        for (const std::unique_ptr<FxRunner>& module : chain)
            in = module->processBlock(in, 2, block);
        benchmark::DoNotOptimize(in[0][block - 1]);
    }
    setRealTimeFactor(state, block / kRate);
}
} // namespace

BENCHMARK(BM_AmpModuleChain)
    ->Name("ampchain/preamp_tonestack_poweramp_transformer_ir2048")
    ->Arg(64)
    ->Arg(128)
    ->Arg(512);
