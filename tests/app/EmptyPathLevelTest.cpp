/*
 * Feeds a sine through a complete processor whose signal path has been emptied and whose bottom
 * bar blocks are off, then compares output energy with input energy. The test body strips the path
 * and switches the blocks off through the app model before sineGainDb runs the audio, so the ratio
 * belongs to what remains.
 */
#include "appmodel/AppModel.h"
#include "appmodel/BottomBarModel.h"
#include "engine/facade/IKeltoSigPath.h"
#include "shell/AppProcessorModels.h"
#include "shell/CVAudioProcessor.h"

#include "AppTestFolders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 128;

// The gain in dB of a 1 kHz sine through processBlock over one second, after a settling second.
double sineGainDb(CVAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    double in = 0.0, out = 0.0;
    long t = 0;
    // At 48000 Hz and 128 samples a block, one second is 375 blocks: 0 to 374 settle, 375 to 749
    // are summed.
    for (int b = 0; b < 2 * static_cast<int>(kRate) / kBlock; ++b)
    {
        double blockIn = 0.0;
        for (int k = 0; k < kBlock; ++k, ++t)
        {
            const auto value =
                static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(t) / kRate));
            buffer.setSample(0, k, value);
            buffer.setSample(1, k, value);
            // Summed before processBlock, which writes its output over this same buffer.
            blockIn += static_cast<double>(value) * value;
        }
        processor.processBlock(buffer, midi);
        if (b < static_cast<int>(kRate) / kBlock)
            continue;
        in += blockIn;
        for (int k = 0; k < kBlock; ++k)
            out += static_cast<double>(buffer.getSample(0, k)) * buffer.getSample(0, k);
    }
    // A ratio of energies takes the factor 10, not 20: about 0.063 gives -12 dB.
    return 10.0 * std::log10(out / in);
}
} // namespace

// The path emptied and the bottom bar's blocks off leave the output stage alone: 12 dB down.
TEST(EmptyPathLevel, TheOutputStageAloneIsTwelveDecibelsDown)
{
    prepareAppTestFolders();
    juce::ScopedJuceInitialiser_GUI gui;
    CVAudioProcessor processor;
    processor.setPlayConfigDetails(2, 2, kRate, kBlock);
    processor.prepareToPlay(kRate, kBlock);
    auto& path = *processor.audioEngine().keltoSigPath();
    // The bound of 64 ends the loop even if a removal leaves the list as it was.
    for (int i = 0; i < 64 && path.serializeToToggleFxJson().size() > 0; ++i)
        path.Remove(0, 0);
    Json::Value off;
    for (const char* name : {"noisegate", "roomControl", "humReduction"})
        off[name]["isActive"] = false;
    auto* models = dynamic_cast<AppProcessorModels*>(processor.processorModels());
    ASSERT_NE(models, nullptr);
    models->appModel().bottomBar()->deserializeJson(off);
    EXPECT_NEAR(sineGainDb(processor), -12.0, 0.1);
}
