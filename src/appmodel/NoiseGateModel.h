#pragma once

#include "appmodel/EngineBlockModel.h"

// The bottom bar's noise gate, bound to the engine's gate block. Reading its JSON sets only the
// parameters that differ from the block's, so a document holding the current values fires no
// parameter change.
class NoiseGateModel : public EngineBlockModel
{
public:
    NoiseGateModel() = default;
    ~NoiseGateModel() override;

    std::string description() override;
    // A null or missing "isActive" switches the block off.
    void deserializeJson(const Json::Value& json) override;
};
