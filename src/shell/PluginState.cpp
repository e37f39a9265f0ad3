/*
 * Converts the plug-in state between Values and the bytes a host stores. Writing builds the JSON
 * object, styles it and ends it with a NUL; reading cuts the bytes at the first NUL, parses them
 * and checks the members one by one, so a wrong member does not stop the others. The outcome of
 * reading is a set of optional changes that the caller has to apply, an empty one meaning that the
 * current value stays.
 */
#include "shell/PluginState.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"

#include <cmath>
#include <cstring>

namespace
{
void logWrongType(const char* name, const Json::Value& value)
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "plug-in state: %s skipped, a %s", name,
                         JsonInput::typeName(value));
}

// A number that toFloat refuses is logged and skipped just like a value of another type.
std::optional<float> readTuner(const Json::Value& value)
{
    float hz = 0.0f;
    if (value.isNumeric() && JsonInput::toFloat(value, hz))
        return hz;
    logWrongType("tunerA4", value);
    return std::nullopt;
}

std::optional<double> readBpm(const Json::Value& value)
{
    // The type is tested first because asDouble fails on a string; an infinite tempo is skipped as
    // well.
    if (value.isNumeric() && std::isfinite(value.asDouble()))
        return value.asDouble();
    logWrongType("bpm", value);
    return std::nullopt;
}

// 1 when the channel is absent or null, the channel when it is 1 or 2, else 0.
std::optional<int> readMono(const Json::Value& on, const Json::Value& channel)
{
    // Only a real boolean counts here: a 1 or the text "true" is logged and leaves the status
    // unchanged, whereas false is a valid answer and sets it to 0.
    if (!on.isBool())
    {
        logWrongType("MonoStereo", on);
        return std::nullopt;
    }
    if (!on.asBool())
        return 0;
    if (channel.isNull())
        return 1;
    // With MonoStereo true, a channel of 2 gives 2, but 3 or a text gives 0, without a log entry.
    int number = 0;
    if (channel.isNumeric() && JsonInput::toInt(channel, number) && (number == 1 || number == 2))
        return number;
    return 0;
}
} // namespace

Json::Value PluginState::document(const Values& values)
{
    Json::Value json(Json::objectValue);
    json["appModel"] = values.appModel;
    json["tunerA4"] = values.tunerA4;
    // A tempo equal to the host's is left out, so reading the state back leaves bpm empty and does
    // not override the tempo in use.
    if (values.bpm != values.dawBpm)
        json["bpm"] = values.bpm;
    // Any status other than 1 or 2 is written as false with no channel, which reads back as 0.
    const bool mono = values.monoStereoStatus == 1 || values.monoStereoStatus == 2;
    json["MonoStereo"] = mono;
    if (mono)
        json["MonoChannel"] = values.monoStereoStatus;
    return json;
}

std::string PluginState::write(const Values& values)
{
    std::string text = Json::StyledWriter().write(document(values));
    // The NUL becomes part of the string's length, so a caller that stores size() bytes stores it
    // too.
    text.push_back('\0');
    return text;
}

std::optional<PluginState::Changes> PluginState::read(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    // The search stops at size, so data without a NUL is not read past its end; a null pointer
    // counts as empty text.
    const std::size_t length = bytes != nullptr ? strnlen(bytes, size) : 0;
    Json::Value json;
    if (!JsonInput::parseObject(std::string(bytes != nullptr ? bytes : "", length), json, "plug-in state"))
        return std::nullopt;
    Changes changes;
    if (const Json::Value& tuner = JsonInput::member(json, "tunerA4"); !tuner.isNull())
        changes.tunerA4 = readTuner(tuner);
    if (const Json::Value& bpm = JsonInput::member(json, "bpm"); !bpm.isNull())
        changes.bpm = readBpm(bpm);
    if (const Json::Value& mono = JsonInput::member(json, "MonoStereo"); !mono.isNull())
        changes.monoStereoStatus = readMono(mono, JsonInput::member(json, "MonoChannel"));
    // The model is passed on whole; its members are not examined here.
    if (const Json::Value& model = JsonInput::member(json, "appModel"); model.isObject())
        changes.appModel = model;
    else if (!model.isNull())
        logWrongType("appModel", model);
    return changes;
}
