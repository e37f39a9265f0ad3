// The plug-in shell: one 128-frame stereo block through the processor's processBlock with an
// empty path (denormal flush, routing, MIDI check and the engine) against the engine's Process
// alone on the same blocks; then one block of the encrypted log (encrypt and append).
#include "BenchProcessor.h"
#include "BenchSupport.h"
#include "shell/EncryptedFileLogger.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kShellFrames = 128;
constexpr double kShellRate = 48000.0;

void processorBlock(benchmark::State& state)
{
    const auto processor = benchProcessor(kShellRate, kShellFrames);
    PluckedStrings strings(kShellFrames);
    juce::AudioBuffer<float> buffer(2, kShellFrames);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        const float* const* block = strings.next();
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, block[c], kShellFrames);
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[kShellFrames - 1]);
    }
    setRealTimeFactor(state, kShellFrames / kShellRate);
}

void engineProcessAlone(benchmark::State& state)
{
    const auto processor = benchProcessor(kShellRate, kShellFrames);
    cv::vexa::IAudioProcessorManager& engine = processor->engineForTests();
    PluckedStrings strings(kShellFrames);
    AutoBuffer in[2], out[2];
    for (int c = 0; c < 2; ++c)
    {
        in[c].resizeTo(kShellFrames);
        out[c].resizeTo(kShellFrames);
    }
    cv::vexa::IAudioProcessorManager::ProcessParam param;
    param.channels = 2;
    param.inputs = in;
    param.outputs = out;
    for (auto _ : state)
    {
        const float* const* block = strings.next();
        for (int c = 0; c < 2; ++c)
        {
            std::copy(block[c], block[c] + kShellFrames, in[c].data);
            std::copy(block[c], block[c] + kShellFrames, out[c].data);
        }
        benchmark::DoNotOptimize(engine.Process(&param));
        benchmark::DoNotOptimize(out[0][kShellFrames - 1]);
    }
    setRealTimeFactor(state, kShellFrames / kShellRate);
}

// One 117-byte message: one RSA block, opened, appended and closed.
void logBlock(benchmark::State& state)
{
    const juce::File file(juce::String(benchScratch() + "/tmp/bench_enc.log"));
    EncryptedFileLogger logger(file, "", 0);
    const juce::String message = juce::String::repeatedString("x", 117);
    for (auto _ : state)
        logger.logMessage(message);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 117);
    file.deleteFile();
}
} // namespace

BENCHMARK(processorBlock)->Name("shell/processor_block_empty_path");
BENCHMARK(engineProcessAlone)->Name("shell/engine_process_empty_path");
BENCHMARK(logBlock)->Name("shell/log_block")->Unit(benchmark::kMicrosecond);
