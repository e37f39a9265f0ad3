/*
 * Writes a block's plain properties, parameters and binary data to JSON and reads them back into
 * the block and its module. Two identifiers have their own layout in "params": for
 * "vexa.toneMatching" the binary array comes first, for "vexa.IRLoader" it comes after the last
 * parameter; other blocks have parameters alone. The reading side finds the array by these
 * positions, so serializeParams and the two special readers must change together. readParam logs
 * and skips a bad element, and the rest of the block is still read.
 */
#include "custom/BlockModel.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"

#include <climits>
#include <cmath>
#include <vector>

namespace
{
constexpr const char* kToneMatching = "vexa.toneMatching";
constexpr const char* kIRLoader = "vexa.IRLoader";
// The tone-matching block keeps its parameter 0 (the module's command) under this "id".
constexpr int kToneMatchingCommandId = 100;
const std::vector<std::string> kPlainProperties = {"isActive", "selected", "id", "name"};

Json::Value paramElement(int id, Json::Value value)
{
    Json::Value element(Json::objectValue);
    element["id"] = id;
    element["value"] = std::move(value);
    return element;
}

// Gives a null value past the end or when params is no array, so callers need no size check. The
// null is static because a reference to it is returned.
const Json::Value& elementAt(const Json::Value& params, Json::ArrayIndex i)
{
    static const Json::Value none;
    return params.isArray() && i < params.size() ? params[i] : none;
}

bool paramIdOf(const Json::Value& element, int& id)
{
    return JsonInput::toInt(JsonInput::member(element, "id"), id);
}
} // namespace

Json::Value BlockModel::serializeToJson() const
{
    Json::Value json = serializeJsonProperties(kPlainProperties);
    const std::string id = getStr("id");
    if (id == kIRLoader)
    {
        json["wavFileName"] = getStr("wavFileName");
        json["wavBitDepth"] = getUInt32("wavBitDepth");
        json["wavSampleRate"] = static_cast<double>(getFloat("wavSampleRate"));
    }
    serializeParams(json);
    return json;
}

void BlockModel::serializeParams(Json::Value& json) const
{
    // With three parameters a tone-matching block gives the ids 0 (binary), 100, 1, 2: parameter 0
    // moves to 100 because the binary array already holds id 0. An IR loader with three gives 0,
    // 1, 2 and then 3 for its binary array.
    const std::string id = getStr("id");
    const bool toneMatching = id == kToneMatching;
    Json::Value params(Json::arrayValue);
    if (toneMatching)
        appendBinary(params, 0);
    const int count = paramCount();
    for (int i = 0; i < count; ++i)
        params.append(paramElement(toneMatching && i == 0 ? kToneMatchingCommandId : i,
                                   static_cast<double>(blockCore->paramValue(i))));
    if (id == kIRLoader)
        appendBinary(params, count);
    json["params"] = params;
}

void BlockModel::appendBinary(Json::Value& params, int id) const
{
    // A block without a module, or a module reporting a negative size, gives an empty array. The
    // element is still appended, which keeps the positions the readers count on.
    const int bytes = blockCore != nullptr ? std::max(blockCore->getBinaryDataSize(0, 0), 0) : 0;
    // Bytes beyond a whole number of floats are dropped: 10 bytes give 2 values. The values start
    // at 0, so what the module leaves unwritten is saved as 0.
    std::vector<float> values(static_cast<size_t>(bytes) / sizeof(float), 0.0f);
    if (!values.empty())
        blockCore->getBinaryData(0, values.data(), static_cast<int>(values.size() * sizeof(float)), 0);
    Json::Value array(Json::arrayValue);
    for (float v : values)
        array.append(std::isfinite(v) ? static_cast<double>(v) : 0.0); // JSON has no NaN
    params.append(paramElement(id, array));
}

void BlockModel::deserializeJson(const Json::Value& json)
{
    if (!json.isObject())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] block %s: JSON to read is not an object",
                             getStr("id").c_str());
        return;
    }
    const Json::Value& params = JsonInput::member(json, "params");
    // The branch is chosen by the id in the JSON, because the block's own "id" is not read until
    // the plain properties at the end.
    const std::string id = JsonInput::text(JsonInput::member(json, "id"));
    if (id == kToneMatching)
        readToneMatching(params);
    else if (id == kIRLoader)
        readIRLoader(json, params);
    else if (params.isArray())
        for (const Json::Value& element : params)
            readParam(element);
    deserializePropertiesFromJson(kPlainProperties, json);
}

void BlockModel::readToneMatching(const Json::Value& params)
{
    // The filter goes in before any parameter, and the command (parameter 0) comes last.
    setBinaryFromJson(JsonInput::member(elementAt(params, 0), "value"));
    // Stays 0 when no element has id 100, and is then still sent to parameter 0 after the loop.
    float command = 0.0f;
    // Starts at 1 because element 0 is the binary array.
    for (Json::ArrayIndex i = 1; params.isArray() && i < params.size(); ++i)
    {
        int paramId = 0;
        if (paramIdOf(params[i], paramId) && paramId == kToneMatchingCommandId)
            JsonInput::toFloat(JsonInput::member(params[i], "value"), command);
        else
            readParam(params[i]);
    }
    setParamValueTo(command, 0);
}

void BlockModel::readIRLoader(const Json::Value& json, const Json::Value& params)
{
    float rate = 0.0f;
    unsigned int depth = 0;
    JsonInput::toFloat(JsonInput::member(json, "wavSampleRate"), rate);
    JsonInput::toUInt(JsonInput::member(json, "wavBitDepth"), depth);
    set("wavFileName", __CVValue__(JsonInput::text(JsonInput::member(json, "wavFileName"))));
    set("wavSampleRate", __CVValue__(rate));
    set("wavBitDepth", __CVValue__(depth));
    // The impulse is found by position and skipped by identifier.
    const int count = paramCount();
    if (setBinaryFromJson(
            JsonInput::member(elementAt(params, static_cast<Json::ArrayIndex>(count)), "value")))
        CVLogWithSrcLocation(__FILE__, __LINE__, "success to set impulse value to DSP");
    for (Json::ArrayIndex i = 0; params.isArray() && i < params.size(); ++i)
    {
        // The element whose id equals the parameter count is the binary array, not a parameter.
        // One without a readable id goes to readParam, which logs it.
        int paramId = 0;
        if (!paramIdOf(params[i], paramId) || paramId != count)
            readParam(params[i]);
    }
}

void BlockModel::readParam(const Json::Value& element)
{
    int id = 0;
    float value = 0.0f;
    if (paramIdOf(element, id) && JsonInput::toFloat(JsonInput::member(element, "value"), value))
        setParamValueTo(value, id);
    else
        CVLogWithSrcLocation(__FILE__, __LINE__,
                             "[ERROR] block %s: a parameter without a number id and value",
                             getStr("id").c_str());
}

// All or nothing: the values are converted before the module is called, so one bad value leaves
// the module's data as it was. The result is also false when the JSON is no array, there is no
// module, or the module refuses.
bool BlockModel::setBinaryFromJson(const Json::Value& values)
{
    if (!values.isArray() || blockCore == nullptr)
        return false;
    // The byte count is passed as an int; with 4-byte floats the largest array taken has 536870911
    // values.
    if (values.size() > static_cast<Json::ArrayIndex>(INT_MAX / sizeof(float)))
        return false;
    std::vector<float> data(values.size(), 0.0f);
    for (Json::ArrayIndex i = 0; i < values.size(); ++i)
        if (!JsonInput::toFloat(values[i], data[i]))
        {
            CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] block %s: binary data %u is not a number",
                                 getStr("id").c_str(), i);
            return false;
        }
    const bool taken =
        blockCore->setBinaryData(0, data.data(), static_cast<int>(data.size() * sizeof(float)), 0);
    if (!taken)
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] block %s: the module refused %u binary values",
                             getStr("id").c_str(), values.size());
    return taken;
}
