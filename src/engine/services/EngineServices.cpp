/*
 * Holds one process-wide pointer for each of two service interfaces and falls back to a built-in
 * default object while that pointer is null. A setter stores the pointer and the matching getter
 * reads it on each call, so a new installation is seen by the next call but not through a
 * reference fetched earlier. The pointers are not owned: nothing here deletes an installed
 * service, so the installer must keep it alive while it can still be reached.
 */
#include "engine/services/EngineServices.h"

#include "engine/services/GearConfigFile.h"

#include <atomic>

namespace
{
// The gear configuration's amplifiers, read once per process.
class GearConfigPresetServices final : public IPresetServices
{
public:
    std::vector<std::string> getFxAmp() override
    {
        // Built on the first call and then kept, so an empty list from a failed read also stays
        // for the rest of the process.
        static const std::vector<std::string> amps =
            GearConfigFile::ampIdentifiers(GearConfigFile::readText());
        return amps;
    }
    Json::Value getAmpData(const std::string&) override { return Json::Value(Json::objectValue); }
    Json::Value getDistData(const std::string&) override { return Json::Value(Json::objectValue); }
};

class NoCustomFxServices final : public ICustomFxServices
{
public:
    Json::Value getAllVexaAmps() override { return Json::Value(Json::arrayValue); }
    Json::Value getAllVexaDist() override { return Json::Value(Json::arrayValue); }
    CFx* createVexaAmp(const IFxDescriptor*) override { return nullptr; }
    CFx* createVexaDist(const IFxDescriptor*) override { return nullptr; }
    bool isVexaAmpWithId(const std::string&, const std::string&) override { return false; }
    bool isVexaDistWithId(const std::string&, const std::string&) override { return false; }
    void setInitSampleRate(float) override {}
};

GearConfigPresetServices defaultPresetServices;
NoCustomFxServices defaultCustomFxServices;
std::atomic<IPresetServices*> installedPresetServices{nullptr};
std::atomic<ICustomFxServices*> installedCustomFxServices{nullptr};
} // namespace

void EngineServices::setPresetServices(IPresetServices* services)
{
    installedPresetServices = services;
}

IPresetServices& EngineServices::presetServices()
{
    // One load into a local, so that the null test and the dereference see the same pointer even
    // if a setter runs in between.
    IPresetServices* services = installedPresetServices;
    return services != nullptr ? *services : defaultPresetServices;
}

void EngineServices::setCustomFxServices(ICustomFxServices* services)
{
    installedCustomFxServices = services;
}

ICustomFxServices& EngineServices::customFxServices()
{
    ICustomFxServices* services = installedCustomFxServices;
    return services != nullptr ? *services : defaultCustomFxServices;
}
