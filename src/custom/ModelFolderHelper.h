#pragma once

#include "custom/ModelFolderRules.h"
#include "custom/ProductFolderList.h"
#include "model/ProductHelper.h"

#include <json/json.h>

#include <string>
#include <vector>

// What the amplifier and the pedal folder helpers have in common, over what they differ in:
// `Helper::folderOfVexaAmp(id)` (how an identifier is resolved), `Helper::docPath()` (the
// designer's documents folder), `Helper::folderList()` (the registered folders) and
// `Helper::kTempPackName`. Static members only. Registration happens at start-up; everything
// may run on any thread but the audio thread.
template <class Helper> class ModelFolderHelper
{
public:
    ModelFolderHelper() = delete;

    static void insertProductFolderName(const std::string& name, bool isFullPath)
    {
        Helper::folderList().insert(name, isFullPath);
    }
    // The documents folder that models without a folder yet are saved under.
    static void setSaveFolderName(const std::string& name) { Helper::folderList().setSaveFolderName(name); }
    static std::string saveFolderName() { return Helper::folderList().saveFolderName(); }
    // Registers the documents folder `name` (and makes it the save folder) unless it is listed
    // already: a save that creates the designer's folder makes its models found at once.
    static void registerSaveFolder(const std::string& name)
    {
        const std::string folder = ModelFolderRules::globalPresetsOf(name);
        for (const std::string& listed : Helper::folderList().expanded())
            if (listed == folder)
                return;
        insertProductFolderName(name, false);
        setSaveFolderName(name);
    }
    // Back to no folders and the first save folder name (tests, and a fresh registration).
    static void resetProductFolders() { Helper::folderList().reset(); }

    // The registered folders as full paths, in registration order.
    static Json::Value foldersOfVexaAmps()
    {
        Json::Value folders(Json::arrayValue);
        for (const std::string& folder : Helper::folderList().expanded())
            folders.append(folder);
        return folders;
    }

    // The registered entries in order, each with its flag (true: a full path, false: the name of
    // a documents folder).
    static std::vector<std::pair<std::string, bool>> productFolders()
    {
        return Helper::folderList().entriesWithFlags();
    }

    // True when `id` resolves to a folder that holds `fileName`.
    static bool isVexaAmpWithId(const std::string& id, const std::string& fileName)
    {
        return ModelFolderRules::holdsFile(Helper::folderOfVexaAmp(id), fileName);
    }

    // The parsed "meta.json"; null when there is none, it does not parse, or `id` resolves to
    // no folder.
    static Json::Value metaDictionaryOfAmpPack(const std::string& folder)
    {
        return ModelFolderRules::metaOfPack(folder);
    }
    static Json::Value metaDictionaryOfAmp(const std::string& id)
    {
        return ModelFolderRules::metaOfPack(Helper::folderOfVexaAmp(id));
    }
    static std::string idOfVexaAmpInPack(const std::string& folder)
    {
        return ModelFolderRules::metaText(folder, "id");
    }
    static std::string nameOfVexaAmpInPack(const std::string& folder)
    {
        return ModelFolderRules::metaText(folder, "displayName");
    }
    static std::string versionOfVexaAmpInPack(const std::string& folder)
    {
        return ModelFolderRules::metaText(folder, "version");
    }
    static std::string nameOfVexaAmp(const std::string& id)
    {
        return nameOfVexaAmpInPack(Helper::folderOfVexaAmp(id));
    }
    static std::string versionOfVexaAmp(const std::string& id)
    {
        return versionOfVexaAmpInPack(Helper::folderOfVexaAmp(id));
    }

    // The identifier of the first model in the first registered folder; "" when it holds none.
    static std::string idOfFirstAmp()
    {
        const std::vector<std::string> folders = Helper::folderList().expanded();
        return folders.empty() ? "" : ModelFolderRules::idOfFirstIn(folders.front());
    }
    // The first model in the designer's folder that the user made or downloaded, else
    // idOfFirstAmp().
    static std::string idOfFirstCustomPresetOrDefaultPreset()
    {
        std::string id;
        return ModelFolderRules::idOfFirstMarkedIn(folderOfVexaAmps(), id) ? id : idOfFirstAmp();
    }

    static void setupFactoryDefaultAmps(bool overwrite)
    {
        ModelFolderRules::installFactoryDefaults(Helper::docPath(), overwrite);
    }

    // Paths in the designer's documents folder; an identifier or name that names no file
    // gives "".
    static std::string defaultProjectInDoc() { return in("defaultAppModel.json"); }
    static std::string folderOfVexaAmps() { return in("GlobalPresets"); }
    static std::string folderOfVexaLocalPresets() { return in("ModulePresets"); }
    static std::string folderOfVexaLocalPreset(const std::string& blockId)
    {
        return ModelFolderRules::localPresetFolder(Helper::docPath(), blockId);
    }
    static std::string jsonPathOfVexaLocalPreset(const std::string& blockId, const std::string& presetName)
    {
        return ModelFolderRules::localPresetJson(Helper::docPath(), blockId, presetName);
    }
    static std::string tempPackAmpPath() { return in(Helper::kTempPackName); }
    static std::string tempImportingPath() { return in("importing"); }
    static std::string defaultProjectPath(const std::string& id)
    {
        return ModelFolderRules::projectPath(Helper::docPath(), id);
    }

    // Files of the model's folder; "" when `id` resolves to no folder.
    static std::string metaJsonPathOfVexaAmp(const std::string& id) { return inModel(id, "meta.json"); }
    static std::string dataXmlPathOfVexaAmp(const std::string& id) { return inModel(id, "data.xml"); }
    static std::string templateXmlPathOfVexaAmp(const std::string& id) { return inModel(id, "template.xml"); }

private:
    static std::string in(const char* name) { return ProductHelper::pathConcat(Helper::docPath(), name); }
    static std::string inModel(const std::string& id, const char* name)
    {
        return ModelFolderRules::fileInModel(Helper::folderOfVexaAmp(id), name);
    }
};
