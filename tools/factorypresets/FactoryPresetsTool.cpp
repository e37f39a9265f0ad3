// Writes the factory catalogue that ships in resources/HTML/KeltoDefaultPresets: "bank.json",
// "version.id" and the banks "factory", "factory1", "factory2", each with its "preset.json"
// and ".Preset" files written by the signal-path facade's own preset writer.
//
//   build/release/tools/factorypresets/vexa_factory_presets resources/HTML/KeltoDefaultPresets
//
// Every preset holds an amplifier (the preset reader refuses one without); "Custom Clean" holds
// a factory custom amplifier of the resources, written with its model, panel and metadata.
// Identifiers are fixed here, so a rerun gives the same catalogue (the blocks' unique ids
// aside). The preset with the identifier 6F3A430A-... is the default preset; "Factory
// Default.Preset" at the top of the folder is its fallback.
#include "appmodel/PresetManagerServices.h"
#include "custom/CustomFolderRegistration.h"
#include "custom/CustomModelServices.h"
#include "engine/facade/DataLayoutCheck.h"
#include "engine/facade/KeltoSigPathImpl.h"
#include "fx/FxFamilies.h"
#include "model/ProductHelper.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A root entry naming a factory custom amplifier: the prefix, then the amplifier's identifier.
constexpr const char* kCustomAmp = "VexaAmp:";
constexpr const char* kCleanCustomAmp = "VexaAmp:8F2C6A10-3B4D-4E5F-9A01-0000000000A1";

struct Preset
{
    const char* name;
    const char* uuid;
    std::vector<const char*> root; // the root chain's effects
    // When not empty: the root's amplifier is split into a dual path, path B holding these.
    std::vector<const char*> pathB;
};

struct Bank
{
    const char* folder;
    const char* name;
    std::vector<Preset> presets;
};

const std::vector<Bank>& catalogue()
{
    static const std::vector<Bank> banks{
        {"factory",
         "Factory Rock",
         {{"Plexi Crunch", "6F3A430A-0CDD-44A1-941A-1BBAD5C4D770", {"Noisegate", "Plexi", "KELTO.EQ6"}, {}},
          {"JCM800 Lead", "0B6F1C2E-5A3D-4E7B-9C10-2D4F6A8B1C01", {"Noisegate", "JCM800"}, {}},
          {"Dual Stack", "0B6F1C2E-5A3D-4E7B-9C10-2D4F6A8B1C02", {"JCM800"}, {"Plexi"}},
          {"Custom Clean",
           "0B6F1C2E-5A3D-4E7B-9C10-2D4F6A8B1C03",
           {"Noisegate", kCleanCustomAmp, "KELTO.EQ6"},
           {}}}},
        {"factory1",
         "Factory Low Gain",
         {{"Clean EQ", "0B6F1C2E-5A3D-4E7B-9C10-2D4F6A8B1C11", {"Plexi", "KELTO.EQ6"}, {}},
          {"Edge Of Breakup", "0B6F1C2E-5A3D-4E7B-9C10-2D4F6A8B1C12", {"Noisegate", "Plexi"}, {}}}},
        {"factory2",
         "Artists",
         {{"Arena Lead", "0B6F1C2E-5A3D-4E7B-9C10-2D4F6A8B1C21", {"Noisegate", "JCM800", "KELTO.EQ6"}, {}},
          {"Wide Rhythm", "0B6F1C2E-5A3D-4E7B-9C10-2D4F6A8B1C22", {"Plexi"}, {"JCM800"}}}},
    };
    return banks;
}

bool writePreset(const Preset& preset, const std::string& path)
{
    KeltoSigPathImpl facade;
    const std::string custom = kCustomAmp;
    for (size_t i = 0; i < preset.root.size(); ++i)
    {
        const std::string id = preset.root[i];
        if (id.rfind(custom, 0) == 0)
            facade.NewFx(0, static_cast<int>(i), "VexaAmp", id.substr(custom.size()), "", false);
        else
            facade.NewFx(0, static_cast<int>(i), id, "", "", false);
    }
    if (!preset.pathB.empty())
    {
        facade.ToggleDualPath();
        for (size_t i = 0; i < preset.pathB.size(); ++i)
            facade.NewFx(2, static_cast<int>(i), preset.pathB[i], "", "", i == 0);
    }
    return facade.SerializeToXmlPresetFile(path, preset.name, "1.0");
}

bool writeBank(const Bank& bank, const std::string& out)
{
    const std::string folder = ProductHelper::pathConcat(out, bank.folder);
    std::filesystem::create_directories(folder);
    Json::Value presets(Json::arrayValue);
    for (const Preset& preset : bank.presets)
    {
        if (!writePreset(preset, ProductHelper::pathConcat(folder, std::string(preset.name) + ".Preset")))
            return false;
        Json::Value entry(Json::objectValue);
        entry["preset_name"] = preset.name;
        entry["preset_uuid"] = preset.uuid;
        entry["is_favorite"] = false;
        entry["display_order"] = presets.size();
        presets.append(entry);
    }
    Json::Value list(Json::objectValue);
    list["KeltoPresets"] = presets;
    return ProductHelper::writeJsonToFile(list, ProductHelper::pathConcat(folder, "preset.json"));
}

bool writeCatalogue(const std::string& out)
{
    Json::Value banks(Json::arrayValue);
    for (const Bank& bank : catalogue())
    {
        if (!writeBank(bank, out))
            return false;
        Json::Value entry(Json::objectValue);
        entry["bank_name"] = bank.name;
        entry["bank_folder"] = bank.folder;
        entry["display_order"] = banks.size();
        banks.append(entry);
    }
    Json::Value list(Json::objectValue);
    list["KeltoBanks"] = banks;
    const Preset& fallback = catalogue().front().presets.front();
    return ProductHelper::writeJsonToFile(list, ProductHelper::pathConcat(out, "bank.json")) &&
           ProductHelper::writeDataToFile(std::string(DataLayoutCheck::kLayoutId) + "\n",
                                          ProductHelper::pathConcat(out, "version.id")) &&
           writePreset(fallback, ProductHelper::pathConcat(out, "Factory Default.Preset"));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <resources/HTML/KeltoDefaultPresets>\n", argv[0]);
        return 2;
    }
    std::filesystem::path target = std::filesystem::absolute(argv[1]).lexically_normal();
    if (target.filename().empty())
        target = target.parent_path();
    const std::string out = target.string();
    // The facade checks and fills a documents folder: give it a scratch one.
    const std::string scratch = (std::filesystem::temp_directory_path() / "vexa_factory_presets").string();
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    std::filesystem::create_directories(scratch + "/VEXA_FX/Presets");
    ProductHelper::writeDataToFile(std::string(DataLayoutCheck::kLayoutId) + "\n",
                                   scratch + "/VEXA_FX/Presets/version.id");
    setenv("VEXA_DOCUMENTS_DIR", scratch.c_str(), 1);
    // The resources the catalogue belongs to: their gear configuration and factory amplifiers.
    const std::string resources = std::filesystem::path(out).parent_path().parent_path().string();
    setenv("VEXA_RESOURCES_DIR", resources.c_str(), 1);
    vexa::installEffectFamilies();
    CustomFolderRegistration::registerProductFolders();
    CustomModelServices::install();
    PresetManagerServices::install();
    std::filesystem::create_directories(out);
    const bool ok = writeCatalogue(out);
    std::filesystem::remove_all(scratch);
    std::fprintf(ok ? stdout : stderr, ok ? "factory catalogue written to %s\n" : "cannot write %s\n",
                 out.c_str());
    return ok ? 0 : 1;
}
