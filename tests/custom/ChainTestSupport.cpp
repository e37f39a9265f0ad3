/*
 * Provides the cores, the bound chain and the JSON, signal and log helpers that the chain tests
 * share. FixtureCores changes what BlockCoreFactory makes, so it has to exist before a model
 * creates its blocks. ChainRig joins a SigPathModel to an engine chain; a test loads JSON from
 * chainOf or ampChain into the model and then runs samples through the engine side with process.
 */
#include "ChainTestSupport.h"

#include "custom/BlockModel.h"
#include "dsp/LibCommon.h"
#include "model/JsonInput.h"

#include <cmath>
#include <cstdint>

namespace vexa::test
{
// The base is built as "KELTO.Volume" before `stage` is set, and virtual calls made during that
// time do not reach the overrides here.
FixtureCore::FixtureCore(const std::string& stageName, const SystemParam* sp)
    : BlockImpl("KELTO.Volume", sp), stage(stageName)
{
}

FixtureCores::FixtureCores()
{
    BlockCoreFactory::install(
        [](const std::string& id, BlockCoreFactory::SystemParam& sp) -> cv::vexa::IBlock*
        {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: "VD.EQ" passes, a "VD." further in does not.
            if (id.rfind("VD.", 0) == 0)
                return new FixtureCore(id, &sp);
            return cv::vexa::IBlock::createWithId(id, &sp);
        });
}

// Installs an empty function, not the one that was there before, so two objects that install a
// function must not be nested.
FixtureCores::~FixtureCores()
{
    BlockCoreFactory::install({});
}

// The call is recorded before the range check, so a test sees an index outside the module even
// though no value is stored.
void RecordingCore::setParam(int index, float value)
{
    calls.push_back("param " + std::to_string(index) + "=" + std::to_string(value));
    if (index >= 0 && index < paramCount())
        values[static_cast<size_t>(index)] = value;
}

float RecordingCore::paramValue(int index)
{
    return index >= 0 && index < paramCount() ? values[static_cast<size_t>(index)] : 0.0f;
}

// Recorded even when already on, so that a needless second switch shows up in `calls`.
void RecordingCore::activate()
{
    calls.push_back("activate");
    on = true;
}

void RecordingCore::deactivate()
{
    calls.push_back("deactivate");
    on = false;
}

// Keeps only the size and reports success. Both overloads write the same text, so expectations do
// not depend on which one the model uses.
bool RecordingCore::setBinaryData(int, void*, int size)
{
    calls.push_back("binary " + std::to_string(size));
    return true;
}

bool RecordingCore::setBinaryData(int, void*, int size, int)
{
    calls.push_back("binary " + std::to_string(size));
    return true;
}

// The rates and the chain's settings come first, so that they are in place when the model is bound
// to the chain. The buffer size equals the block length that process uses.
ChainRig::ChainRig(int blockFrames) : frames(blockFrames)
{
    LibCommon::sampleRate = 48000.0f;
    BlockModel::setInitSampleRate(48000.0f);
    cv::vexa::IBlock::SystemParam sp;
    sp.sampleRate = 48000;
    sp.bufferSize = frames;
    sp.channels = 2;
    chain.systemParam = sp;
    chain.onSystemParamChanged(chain.systemParam);
    model.init();
    model.setCore(&chain);
}

// Only whole blocks are run and a shorter rest is dropped: 300 samples at 128 frames give 256
// back.
std::vector<float> ChainRig::process(const std::vector<float>& input)
{
    std::vector<float> result;
    AutoBuffer in[2], out[2];
    for (AutoBuffer* set : {in, out})
        for (int c = 0; c < 2; ++c)
            set[c].resizeTo(frames);
    cv::vexa::IBlock::ProcessParam param;
    param.channels = 2;
    param.inputs = in;
    param.outputs = out;
    for (size_t start = 0; start + static_cast<size_t>(frames) <= input.size();
         start += static_cast<size_t>(frames))
    {
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < frames; ++k)
                in[c][k] = input[start + static_cast<size_t>(k)];
        // When the chain reports false, the input stands in for the output. The left channel is
        // enough, as only that one is returned.
        if (!chain.Process(&param))
            for (int k = 0; k < frames; ++k)
                out[0][k] = in[0][k];
        result.insert(result.end(), out[0].get(), out[0].get() + frames);
    }
    return result;
}

Json::Value parseJson(const std::string& text)
{
    Json::Value json;
    JsonInput::parse(text, json, "test");
    return json;
}

Json::Value chainOf(const std::vector<std::string>& ids)
{
    Json::Value json;
    // Made an array explicitly, so that an empty list of identifiers gives an empty array and not
    // null. The same holds for "params" below.
    json["blocks"]["items"] = Json::Value(Json::arrayValue);
    for (const std::string& id : ids)
    {
        Json::Value block;
        block["id"] = id;
        block["isActive"] = true;
        block["name"] = id;
        block["selected"] = "false";
        block["params"] = Json::Value(Json::arrayValue);
        json["blocks"]["items"].append(block);
    }
    return json;
}

Json::Value ampChain()
{
    return chainOf({"vexa.preamp", "vexa.tonestack", "vexa.eq2", "vexa.poweramp", "vexa.cab"});
}

std::vector<std::string> blockIds(const SigPathModel& model)
{
    std::vector<std::string> ids;
    for (int i = 0; i < model.blockCount(); ++i)
        ids.push_back(model.nthBlock(i)->getStr("id"));
    return ids;
}

// Reads the engine side, where blockIds reads the model. A core's identifier can lack the number
// of its block, as "vexa.eq" for "vexa.eq2".
std::vector<std::string> coreIds(cv::vexa::ISigPath& chain)
{
    std::vector<std::string> ids;
    for (int i = 0; i < chain.blockCount(); ++i)
        ids.push_back(chain.getBlock(i)->getId());
    return ids;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& piece)
{
    for (const std::string& line : lines)
        if (line.find(piece) != std::string::npos)
            return true;
    return false;
}

// The start state is fixed, so every run gives the same samples. `period` must be above zero,
// because it is used as a divisor.
std::vector<float> pluck(int period, int frames)
{
    std::vector<float> line(static_cast<size_t>(period));
    uint32_t state = 12345;
    for (float& s : line)
    {
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, 0 to 16777215; the division and subtraction bring that to -1
        // up to just below 1, and the factor halves it.
        s = 0.5f * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    std::vector<float> out(static_cast<size_t>(frames));
    for (size_t k = 0; k < out.size(); ++k)
    {
        const size_t at = k % line.size();
        out[k] = line[at];
        // Twice 0.498 is 0.996, so each round averages two neighbours and loses a little level,
        // which makes the tone fade.
        line[at] = 0.498f * (line[at] + line[(at + 1) % line.size()]);
    }
    return out;
}

// Summed in double so that long signals keep their precision; no samples give 0 instead of a
// division by zero.
float rms(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * static_cast<double>(s);
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

bool allFinite(const std::vector<float>& samples)
{
    for (float s : samples)
        if (!std::isfinite(s))
            return false;
    return true;
}
} // namespace vexa::test
