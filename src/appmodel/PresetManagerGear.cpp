// The gear configurations of the resource folder.
#include "appmodel/PresetManager.h"

#include "engine/services/GearConfigFile.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

namespace
{
using PH = ProductHelper;
} // namespace

Json::Value PresetManager::getGearConfig(const std::string& path)
{
    const std::string text = GearConfigFile::readText(path);
    Json::Value json;
    if (text.empty() || !JsonInput::parse(text, json, path.c_str()))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] gear configuration %s: missing or not JSON",
                             path.c_str());
        return Json::Value();
    }
    return json;
}

Json::Value PresetManager::getGearAmpConfig()
{
    return getGearConfig(
        PH::pathConcat(PH::pathConcat(PH::pathConcat(PH::bundlePath(), "HTML"), "Config"), "GearA.cfg"));
}

std::vector<std::string> PresetManager::getFxAmp()
{
    // Effect blocks are also made on the worker thread: the copy is made once, then only read.
    static const std::vector<std::string> fxlist = GearConfigFile::ampIdentifiers(GearConfigFile::readText());
    return fxlist;
}
