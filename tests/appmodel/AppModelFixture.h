#pragma once

#include "appmodel/AppModel.h"
#include "engine/main/IAudioProcessorManager.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>

namespace vexa::test
{
// Fresh documents and a fresh copy of the repository's resources, the product folders
// registered as at start-up, the log emptied.
class AppModelFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static std::string docs();
    static std::string resources();
    static void putText(const std::string& path, const std::string& text);
    static Json::Value parsed(const std::string& text);
    // Whether a log line since the last call holds the fragment (lines are consumed).
    static bool logged(const std::string& fragment);
};

// The real engine at 48000 Hz and an application model bound to it as the processor binds it;
// the model goes first, so its cores leave the engine before the engine goes.
struct EngineApp
{
    EngineApp();
    ~EngineApp();

    std::unique_ptr<cv::vexa::IAudioProcessorManager> engine;
    AppModel app;
};
} // namespace vexa::test
