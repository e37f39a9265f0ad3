#pragma once

#include <json/json.h>

#include <string>
#include <vector>

// The folder rules the amplifier and pedal helpers share: where a registered entry lies, how
// an identifier is found in a list of folders, how a folder's models are listed and what their
// meta files say, and the paths of a designer's documents folder. Nothing here keeps state.
class ModelFolderRules
{
public:
    // {documents}/{name}/GlobalPresets.
    static std::string globalPresetsOf(const std::string& name);
    // Entry i unchanged when isFullPath[i], else globalPresetsOf(entry i); in order.
    static std::vector<std::string> expand(const std::vector<std::string>& names,
                                           const std::vector<bool>& isFullPath);
    // The first {folder}/{id} that exists; "" when none does or `id` names no folder.
    static std::string firstExisting(const std::vector<std::string>& folders, const std::string& id);

    // The full paths of the folders directly inside `folder` (hidden ones too), in name order so
    // that the first and default model are the same on every start; none when it is missing.
    static std::vector<std::string> subfolders(const std::string& folder);
    static bool holdsFile(const std::string& folder, const std::string& name);

    // The parsed "meta.json" of a model folder; null when there is none, or when it does not
    // parse or is not an object.
    static Json::Value metaOfPack(const std::string& modelFolder);
    // A member of the meta file as text; "" when missing.
    static std::string metaText(const std::string& modelFolder, const char* member);
    // The meta "id" when it can name a folder; "" otherwise (a listing leaves the model out).
    static std::string listedIdOf(const std::string& modelFolder);
    // listedIdOf the first sub-folder of `folder`; "" when it has none.
    static std::string idOfFirstIn(const std::string& folder);
    // listedIdOf the first sub-folder that the user made or downloaded; false when none is.
    static bool idOfFirstMarkedIn(const std::string& folder, std::string& id);

    // {docPath}/ModulePresets/{blockId}, and {that}/{presetName}.json; "" for a name that
    // names no file.
    static std::string localPresetFolder(const std::string& docPath, const std::string& blockId);
    static std::string localPresetJson(const std::string& docPath, const std::string& blockId,
                                       const std::string& presetName);
    // {docPath}/appModel_{id}.json; "" for an identifier that names no file.
    static std::string projectPath(const std::string& docPath, const std::string& id);
    // {folder}/{fileName}; "" when the folder is "" (an identifier that resolved to nothing).
    static std::string fileInModel(const std::string& modelFolder, const char* fileName);
    // The factory module presets into {docPath}/ModulePresets and the default application
    // model into {docPath}/defaultAppModel.json.
    static void installFactoryDefaults(const std::string& docPath, bool overwrite);
};
