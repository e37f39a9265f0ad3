#pragma once

#include "ChainTestSupport.h"
#include "CustomModelFixture.h"
#include "FacadeTestSupport.h"

#include "custom/CustomFolderRegistration.h"
#include "custom/CustomModelServices.h"
#include "engine/facade/KeltoSigPathImpl.h"
#include "engine/main/IAudioProcessorManager.h"
#include "engine/services/EngineServices.h"
#include "support/AllocationCounter.h"

#include <memory>
#include <vector>

// The real engine over the shipped factory amplifiers and pedals: the factory folders copied
// into the test resources, the product folders registered and the custom-model services
// installed as at start-up, the library at 48000 Hz.
class CustomBlockFixture : public CustomModelFixture
{
protected:
    static constexpr const char* kClean = "8F2C6A10-3B4D-4E5F-9A01-0000000000A1";
    static constexpr const char* kCrunch = "8F2C6A10-3B4D-4E5F-9A01-0000000000A2";
    static constexpr const char* kPedal = "5D1E7B20-6C3A-4F2B-8E11-0000000000D1";

    void SetUp() override
    {
        CustomModelFixture::SetUp();
        installFactoryFolders();
        CustomFolderRegistration::registerProductFolders();
        CustomModelServices::install();
        vexa::test::writeLayoutMarker();
        LibCommon::sampleRate = 48000.0f;
        BlockModel::setInitSampleRate(48000.0f);
    }

    void TearDown() override
    {
        EngineServices::setCustomFxServices(nullptr);
        CustomModelFixture::TearDown();
    }

    // A new engine at `rate` with blocks of up to `frames`.
    static std::unique_ptr<cv::vexa::IAudioProcessorManager> makeEngine(int rate, int frames)
    {
        std::unique_ptr<cv::vexa::IAudioProcessorManager> engine(
            cv::vexa::IAudioProcessorManager::create(static_cast<float>(rate)));
        engine->setSystemParam(vexa::test::settings(rate, frames));
        return engine;
    }

    static KeltoSigPathImpl& facadeOf(cv::vexa::IAudioProcessorManager& engine)
    {
        return *dynamic_cast<KeltoSigPathImpl*>(engine.keltoSigPath());
    }

    // The settings every module block of the chain holds.
    static std::vector<cv::audioprocessor::AudioProcessor::SystemParam>
    coreSettings(cv::vexa::ISigPath& chain)
    {
        std::vector<cv::audioprocessor::AudioProcessor::SystemParam> all;
        for (int i = 0; i < chain.blockCount(); ++i)
            all.push_back(dynamic_cast<cv::audioprocessor::AudioProcessor*>(chain.getBlock(i))->systemParam);
        return all;
    }

    // Runs a plucked string (both channels) through the engine in blocks of `frames`; the left
    // output and input. Returns the allocations and releases the engine made.
    static size_t runPluck(cv::vexa::IAudioProcessorManager& engine, int frames, int blocks,
                           std::vector<float>& in, std::vector<float>& out)
    {
        size_t allocations = 0;
        in = vexa::test::pluck(109, frames * blocks);
        out.assign(in.size(), 0.0f);
        vexa::test::TestBlock block(frames);
        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < frames; ++k)
                    block.inputs[c][k] = block.outputs[c][k] = in[static_cast<size_t>(b * frames + k)];
            {
                vexa::test::AllocationCounter counter;
                engine.Process(block.param());
                allocations += counter.allocations() + counter.deallocations();
            }
            for (int k = 0; k < frames; ++k)
                out[static_cast<size_t>(b * frames + k)] = block.out(0, k);
        }
        return allocations;
    }
};
