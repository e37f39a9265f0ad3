/*
 * Applies a saved gate document to the engine block, first the parameters, then the stored
 * properties named in the final call. An element that does not convert is logged and passed over,
 * so the rest still apply.
 */
#include "appmodel/NoiseGateModel.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"

#include <cmath>

NoiseGateModel::~NoiseGateModel() = default;

std::string NoiseGateModel::description()
{
    return "NoiseGateModel";
}

void NoiseGateModel::deserializeJson(const Json::Value& json)
{
    // Null gets past this test and still reaches the property step at the end; an array or a
    // number stops here with nothing changed.
    if (!json.isNull() && !json.isObject())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s: JSON to read is not an object",
                             description().c_str());
        return;
    }
    const Json::Value& params = JsonInput::member(json, "params");
    if (params.isArray())
        for (const Json::Value& element : params)
        {
            int index = 0;
            float value = 0.0f;
            if (!JsonInput::toInt(JsonInput::member(element, "id"), index) ||
                !JsonInput::toFloat(JsonInput::member(element, "value"), value))
            {
                CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s: parameter element refused",
                                     description().c_str());
                continue;
            }
            if (index < 0 || index >= paramCount())
                continue;
            const float current = paramValueForIndex(index);
            // A block at 0.5 given 0.5 gets no call; given 0.6, or when its reading is NaN, it
            // does.
            if (std::isnan(current) || current != value)
                setParamValueTo(value, index);
        }
    deserializePropertiesFromJson({"isActive", "selected", "id", "name"}, json);
}
