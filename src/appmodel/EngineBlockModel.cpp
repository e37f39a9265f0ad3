/*
 * Lets go of the engine's block in its own destructor, while ownCore still resolves to the
 * override here.
 */
#include "appmodel/EngineBlockModel.h"

EngineBlockModel::~EngineBlockModel()
{
    EngineBlockModel::setCore(nullptr);
}

void EngineBlockModel::init()
{
    BlockModel::init();
}

void EngineBlockModel::setCore(cv::vexa::IBlock* core)
{
    BlockModel::setCore(core);
}

bool EngineBlockModel::ownCore()
{
    return false;
}
