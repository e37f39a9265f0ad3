#include "custom/CustomModelServices.h"

#include "custom/BlockModel.h"
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"
#include "engine/services/EngineServices.h"

void CustomModelServices::install()
{
    static CustomModelServices services;
    EngineServices::setCustomFxServices(&services);
}

Json::Value CustomModelServices::getAllVexaAmps()
{
    return VexaAmpHelper::getAllVexaAmps();
}

Json::Value CustomModelServices::getAllVexaDist()
{
    return VexaDistortionHelper::getAllVexaDist();
}

// The custom blocks join here once they are built; until then no descriptor makes one.

CFx* CustomModelServices::createVexaAmp(const IFxDescriptor*)
{
    return nullptr;
}

CFx* CustomModelServices::createVexaDist(const IFxDescriptor*)
{
    return nullptr;
}

bool CustomModelServices::isVexaAmpWithId(const std::string& id, const std::string& fileName)
{
    return VexaAmpHelper::isVexaAmpWithId(id, fileName);
}

bool CustomModelServices::isVexaDistWithId(const std::string& id, const std::string& fileName)
{
    return VexaDistortionHelper::isVexaAmpWithId(id, fileName);
}

void CustomModelServices::setInitSampleRate(float sampleRate)
{
    BlockModel::setInitSampleRate(sampleRate);
}
