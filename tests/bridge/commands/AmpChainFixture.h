#pragma once

#include "bridge/NativeCommandDispatcher.h"
#include "commands/CommandTestSupport.h"
#include "custom/SigPathModel.h"
#include "engine/module/IBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa::test
{
// A module block with fixed realtime data: kind 0 a two-channel meter at minus infinity and
// -6 dB, kind 2 the values 0.5 and 0.25, the spectrum three bins from minus infinity up.
class FakeCore : public cv::vexa::IBlock
{
public:
    static constexpr int kMeter = 0;
    static constexpr int kLevels = 2;

    explicit FakeCore(int params) : values(static_cast<size_t>(params), 0.25f) {}

    int paramCount() override { return static_cast<int>(values.size()); }
    void setParam(int index, float value) override;
    float paramValue(int index) override;
    std::string getId() override { return "fake"; }
    std::string paramValueString(int index) override { return "value " + std::to_string(index); }
    bool isActive() override { return on; }
    void activate() override { on = true; }
    void deactivate() override { on = false; }
    bool isSelected() override { return false; }
    void select() override {}
    void unselect() override {}
    bool getRealtimeData(int kind, void* dst, int size) override;
    int realtimeDataSize(int kind) override;
    bool getBinaryData(int, void*, int) override { return false; }
    bool getBinaryData(int, void*, int, int) override { return false; }
    int getBinaryDataSize(int) override { return 0; }
    int getBinaryDataSize(int, int) override { return 0; }
    bool setBinaryData(int, void*, int) override { return false; }
    bool setBinaryData(int, void*, int, int) override { return false; }
    std::string name() override { return "fake"; }
    bool Process(ProcessParam*) noexcept override { return false; }
    void onSystemParamChanged(const SystemParam&) override {}

    std::vector<float> values;
    bool on = false;
    int sets = 0;
};

// An amplifier chain of fake blocks ("vexa.preamp" with three parameters, "vexa.empty" with
// none, "vexa.meter" with two) behind an editor and a dispatcher without a processor.
class AmpChainFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    // A block with `params` parameters appended to the chain; its core.
    FakeCore* add(const std::string& id, int params);
    std::string run(const std::string& cmd, const std::string& text = "");
    Json::Value runJson(const std::string& cmd, const std::string& text = "");

    SigPathModel chain;
    FakeEditor editor;
    NativeCommandDispatcher dispatcher{nullptr, nullptr, editor};
    FakeCore* preamp = nullptr;
};
} // namespace vexa::test
