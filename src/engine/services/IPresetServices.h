#pragma once

#include <json/json.h>

#include <string>
#include <vector>

// What the engine needs of the preset store (application state and presets). The store
// installs its implementation through EngineServices; until then the engine's own default
// reads the gear configuration and knows no custom-model folders.
class IPresetServices
{
public:
    virtual ~IPresetServices() = default;
    // Member names of the gear configuration whose "StoreCategory" is "Amp", in member order.
    virtual std::vector<std::string> getFxAmp() = 0;
    // {"data", "template", "meta"} of the custom amplifier or pedal folder of that identifier,
    // each member only when its file reads and parses.
    virtual Json::Value getAmpData(const std::string& id) = 0;
    virtual Json::Value getDistData(const std::string& id) = 0;
};
