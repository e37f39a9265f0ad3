#include "custom/CustomModelServices.h"

#include "custom/BlockModel.h"
#include "custom/VEXADistortion.h"
#include "custom/VexaAmp.h"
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

CFx* CustomModelServices::createVexaAmp(const IFxDescriptor* descriptor)
{
    return descriptor != nullptr ? VexaAmp::createVexaAmp(*descriptor) : nullptr;
}

CFx* CustomModelServices::createVexaDist(const IFxDescriptor* descriptor)
{
    return descriptor != nullptr ? VEXADistortion::createVexaDist(*descriptor) : nullptr;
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
