// The processing graph's own cost: 128-frame blocks of 48 kHz stereo through an empty root
// chain and through a chain of ten "KELTO.Volume" blocks, against the same ten effects run
// directly one after the other. Compare graph/ten-volumes with direct/ten-volumes.
// Then the engine: loading a ten-block preset (time and allocations per load, counter "allocs")
// and blocks through the whole engine with an empty and with the typical path (blocks of 64,
// 128 and 512), and the per-block CPU time of the typical rig over 10,000 blocks.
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

#include <algorithm>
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

// Blocks of 48 kHz stereo, two plucked strings, through the whole engine as the host runs it:
// tuner check (off), input level, the fixed gate ("vexa.noisegate", on), the path, output
// level, trim. Of the bottom bar only input level, gate and output level are on: the room
// reverb and the hum reduction stay off, as does the path's global equaliser.
class EngineRig
{
public:
    template <size_t N>
    EngineRig(const char* const (&ids)[N], bool withPath, int blockFrames) : frames(blockFrames)
    {
        scratchFolder();
        LibCommon::sampleRate = static_cast<float>(kRate);
        engine.reset(cv::vexa::IAudioProcessorManager::create(static_cast<float>(kRate)));
        cv::audioprocessor::AudioProcessor::SystemParam sp;
        sp.sampleRate = kRate;
        sp.bufferSize = blockFrames;
        sp.channels = 2;
        sp.bpm = 120.0;
        engine->setSystemParam(sp);
        if (withPath)
            place(*engine->keltoSigPath(), ids);
        for (int c = 0; c < 2; ++c)
        {
            in[c].resizeTo(frames);
            out[c].resizeTo(frames);
        }
        pp.channels = 2;
        pp.inputs = in;
        pp.outputs = out;
    }

    // One block; the host hands its input in the output buffers.
    void step() noexcept
    {
        const float* const* block = strings.next();
        for (int c = 0; c < 2; ++c)
            std::copy(block[c], block[c] + frames, out[c].data);
        benchmark::DoNotOptimize(engine->Process(&pp));
        benchmark::DoNotOptimize(out[0][frames - 1]);
    }

private:
    std::unique_ptr<cv::vexa::IAudioProcessorManager> engine;
    AutoBuffer in[2], out[2];
    cv::audioprocessor::AudioProcessor::ProcessParam pp;
    int frames;
    PluckedStrings strings{frames};
};

template <size_t N> void processEngine(benchmark::State& state, const char* const (&ids)[N], bool withPath)
{
    const auto frames = static_cast<int>(state.range(0));
    EngineRig rig(ids, withPath, frames);
    for (auto _ : state)
        rig.step();
    setRealTimeFactor(state, static_cast<double>(frames) / kRate);
}

// CPU time of each of 10,000 blocks through the typical rig, as measureRepeatedRuns takes it:
// three fresh engines, each block's least time of the three.
void engineBlockTimes(benchmark::State& state)
{
    const auto frames = static_cast<int>(state.range(0));
    const auto timedRun = [frames](std::vector<double>& seconds)
    {
        EngineRig rig(kTypicalPath, true, frames);
        for (int i = 0; i < kWarmUpBlocks; ++i)
            rig.step();
        for (double& t : seconds)
        {
            const double start = threadSeconds();
            rig.step();
            t = threadSeconds() - start;
        }
    };
    measureRepeatedRuns(state, timedRun, frames);
}
} // namespace

BENCHMARK_CAPTURE(loadPreset, warm, true)->Name("preset/load_ten_blocks")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(loadPreset, cold, false)->Name("preset/load_ten_blocks_new")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(processEngine, empty, kTypicalPath, false)->Name("engine/empty_path")->Arg(128);
// The typical rig: input level, gate, "KELTO.NoiseGate", "KELTO.TS9", "Plexi" (amplifier and
// cabinet), "KELTO.EQ4", "KELTO.Volume", output level.
BENCHMARK_CAPTURE(processEngine, typical, kTypicalPath, true)
    ->Name("engine/gate_drive_amp_eq_volume")
    ->Arg(64)
    ->Arg(128)
    ->Arg(512);
BENCHMARK(engineBlockTimes)->Name("engine/rig_block_cpu")->Arg(64)->Arg(128)->Arg(512)->Iterations(1);
