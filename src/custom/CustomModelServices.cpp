#include "custom/CustomModelServices.h"

#include "custom/BlockModel.h"
#include "engine/services/EngineServices.h"

void CustomModelServices::install()
{
    static CustomModelServices services;
    EngineServices::setCustomFxServices(&services);
}

// The folder listings and the custom blocks join here as they are built; until then the
// engine sees no custom models.
Json::Value CustomModelServices::getAllVexaAmps()
{
    return Json::Value(Json::arrayValue);
}

Json::Value CustomModelServices::getAllVexaDist()
{
    return Json::Value(Json::arrayValue);
}

CFx* CustomModelServices::createVexaAmp(const IFxDescriptor*)
{
    return nullptr;
}

CFx* CustomModelServices::createVexaDist(const IFxDescriptor*)
{
    return nullptr;
}

bool CustomModelServices::isVexaAmpWithId(const std::string&, const std::string&)
{
    return false;
}

bool CustomModelServices::isVexaDistWithId(const std::string&, const std::string&)
{
    return false;
}

void CustomModelServices::setInitSampleRate(float sampleRate)
{
    BlockModel::setInitSampleRate(sampleRate);
}
