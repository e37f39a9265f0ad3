/*
 * Builds the processor and dispatcher for each test and brings them to a known, quiet state. The
 * files that the engine reads are put in place once per suite, before the first processor exists.
 * SetUp() then empties the path, switches off the extra blocks and clears the log, so a test
 * starts with only what it adds. Commands go in through run() or runJson(), and audio through
 * processSine().
 */
#include "commands/ProcessorFixture.h"

#include "LogCapture.h"
#include "ModelTestEnvironment.h"
#include "engine/facade/DataLayoutCheck.h"
#include "engine/facade/IKeltoSigPath.h"
#include "engine/module/IBlock.h"
#include "model/ProductHelper.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace vexa::test
{
void ProcessorFixture::SetUpTestSuite()
{
    // The factory default preset and the gear configuration.
    fs::remove_all(testRoot() + "/resources");
    // The old copy is removed first, so files that an earlier suite changed or added do not
    // remain.
    fs::copy(VEXA_SOURCE_DIR "/resources", testRoot() + "/resources", fs::copy_options::recursive);
    // The engine keeps the documents folder only when its layout marker is current.
    const fs::path presets = fs::path(ProductHelper::docPath()) / "Presets";
    fs::create_directories(presets);
    // The stream is a temporary and closes at the end of this statement, so the marker is fully
    // written before an engine looks for it.
    std::ofstream(presets / "version.id") << DataLayoutCheck::kLayoutId << "\n";
}

void ProcessorFixture::SetUp()
{
    processor = std::make_unique<CVAudioProcessor>();
    processor->setPlayConfigDetails(2, 2, kRate, kBlock);
    processor->prepareToPlay(kRate, kBlock);
    auto& engine = processor->engineForTests();
    // Removing the first block moves the next one up, so position (0, 0) is used each time. The
    // limit of 64 ends the loop even if a removal does not shrink the list.
    for (int i = 0; i < 64 && engine.keltoSigPath()->serializeToToggleFxJson().size() > 0; ++i)
        engine.keltoSigPath()->Remove(0, 0);
    for (cv::vexa::IBlock* block : {engine.noiseGate(), engine.roomControl(), engine.humReduction()})
        if (block != nullptr)
            block->deactivate();
    dispatcher = std::make_unique<NativeCommandDispatcher>(processor.get(), &engine, editor);
    LogCapture::instance().take();
}

void ProcessorFixture::TearDown()
{
    // The dispatcher holds plain pointers to the processor and its engine, so it has to go first.
    dispatcher.reset();
    processor.reset();
}

std::string ProcessorFixture::run(const std::string& cmd, const std::string& text)
{
    return dispatcher->executeNativeCommand(cmd, text);
}

Json::Value ProcessorFixture::runJson(const std::string& cmd, const std::string& text)
{
    Json::Value out;
    Json::Reader().parse(run(cmd, text), out);
    return out;
}

float ProcessorFixture::processSine(double hz, int blocks)
{
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        // `t` is a member and runs on across blocks and calls, so the sine continues without a
        // jump. At 11025 Hz, a quarter of the rate, the samples are about 0, 0.5, 0, -0.5.
        for (int k = 0; k < kBlock; ++k, ++t)
        {
            const auto value =
                static_cast<float>(0.5 * std::sin(2.0 * M_PI * hz * static_cast<double>(t) / kRate));
            buffer.setSample(0, k, value);
            buffer.setSample(1, k, value);
        }
        processor->processBlock(buffer, midi);
        // Each block overwrites the peak, so the result is that of the last block, after any
        // earlier ones have let the effects settle. With no blocks it is 0.
        peak = buffer.getMagnitude(0, 0, kBlock);
    }
    return peak;
}
} // namespace vexa::test
