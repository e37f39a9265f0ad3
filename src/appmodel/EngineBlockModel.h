#pragma once

#include "custom/BlockModel.h"

// A block model bound to one of the engine's fixed blocks (noise gate, room control, hum
// reduction), which the engine owns for its lifetime: the model never deletes its core, and
// lets go of it before the block model goes.
class EngineBlockModel : public BlockModel
{
public:
    EngineBlockModel() = default;
    ~EngineBlockModel() override;

    void init() override;
    void setCore(cv::vexa::IBlock* core) override;
    bool ownCore() override;
};
