// Real-time factor (counter "rtf") of a custom distortion pedal as the chain of its stages:
// "VD.PreDist", "VD.PostDist", "VD.Power" and "VD.EQ" in series, 48 kHz stereo, blocks of 64,
// 128 and 512 frames; once at the defaults and once with every equaliser band away from flat, so
// that no band is passed over. Compare with the peer drive followed by the peer equaliser.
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
const char* const kStages[] = {"VD.PreDist", "VD.PostDist", "VD.Power", "VD.EQ"};

// Every band of the equalisers away from its flat setting.
void shapeBands(FxRunner& stage)
{
    const std::string& id = stage.id();
    if (id == "VD.EQ")
        for (int band = 0; band < 8; ++band)
            stage.fx().setParameter(band, band % 2 == 0 ? 0.6f : 0.4f);
    else if (id == "VD.PostDist")
        for (int index : {6, 7, 8, 10})
            stage.fx().setParameter(index, 0.6f);
}

void runChain(benchmark::State& state, bool shaped)
{
    const auto block = static_cast<int>(state.range(0));
    LibCommon::sampleRate = kRate;
    std::vector<std::unique_ptr<FxRunner>> chain;
    for (const char* id : kStages)
    {
        auto stage = std::make_unique<FxRunner>(id, kRate);
        if (shaped)
            shapeBands(*stage);
        stage->setInPlace(true);
        stage->powerOn(true, block);
        chain.push_back(std::move(stage));
    }
    PluckedStrings strings(block);
    for (auto _ : state)
    {
        const float* const* in = strings.next();
        for (const std::unique_ptr<FxRunner>& stage : chain)
            in = stage->processBlock(in, 2, block);
        benchmark::DoNotOptimize(in[0][block - 1]);
    }
    setRealTimeFactor(state, static_cast<float>(block) / kRate);
}

void BM_PedalChain(benchmark::State& state)
{
    runChain(state, false);
}

void BM_PedalChainShaped(benchmark::State& state)
{
    runChain(state, true);
}

// One equaliser stage with every band away from flat.
void BM_ShapedEqualiser(benchmark::State& state, const char* id)
{
    const auto block = static_cast<int>(state.range(0));
    LibCommon::sampleRate = kRate;
    FxRunner stage(id, kRate);
    const int bands = std::string(id) == "VD.GEQ" ? 0 : 8;
    for (int band = 0; band < bands; ++band)
        stage.fx().setParameter(band, band % 2 == 0 ? 0.6f : 0.4f);
    if (bands == 0)
        for (int band = 0; band < 8; ++band)
        {
            stage.fx().setParameter(2 + 4 * band, band % 2 == 0 ? 3.0f : -3.0f);
            stage.fx().setParameter(5 + 4 * band, 1.0f);
        }
    stage.setInPlace(true);
    stage.powerOn(true, block);
    PluckedStrings strings(block);
    for (auto _ : state)
    {
        float* const* out = stage.processBlock(strings.next(), 2, block);
        benchmark::DoNotOptimize(out[0][block - 1]);
    }
    setRealTimeFactor(state, static_cast<float>(block) / kRate);
}
} // namespace

BENCHMARK(BM_PedalChain)->Name("pedalchain/predist_postdist_power_eq")->Arg(64)->Arg(128)->Arg(512);
BENCHMARK(BM_PedalChainShaped)
    ->Name("pedalchain/predist_postdist_power_eq/shaped")
    ->Arg(64)
    ->Arg(128)
    ->Arg(512);
BENCHMARK_CAPTURE(BM_ShapedEqualiser, eq, "VD.EQ")
    ->Name("pedalstage/VD.EQ/shaped")
    ->Arg(64)
    ->Arg(128)
    ->Arg(512);
BENCHMARK_CAPTURE(BM_ShapedEqualiser, filter, "VD.Filter")
    ->Name("pedalstage/VD.Filter/shaped")
    ->Arg(64)
    ->Arg(128)
    ->Arg(512);
BENCHMARK_CAPTURE(BM_ShapedEqualiser, geq, "VD.GEQ")
    ->Name("pedalstage/VD.GEQ/shaped")
    ->Arg(64)
    ->Arg(128)
    ->Arg(512);
