// Reading a custom amplifier's chain, as every preset load with a custom amplifier does: six
// blocks (preamp, tone stack, "vexa.eq2", power amp, impulse loader with a 1024-sample impulse,
// tone matching with its 2048-coefficient filter) into a chain model bound to an engine chain
// at 48 kHz. "custom/chain_read" reads the parsed JSON, "custom/chain_read_text" parses the
// styled text first; counter "allocs" is the allocations per read.
#include "custom/BlockModel.h"
#include "custom/SigPathModel.h"
#include "dsp/LibCommon.h"
#include "engine/module/SigPathImpl.h"
#include "model/JsonInput.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
struct BoundChain
{
    BoundChain()
    {
        LibCommon::sampleRate = 48000.0f;
        BlockModel::setInitSampleRate(48000.0f);
        cv::vexa::IBlock::SystemParam sp;
        sp.sampleRate = 48000;
        sp.bufferSize = 128;
        sp.channels = 2;
        chain.systemParam = sp;
        chain.onSystemParamChanged(chain.systemParam);
        model.init();
        model.setCore(&chain);
    }

    cv::vexa::SigPathImpl chain;
    SigPathModel model;
};

std::vector<float> decaying(int n, float scale)
{
    std::vector<float> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        values[static_cast<size_t>(i)] = scale *
                                         std::exp(-4.0f * static_cast<float>(i) / static_cast<float>(n)) *
                                         std::sin(0.3f * static_cast<float>(i));
    return values;
}

// The saved form of the six-block chain with its filter and impulse.
const Json::Value& savedChain()
{
    static const Json::Value saved = []
    {
        BoundChain rig;
        Json::Value json;
        json["blocks"]["items"] = Json::Value(Json::arrayValue);
        for (const char* id : {"vexa.preamp", "vexa.tonestack", "vexa.eq2", "vexa.poweramp", "vexa.IRLoader",
                               "vexa.toneMatching"})
        {
            Json::Value block;
            block["id"] = id;
            block["isActive"] = true;
            json["blocks"]["items"].append(block);
        }
        rig.model.deserializeJson(json);
        std::vector<float> impulse = decaying(1024, 0.5f);
        std::vector<float> filter = decaying(2048, 0.1f);
        rig.model.block("vexa.IRLoader")->setBinaryDataOfIndex(0, impulse.data(), 4096, 0);
        rig.model.block("vexa.toneMatching")->setBinaryDataOfIndex(0, filter.data(), 8192, 0);
        return rig.model.serializeToJson();
    }();
    return saved;
}

void chainRead(benchmark::State& state)
{
    const Json::Value& saved = savedChain();
    BoundChain rig;
    rig.model.deserializeJson(saved);
    size_t allocations = 0;
    for (auto _ : state)
    {
        vexa::test::AllocationCounter counter;
        rig.model.deserializeJson(saved);
        allocations = counter.allocations();
    }
    state.counters["allocs"] = static_cast<double>(allocations);
}

void chainReadText(benchmark::State& state)
{
    const std::string text = savedChain().toStyledString();
    BoundChain rig;
    for (auto _ : state)
    {
        Json::Value json;
        JsonInput::parse(text, json, "chain");
        rig.model.deserializeJson(json);
    }
}
} // namespace

BENCHMARK(chainRead)->Name("custom/chain_read")->Unit(benchmark::kMillisecond);
BENCHMARK(chainReadText)->Name("custom/chain_read_text")->Unit(benchmark::kMillisecond);
