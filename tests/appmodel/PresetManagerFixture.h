#pragma once

#include "CustomModelFixture.h"
#include "appmodel/AppModel.h"
#include "appmodel/PresetManager.h"
#include "appmodel/ProjectModel.h"
#include "custom/AmpModel.h"
#include "custom/CustomFolderRegistration.h"
#include "model/CVValue.h"

#include <filesystem>
#include <string>

// A preset manager over a temporary documents folder and the shipped resources (factory
// amplifiers and pedals, module presets, gear configurations), the product folders registered
// as at start-up, over an application model tree of its own.
class PresetManagerFixture : public CustomModelFixture
{
protected:
    static constexpr const char* kClean = "8F2C6A10-3B4D-4E5F-9A01-0000000000A1";
    static constexpr const char* kLead = "8F2C6A10-3B4D-4E5F-9A01-0000000000A3";

    void SetUp() override
    {
        CustomModelFixture::SetUp();
        namespace fs = std::filesystem;
        installFactoryFolders();
        for (const char* name : {"FactoryDefaultLocalPresets", "Config"})
            fs::copy(std::string(VEXA_SOURCE_RESOURCES) + "/HTML/" + name, html() + "/" + name,
                     fs::copy_options::recursive);
        fs::create_directories(docs() + "/VEXA_FX");
        VexaAmpHelper::setupFactoryDefaultAmps(false);
        CustomFolderRegistration::registerProductFolders();
        app.init();
        manager.setAppModel(&app);
        manager.setProcessorId("7C1E0F52-2D3B-4A5C-8E6F-112233445566");
    }

    AmpModel& amp() { return *app.project()->amp(); }
    static std::string modulePresets() { return docs() + "/Vexa/ModulePresets"; }

    AppModel app;
    PresetManager manager;
};
