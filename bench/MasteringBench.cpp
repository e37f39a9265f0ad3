// Real-time factor (counter "rtf") of the mastering set, 48 kHz stereo, blocks of 64, 128 and
// 512 frames: the linear-phase equaliser with one band and with all eight bands on (at its
// defaults every band is off and it only copies), and the five mastering effects as one chain
// (multiband compressor, stereo imaging, linear-phase equaliser with one band, reverb, limiter
// and dither). Compare with the peer multiband compressor and compressors.
#include "BenchSupport.h"
#include "dsp/LibCommon.h"
#include "fxrun/FxRunner.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using vexa::fxrun::FxRunner;

constexpr float kRate = 48000.0f;
const char* const kChain[] = {"mastering.multiComp", "mastering.stereoImaging", "mastering.linearPhaseEQ",
                              "mastering.Reverb", "mastering.Dithering"};

// Peaking bands of +3 and -3 dB, Q 1, spread over the spectrum: band b holds indices 5b..5b + 4.
void turnOnBands(FxRunner& eq, int bands)
{
    constexpr float kPeaking = 0.0f;
    for (int b = 0; b < bands; ++b)
    {
        eq.fx().setParameter(5 * b, 1.0f);
        eq.fx().setParameter(5 * b + 1, kPeaking);
        eq.fx().setParameter(5 * b + 2, 100.0f * static_cast<float>(1 << b));
        eq.fx().setParameter(5 * b + 3, b % 2 == 0 ? 3.0f : -3.0f);
        eq.fx().setParameter(5 * b + 4, 1.0f);
    }
}

std::unique_ptr<FxRunner> stage(const char* id, int block)
{
    auto runner = std::make_unique<FxRunner>(id, kRate);
    if (std::string(id) == "mastering.linearPhaseEQ")
        turnOnBands(*runner, 1);
    runner->setInPlace(true);
    runner->powerOn(true, block);
    return runner;
}

void run(benchmark::State& state, std::vector<std::unique_ptr<FxRunner>>& chain, int block)
{
    PluckedStrings strings(block);
    for (auto _ : state)
    {
        const float* const* in = strings.next();
        for (const std::unique_ptr<FxRunner>& s : chain)
            in = s->processBlock(in, 2, block);
        benchmark::DoNotOptimize(in[0][block - 1]);
    }
    setRealTimeFactor(state, static_cast<float>(block) / kRate);
}

void BM_LinearPhaseBands(benchmark::State& state, int bands)
{
    const auto block = static_cast<int>(state.range(0));
    LibCommon::sampleRate = kRate;
    std::vector<std::unique_ptr<FxRunner>> chain;
    chain.push_back(std::make_unique<FxRunner>("mastering.linearPhaseEQ", kRate));
    turnOnBands(*chain.front(), bands);
    chain.front()->setInPlace(true);
    chain.front()->powerOn(true, block);
    std::fflush(stdout); // the equaliser's trace lines, before the table
    run(state, chain, block);
}

void BM_MasteringChain(benchmark::State& state)
{
    const auto block = static_cast<int>(state.range(0));
    LibCommon::sampleRate = kRate;
    std::vector<std::unique_ptr<FxRunner>> chain;
    for (const char* id : kChain)
        chain.push_back(stage(id, block));
    std::fflush(stdout);
    run(state, chain, block);
}
} // namespace

BENCHMARK_CAPTURE(BM_LinearPhaseBands, one_band, 1)
    ->Name("mastering/linearPhaseEQ_1band")
    ->Arg(64)
    ->Arg(128)
    ->Arg(512);
BENCHMARK_CAPTURE(BM_LinearPhaseBands, eight_bands, 8)
    ->Name("mastering/linearPhaseEQ_8bands")
    ->Arg(64)
    ->Arg(128)
    ->Arg(512);
BENCHMARK(BM_MasteringChain)->Name("mastering/chain")->Arg(64)->Arg(128)->Arg(512);
