/*
 * Reads typed values from a command's JSON parameters, with key() as the one way to a member. A
 * value that does not convert raises a Json exception instead of giving a default.
 */
#include "bridge/SigPathParams.h"

#include "bridge/CommandParams.h"
#include "model/JsonInput.h"

#include <cmath>

const Json::Value& SigPathParams::key(const Json::Value& params, const char* name)
{
    return JsonInput::member(params, name);
}

SigPathParams::Index SigPathParams::index(const Json::Value& params, const char* name)
{
    const Json::Value& at = key(params, name);
    // With name "from", {"from": {"section": 1, "row": 2}} gives {1, 2}.
    return {key(at, "section").asInt(), key(at, "row").asInt()};
}

int SigPathParams::integer(const Json::Value& params, const char* name)
{
    return key(params, name).asInt();
}

int SigPathParams::textId(const Json::Value& params)
{
    return CommandParams::asAtoi(key(params, "id"));
}

float SigPathParams::value(const Json::Value& params)
{
    // Tested after narrowing, since 1e39 is finite as a double but too large for a float.
    const auto narrowed = static_cast<float>(key(params, "value").asDouble());
    // A parameter store refuses it too, but the host's automation echo would not.
    if (!std::isfinite(narrowed))
        throw Json::LogicError("value is no finite float");
    return narrowed;
}

bool SigPathParams::boolean(const Json::Value& params, const char* name)
{
    const Json::Value& at = key(params, name);
    // A text is true unless empty, so "false" and "0" count as true; asBool() would throw on it.
    return at.isString() ? !at.asString().empty() : at.asBool();
}

std::string SigPathParams::infoText(const Json::Value& params, const char* name)
{
    return CommandParams::asString(key(key(params, "info"), name));
}
