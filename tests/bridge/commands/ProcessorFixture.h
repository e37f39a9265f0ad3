#pragma once

#include "bridge/NativeCommandDispatcher.h"
#include "commands/CommandTestSupport.h"
#include "shell/CVAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vexa::test
{
// A real processor over the temporary documents folder, stereo at 44100 Hz with its path
// emptied and the bottom-bar blocks off, and a dispatcher over it.
class ProcessorFixture : public ::testing::Test
{
protected:
    static constexpr double kRate = 44100.0;
    static constexpr int kBlock = 256;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    std::string run(const std::string& cmd, const std::string& text = "");
    Json::Value runJson(const std::string& cmd, const std::string& text = "");
    // One block of a sine of amplitude 0.5 (silence for 0 Hz) through processBlock; the peak of
    // channel 0 out.
    float processSine(double hz, int blocks = 1);

    std::unique_ptr<CVAudioProcessor> processor;
    FakeEditor editor;
    std::unique_ptr<NativeCommandDispatcher> dispatcher;
    long t = 0;
};
} // namespace vexa::test
