// The processing graph's own cost: 128-frame blocks of 48 kHz stereo through an empty root
// chain and through a chain of ten "KELTO.Volume" blocks, against the same ten effects run
// directly one after the other. Compare graph/ten-volumes with direct/ten-volumes.
// Then the engine: loading a ten-block preset (time and allocations per load, counter "allocs")
// and one 128-frame block through the whole engine with an empty and with a typical path.
#include "BenchSupport.h"
#include "dsp/LibCommon.h"
#include "dsp/MultiChannelFx.h"
#include "engine/block/CFxMidiDeco.h"
#include "engine/block/CFxs.h"
#include "engine/block/FxDescriptor.h"
#include "engine/block/FxPool.h"
#include "engine/facade/DataLayoutCheck.h"
#include "engine/facade/KeltoSigPathImpl.h"
#include "engine/main/IAudioProcessorManager.h"
#include "engine/services/EngineServices.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    setRealTimeFactor(state, static_cast<double>(kFrames) / kRate);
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

// ---- The engine and its presets. The facade works in a scratch folder standing in for the
// user's documents (never the real one), with "Plexi" flagged as the amplifier.

namespace
{
class BenchPresetServices final : public IPresetServices
{
public:
    std::vector<std::string> getFxAmp() override { return {"Plexi"}; }
    Json::Value getAmpData(const std::string&) override { return Json::Value(Json::objectValue); }
    Json::Value getDistData(const std::string&) override { return Json::Value(Json::objectValue); }
};

const char* const kTenBlocks[] = {"KELTO.NoiseGate", "KELTO.TS9",         "Plexi",     "KELTO.EQ4",
                                  "KELTO.EQ10",      "KELTO.Volume",      "KELTO.EQ6", "vexa.cab",
                                  "KELTO.HumReduct", "KELTO.StereoPanner"};
const char* const kTypicalPath[] = {"KELTO.NoiseGate", "KELTO.TS9", "Plexi", "KELTO.EQ4", "KELTO.Volume"};

std::string scratchFolder()
{
    static const std::string folder = []
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexa_bench.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        for (const char* sub : {"Documents", "resources", "tmp"})
            std::filesystem::create_directory(pattern + "/" + sub);
        setenv("VEXA_DOCUMENTS_DIR", (pattern + "/Documents").c_str(), 1);
        setenv("VEXA_RESOURCES_DIR", (pattern + "/resources").c_str(), 1);
        setenv("VEXA_TEMP_DIR", (pattern + "/tmp").c_str(), 1);
        std::filesystem::create_directories(pattern + "/Documents/VEXA_FX/Presets");
        std::ofstream(pattern + "/Documents/VEXA_FX/Presets/version.id") << DataLayoutCheck::kLayoutId;
        static BenchPresetServices services;
        EngineServices::setPresetServices(&services);
        std::atexit([] { std::filesystem::remove_all(scratchFolder()); });
        return pattern;
    }();
    return folder;
}

template <size_t N> void place(cv::vexa::IKeltoSigPath& path, const char* const (&ids)[N])
{
    for (size_t i = 0; i < N; ++i)
        path.NewFx(0, static_cast<int>(i), ids[i], "", "", false);
}

void drainPool()
{
    for (int i = 0; i < 11; ++i)
        FxPool::sharedInstance().CheckAndClean();
}

// warm: the blocks of the previous load are idle in the pool and are handed out again, as when
// switching between presets of the same kind; cold: every block is made new.
void loadPreset(benchmark::State& state, bool warm)
{
    LibCommon::sampleRate = static_cast<float>(kRate);
    const std::string file = scratchFolder() + "/tmp/ten.Preset";
    KeltoSigPathImpl path;
    place(path, kTenBlocks);
    if (!path.SerializeToXmlPresetFile(file, "ten", "1.2"))
        state.SkipWithError("cannot write the preset");
    double allocations = 0.0;
    for (auto _ : state)
    {
        if (!warm)
        {
            state.PauseTiming();
            drainPool();
            state.ResumeTiming();
        }
        vexa::test::AllocationCounter counter;
        benchmark::DoNotOptimize(path.loadPreset(file));
        allocations += static_cast<double>(counter.allocations());
    }
    state.counters["allocs"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

// One 128-frame block of 48 kHz stereo through the whole engine: tuner check, input level, the
// fixed gate, the path with the (switched off) global equaliser, output level, trim.
template <size_t N> void processEngine(benchmark::State& state, const char* const (&ids)[N], bool withPath)
{
    scratchFolder();
    LibCommon::sampleRate = static_cast<float>(kRate);
    std::unique_ptr<cv::vexa::IAudioProcessorManager> engine(
        cv::vexa::IAudioProcessorManager::create(static_cast<float>(kRate)));
    cv::audioprocessor::AudioProcessor::SystemParam sp;
    sp.sampleRate = kRate;
    sp.bufferSize = kFrames;
    sp.channels = 2;
    sp.bpm = 120.0;
    engine->setSystemParam(sp);
    if (withPath)
        place(*engine->keltoSigPath(), ids);
    StereoBlock io;
    for (auto _ : state)
    {
        // The host hands its input in the output buffers.
        for (int c = 0; c < 2; ++c)
            std::copy(io.in[c].data, io.in[c].data + kFrames, io.out[c].data);
        benchmark::DoNotOptimize(engine->Process(&io.pp));
        benchmark::DoNotOptimize(io.out[0][kFrames - 1]);
    }
    rtf(state);
}
} // namespace

BENCHMARK_CAPTURE(loadPreset, warm, true)->Name("preset/load_ten_blocks")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(loadPreset, cold, false)->Name("preset/load_ten_blocks_new")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(processEngine, empty, kTypicalPath, false)->Name("engine/empty_path/128");
BENCHMARK_CAPTURE(processEngine, typical, kTypicalPath, true)->Name("engine/gate_drive_amp_eq_volume/128");
