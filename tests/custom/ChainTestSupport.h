#pragma once

#include "custom/BlockCoreFactory.h"
#include "custom/SigPathModel.h"
#include "engine/module/BlockImpl.h"
#include "engine/module/SigPathImpl.h"

#include <json/json.h>

#include <string>
#include <vector>

namespace vexa::test
{
// A pedal stage that is not registered: a "KELTO.Volume" that answers to the stage's name.
class FixtureCore : public cv::vexa::BlockImpl
{
public:
    FixtureCore(const std::string& stage, const SystemParam* sp);
    std::string getId() override { return stage; }
    std::string name() override { return stage; }

private:
    std::string stage;
};

// While it exists, module blocks "VD.*" are fixture cores and the rest come from the registry.
class FixtureCores
{
public:
    FixtureCores();
    ~FixtureCores();
    FixtureCores(const FixtureCores&) = delete;
    FixtureCores& operator=(const FixtureCores&) = delete;
};

// A module block that records what is done to it ("binary 8192", "param 3=0.5", "activate").
class RecordingCore : public cv::vexa::IBlock
{
public:
    explicit RecordingCore(std::string module, int params = 9)
        : id(std::move(module)), values(static_cast<size_t>(params))
    {
    }
    int paramCount() override { return static_cast<int>(values.size()); }
    void setParam(int index, float value) override;
    float paramValue(int index) override;
    std::string getId() override { return id; }
    std::string paramValueString(int) override { return "recorded"; }
    bool isActive() override { return on; }
    void activate() override;
    void deactivate() override;
    bool isSelected() override { return false; }
    void select() override { calls.push_back("select"); }
    void unselect() override { calls.push_back("unselect"); }
    bool getRealtimeData(int, void*, int) override { return false; }
    int realtimeDataSize(int) override { return 0; }
    bool getBinaryData(int, void*, int) override { return false; }
    bool getBinaryData(int, void*, int, int) override { return false; }
    int getBinaryDataSize(int) override { return 0; }
    int getBinaryDataSize(int, int) override { return 0; }
    bool setBinaryData(int, void*, int size) override;
    bool setBinaryData(int, void*, int size, int) override;
    std::string name() override { return id; }
    bool Process(ProcessParam*) noexcept override { return false; }
    void onSystemParamChanged(const SystemParam&) override {}

    std::string id;
    std::vector<float> values;
    bool on = false;
    std::vector<std::string> calls;
};

// A chain model bound to an engine chain at 48000 Hz with 128-frame blocks. The model goes
// first, so its cores leave the chain before it is destroyed.
struct ChainRig
{
    explicit ChainRig(int frames = 128);

    // Runs `input` (mono, both channels) through the engine chain in blocks; the left output.
    std::vector<float> process(const std::vector<float>& input);

    int frames;
    cv::vexa::SigPathImpl chain;
    SigPathModel model;
};

Json::Value parseJson(const std::string& text);
// {"blocks": {"items": [...]}} of blocks with these identifiers, all active.
Json::Value chainOf(const std::vector<std::string>& ids);
// The amplifier chain: preamp, tone stack, "vexa.eq2", power amp and cabinet.
Json::Value ampChain();
std::vector<std::string> blockIds(const SigPathModel& model);
std::vector<std::string> coreIds(cv::vexa::ISigPath& chain);
bool hasLine(const std::vector<std::string>& lines, const std::string& piece);
// A plucked string (Karplus-Strong) of `period` samples, `frames` long.
std::vector<float> pluck(int period, int frames);
float rms(const std::vector<float>& samples);
bool allFinite(const std::vector<float>& samples);
} // namespace vexa::test
