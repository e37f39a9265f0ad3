#include "appmodel/PresetManagerServices.h"

#include "appmodel/PresetManager.h"
#include "engine/services/EngineServices.h"

void PresetManagerServices::install()
{
    static PresetManagerServices services;
    EngineServices::setPresetServices(&services);
}

std::vector<std::string> PresetManagerServices::getFxAmp()
{
    return PresetManager::getFxAmp();
}

// The manager's folder queries keep no state: a temporary manager answers them.

Json::Value PresetManagerServices::getAmpData(const std::string& id)
{
    return PresetManager().getAmpData(id);
}

Json::Value PresetManagerServices::getDistData(const std::string& id)
{
    return PresetManager().getDistData(id);
}
