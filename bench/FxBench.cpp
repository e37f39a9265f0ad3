// Real-time factor of every registry effect: 48 kHz stereo through MultiChannelFx, fed a
// plucked string, in blocks of 64, 128 and 512 frames. The counter "rtf" is seconds of audio
// processed per CPU second.
#include "dsp/FxRegistry.h"
#include "fx/FxFamilies.h"
#include "fxrun/FxRunner.h"
#include "fxrun/ScopedFloatMode.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using vexa::fxrun::FxRunner;

constexpr float kRate = 48000.0f;
constexpr int kBlockSizes[] = {64, 128, 512};

void processEffect(benchmark::State& state, const std::string& id, int block)
{
    FxRunner runner(id, kRate);
    runner.setInPlace(true); // as the engine runs its blocks
    runner.powerOn(true, block);
    PluckedStrings strings(block);
    for (auto _ : state)
    {
        float* const* out = runner.processBlock(strings.next(), 2, block);
        benchmark::DoNotOptimize(out[0][block - 1]);
    }
    setRealTimeFactor(state, static_cast<float>(block) / kRate);
}
} // namespace

int main(int argc, char** argv)
{
    vexa::installEffectFamilies();
    // The audio thread flushes denormals; measure the same way.
    vexa::fxrun::ScopedFloatMode flushDenormals(true);
    for (const std::string& id : DSPLib::GetFxIds())
        for (int block : kBlockSizes)
            benchmark::RegisterBenchmark(("fx/" + id + "/" + std::to_string(block)).c_str(),
                                         [id, block](benchmark::State& state)
                                         { processEffect(state, id, block); });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
