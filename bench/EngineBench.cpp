// The processing graph's own cost: 128-frame blocks of 48 kHz stereo through an empty root
// chain and through a chain of ten "KELTO.Volume" blocks, against the same ten effects run
// directly one after the other. Compare graph/ten-volumes with direct/ten-volumes.
#include "dsp/LibCommon.h"
#include "dsp/MultiChannelFx.h"
#include "engine/block/CFxMidiDeco.h"
#include "engine/block/CFxs.h"
#include "engine/block/FxDescriptor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kFrames = 128;
constexpr int kBlocks = 10;
constexpr int kRate = 48000;

struct StereoBlock
{
    AutoBuffer in[2], out[2];
    cv::audioprocessor::AudioProcessor::ProcessParam pp;

    StereoBlock()
    {
        for (int c = 0; c < 2; ++c)
        {
            in[c].resizeTo(kFrames);
            out[c].resizeTo(kFrames);
            for (int k = 0; k < kFrames; ++k)
                in[c][k] = 0.25f * std::sin(0.05f * static_cast<float>(k + c));
        }
        pp.channels = 2;
        pp.inputs = in;
        pp.outputs = out;
    }
};

void rtf(benchmark::State& state)
{
    state.counters["rtf"] = benchmark::Counter(static_cast<double>(kFrames) / kRate,
                                               benchmark::Counter::kIsIterationInvariantRate);
}

void processChain(benchmark::State& state, int blocks)
{
    LibCommon::sampleRate = static_cast<float>(kRate);
    static const FxDescriptor volume(L"KELTO.Volume");
    CFxs chain;
    chain.ownsItems = true;
    chain.Activate();
    chain.systemParam.sampleRate = kRate;
    chain.systemParam.bufferSize = kFrames;
    chain.systemParam.channels = 2;
    chain.systemParam.bpm = 120.0;
    chain.onSystemParamChanged(chain.systemParam);
    for (int i = 0; i < blocks; ++i)
    {
        cv::audioprocessor::AudioProcessor* deco = new CFxMidiDeco(volume.createFx(), false);
        chain.Insert(i, deco);
        dynamic_cast<CFx*>(deco)->Activate(true);
    }
    StereoBlock io;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(chain.Process(&io.pp));
        benchmark::DoNotOptimize(io.out[0][kFrames - 1]);
    }
    rtf(state);
}

void processDirect(benchmark::State& state)
{
    LibCommon::sampleRate = static_cast<float>(kRate);
    std::vector<std::unique_ptr<DSPLib::MultiChannelFx>> fxs;
    for (int i = 0; i < kBlocks; ++i)
    {
        fxs.push_back(std::make_unique<DSPLib::MultiChannelFx>("KELTO.Volume"));
        fxs.back()->setChannels(2);
        fxs.back()->setSampleRate(static_cast<float>(kRate));
        fxs.back()->powerOn(true);
    }
    StereoBlock io;
    float* in[2] = {io.in[0].data, io.in[1].data};
    float* out[2] = {io.out[0].data, io.out[1].data};
    IFxCommon::ProcessParam p;
    p.iChannels = 2;
    p.iFrames = kFrames;
    p.sideChain = in;
    for (auto _ : state)
    {
        // As the chain does: the first effect reads the input, the rest work on the output.
        p.in = in;
        p.out = out;
        fxs[0]->process(p);
        p.in = out;
        for (int i = 1; i < kBlocks; ++i)
            fxs[static_cast<size_t>(i)]->process(p);
        benchmark::DoNotOptimize(io.out[0][kFrames - 1]);
    }
    rtf(state);
}
} // namespace

BENCHMARK_CAPTURE(processChain, empty, 0)->Name("graph/empty");
BENCHMARK_CAPTURE(processChain, ten_volumes, kBlocks)->Name("graph/ten_volumes");
BENCHMARK(processDirect)->Name("direct/ten_volumes");
