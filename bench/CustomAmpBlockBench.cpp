// A custom amplifier in the signal path: the block of the shipped factory amplifier "Vexa
// Clean" (preamp, tone stack, power amp, cabinet) at 48 kHz stereo, blocks of 64, 128 and 512,
// as the path runs it ("custom/amp_block"), against the same module blocks run directly one
// after the other ("custom/amp_modules"); the ratio of the two real-time factors is the block's
// overhead. "custom/amp_make" makes the block from its descriptor, as a path edit or a preset
// load does (the folder read, the chain built).
#include "BenchSupport.h"
#include "custom/BlockModel.h"
#include "custom/CustomFolderRegistration.h"
#include "custom/CustomModelServices.h"
#include "custom/VexaAmp.h"
#include "dsp/LibCommon.h"
#include "engine/block/VexaAmpDescriptor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using cv::audioprocessor::AudioProcessor;

// The shipped resources as the resource folder and an empty scratch documents folder, the
// product folders registered once.
const VexaAmpDescriptor& cleanAmp()
{
    static const VexaAmpDescriptor* descriptor = []
    {
        static std::string documents =
            (std::filesystem::temp_directory_path() / "vexa_amp_bench.XXXXXX").string();
        if (mkdtemp(documents.data()) == nullptr)
            std::abort();
        std::atexit([] { std::filesystem::remove_all(documents); });
        setenv("VEXA_DOCUMENTS_DIR", documents.c_str(), 1);
        setenv("VEXA_RESOURCES_DIR", VEXA_SOURCE_RESOURCES, 1);
        CustomFolderRegistration::registerProductFolders();
        CustomModelServices::install();
        return new VexaAmpDescriptor(L"8F2C6A10-3B4D-4E5F-9A01-0000000000A1");
    }();
    return *descriptor;
}

AudioProcessor::SystemParam stereoAt48k(int frames)
{
    AudioProcessor::SystemParam sp;
    sp.sampleRate = 48000;
    sp.bufferSize = frames;
    sp.channels = 2;
    sp.bpm = 120.0;
    return sp;
}

// Input, output and a second buffer set of one block.
struct Buffers
{
    explicit Buffers(int frames)
    {
        for (int c = 0; c < 2; ++c)
            for (AutoBuffer* set : {in, out, spare})
                set[c].resizeTo(frames);
    }
    void load(const float* const* channels, int frames)
    {
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < frames; ++k)
                in[c][k] = channels[c][k];
    }
    AutoBuffer in[2], out[2], spare[2];
};

std::unique_ptr<VexaAmp> preparedAmp(int frames)
{
    LibCommon::sampleRate = 48000.0f;
    BlockModel::setInitSampleRate(48000.0f);
    std::unique_ptr<VexaAmp> amp(VexaAmp::createVexaAmp(cleanAmp()));
    amp->setSystemParam(stereoAt48k(frames));
    amp->Activate(true);
    return amp;
}

void ampBlock(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    std::unique_ptr<VexaAmp> amp = preparedAmp(frames);
    PluckedStrings strings(frames);
    Buffers b(frames);
    AudioProcessor::ProcessParam pp;
    pp.channels = 2;
    pp.inputs = b.in;
    pp.outputs = b.out;
    for (auto _ : state)
    {
        b.load(strings.next(), frames);
        amp->Process(&pp);
        benchmark::DoNotOptimize(b.out[0].data);
    }
    setRealTimeFactor(state, frames / 48000.0);
}

void ampModules(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    std::unique_ptr<VexaAmp> amp = preparedAmp(frames);
    std::vector<AudioProcessor*> modules;
    for (int i = 0; i < amp->moduleChain().blockCount(); ++i)
        modules.push_back(dynamic_cast<AudioProcessor*>(amp->moduleChain().getBlock(i)));
    PluckedStrings strings(frames);
    Buffers b(frames);
    for (auto _ : state)
    {
        b.load(strings.next(), frames);
        AudioProcessor::ProcessParam pp;
        pp.channels = 2;
        pp.inputs = b.in;
        pp.outputs = b.out;
        for (AudioProcessor* module : modules)
        {
            module->Process(&pp);
            pp.inputs = pp.outputs;
            pp.outputs = pp.outputs == b.out ? b.spare : b.out;
        }
        benchmark::DoNotOptimize(pp.inputs[0].data);
    }
    setRealTimeFactor(state, frames / 48000.0);
}

void ampMake(benchmark::State& state)
{
    const VexaAmpDescriptor& d = cleanAmp();
    LibCommon::sampleRate = 48000.0f;
    BlockModel::setInitSampleRate(48000.0f);
    std::unique_ptr<CFx>(d.createFx()).reset(); // the first block fills the process-wide tables
    for (auto _ : state)
    {
        std::unique_ptr<CFx> block(d.createFx());
        benchmark::DoNotOptimize(block.get());
    }
}
} // namespace

BENCHMARK(ampBlock)->Name("custom/amp_block")->Arg(64)->Arg(128)->Arg(512);
BENCHMARK(ampModules)->Name("custom/amp_modules")->Arg(64)->Arg(128)->Arg(512);
BENCHMARK(ampMake)->Name("custom/amp_make")->Unit(benchmark::kMillisecond);
