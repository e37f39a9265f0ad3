#pragma once

#include <string>
#include <vector>

// What the engine needs of the preset store (application state and presets). The store
// installs its implementation through EngineServices; until then the engine's own default
// reads the gear configuration.
class IPresetServices
{
public:
    virtual ~IPresetServices() = default;
    // Member names of the gear configuration whose "StoreCategory" is "Amp", in member order.
    virtual std::vector<std::string> getFxAmp() = 0;
};
