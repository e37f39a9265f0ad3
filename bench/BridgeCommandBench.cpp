// Page commands through the dispatcher's text entry (parse, route, command, styled answer), as
// the page sends them: one "KeltoSigPath.SetFxParameter" of a slider drag on a real path, and the
// polls of the amplifier designer's displays, "Fx.GetFFTData" and "Fx.GetRealtimeData", on the
// blocks of a factory custom amplifier that has run.
#include "BenchProcessor.h"
#include "appmodel/ProjectModel.h"
#include "bridge/KeltoSigPathNativeCommandHandler.h"
#include "bridge/NativeCommandDispatcher.h"
#include "bridge/commands/CommandTestSupport.h"
#include "custom/AmpModel.h"
#include "custom/BlockModel.h"
#include "dsp/AutoBuffer.h"
#include "engine/facade/IKeltoSigPath.h"
#include "engine/module/SigPathImpl.h"
#include "shell/AppProcessorModels.h"
#include "state/KeltoSigPathModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kFrames = 128;
constexpr double kRate = 48000.0;
constexpr const char* kClean = "8F2C6A10-3B4D-4E5F-9A01-0000000000A1";

// A processor, an editor and the dispatcher over them.
struct CommandRig
{
    CommandRig() : processor(benchProcessor(kRate, kFrames)), dispatcher(processor.get(), &engine(), editor)
    {
    }

    cv::vexa::IAudioProcessorManager& engine() { return processor->engineForTests(); }
    AppModel& app() { return dynamic_cast<AppProcessorModels&>(*processor->modelsForTests()).appModel(); }

    std::unique_ptr<CVAudioProcessor> processor;
    vexa::test::FakeEditor editor;
    NativeCommandDispatcher dispatcher;
};

// The factory amplifier loaded into the project amplifier, its chain run for a second of a sine
// so that every block has a spectrum and meters to give.
void loadAndRunAmp(CommandRig& rig)
{
    const std::string amps = benchScratch() + "/resources/HTML/FactoryDefaultAmps";
    if (!std::filesystem::exists(amps))
    {
        std::filesystem::create_directories(amps);
        std::filesystem::copy(VEXA_SOURCE_RESOURCES "/HTML/FactoryDefaultAmps", amps,
                              std::filesystem::copy_options::recursive);
    }
    AmpModel* amp = rig.app().project()->amp();
    amp->loadWithId(kClean);
    rig.editor.chain = amp->sigPath();
    auto& chain = dynamic_cast<cv::vexa::SigPathImpl&>(*rig.engine().sigPath());
    chain.systemParam.sampleRate = static_cast<int>(kRate);
    chain.systemParam.bufferSize = kFrames;
    chain.systemParam.channels = 2;
    chain.onSystemParamChanged(chain.systemParam);
    AutoBuffer in[2], out[2];
    for (AutoBuffer* set : {in, out})
        for (int c = 0; c < 2; ++c)
            set[c].resizeTo(kFrames);
    cv::audioprocessor::AudioProcessor::ProcessParam param;
    param.channels = 2;
    param.inputs = in;
    param.outputs = out;
    for (int b = 0, t = 0; b < static_cast<int>(kRate) / kFrames; ++b)
    {
        for (int k = 0; k < kFrames; ++k, ++t)
            in[0][k] = in[1][k] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 220.0 * t / kRate));
        chain.Process(&param);
    }
}

void setFxParameter(benchmark::State& state)
{
    CommandRig rig;
    auto handler = std::make_unique<KeltoSigPathNativeCommandHandler>();
    handler->model = rig.processor->keltoSigPathModel();
    handler->processor = rig.processor.get();
    handler->editor = &rig.editor;
    rig.dispatcher.registerHandler("KeltoSigPath", std::move(handler));
    rig.engine().keltoSigPath()->NewFx(0, 0, "KELTO.EQ10", "", "", false);
    const std::string texts[2] = {R"({"index":{"section":0,"row":0},"id":"3","value":0.25})",
                                  R"({"index":{"section":0,"row":0},"id":"3","value":0.75})"};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            rig.dispatcher.executeNativeCommand("KeltoSigPath.SetFxParameter", texts[i ^= 1]));
}

// One display poll on a block of the amplifier; the answer's size as a counter.
void poll(benchmark::State& state, const char* cmd, const std::string& text)
{
    CommandRig rig;
    loadAndRunAmp(rig);
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        const std::string answer = rig.dispatcher.executeNativeCommand(cmd, text);
        bytes = answer.size();
        benchmark::DoNotOptimize(answer.data());
    }
    state.counters["answer_bytes"] = static_cast<double>(bytes);
}

void pollFft(benchmark::State& state)
{
    poll(state, "Fx.GetFFTData", R"({"id":"vexa.cab"})");
}

void pollRealtime(benchmark::State& state)
{
    poll(state, "Fx.GetRealtimeData", R"({"id":"vexa.toneMatching","index":0})");
}
// The same read without the dispatcher and the JSON: what the block's core costs.
void realtimeCoreOnly(benchmark::State& state)
{
    CommandRig rig;
    loadAndRunAmp(rig);
    BlockModel* block = rig.editor.chain->block("vexa.toneMatching");
    const int bytes = block->realtimeDataSizeOfIndex(0);
    std::vector<float> buffer(static_cast<std::size_t>(bytes) / sizeof(float));
    for (auto _ : state)
        benchmark::DoNotOptimize(block->realtimeDataOfIndex(0, buffer.data(), static_cast<unsigned>(bytes)));
}
} // namespace

BENCHMARK(setFxParameter)->Name("bridge/kelto_set_fx_parameter")->Unit(benchmark::kMicrosecond);
BENCHMARK(pollFft)->Name("bridge/fx_get_fft_data")->Unit(benchmark::kMicrosecond);
BENCHMARK(pollRealtime)->Name("bridge/fx_get_realtime_data")->Unit(benchmark::kMicrosecond);
BENCHMARK(realtimeCoreOnly)->Name("bridge/fx_realtime_core_only")->Unit(benchmark::kMicrosecond);
