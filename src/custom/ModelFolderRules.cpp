/*
 * Turns registered folder names and model identifiers into paths, and reads texts from a model's
 * "meta.json". firstExisting finds a model by the name of its folder, while the listings go
 * through subfolders and then listedIdOf, which takes the identifier from the meta file. A lookup
 * that fails gives "", and the functions that take a model folder accept that, so the failure
 * passes through a chain of calls as "" or a null value. Nothing is cached; the disk is asked
 * again on each lookup.
 */
#include "custom/ModelFolderRules.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/PlatformPaths.h"
#include "model/ProductHelper.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
namespace fs = std::filesystem;
using PH = ProductHelper;

// Files that Parts of the program and the designer leave in a model folder the user made or
// downloaded.
constexpr const char* kUserMarker = "com.corvane.vexaamp.user";
// Only the presence of either marker is tested here, not its content.
constexpr const char* kDownloadMarker = "com.corvane.vexaamp.download";

bool isFolder(const fs::directory_entry& entry)
{
    // The overload with an error code makes an entry that cannot be examined count as no folder
    // instead of throwing. A link to a folder counts as one.
    std::error_code error;
    return entry.is_directory(error);
}

// Folder names in the order the listings use; names that could not be joined into a path
// are left out.
std::vector<std::string> subfolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // A missing or unreadable folder gives an end iterator at once, hence an empty list; an error
    // on the way ends the walk with the names found so far.
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        if (isFolder(*it) && PH::isSafeName(it->path().filename().string()))
            names.push_back(it->path().filename().string());
    // The file system promises no order. This one compares character codes, so "Amp 10" comes
    // before "Amp 2".
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

std::string ModelFolderRules::globalPresetsOf(const std::string& name)
{
    // ModelFolderHelper::registerSaveFolder compares this text with the expanded entries to find
    // duplicates, so both must be built here.
    return PH::pathConcat(PH::pathConcat(getUserDocumentsPath(), name), "GlobalPresets");
}

std::vector<std::string> ModelFolderRules::expand(const std::vector<std::string>& names,
                                                  const std::vector<bool>& isFullPath)
{
    std::vector<std::string> folders;
    // The two lists run in parallel and the shorter one sets the end: three names with two flags
    // give two folders.
    for (size_t i = 0; i < names.size() && i < isFullPath.size(); ++i)
        folders.push_back(isFullPath[i] ? names[i] : globalPresetsOf(names[i]));
    return folders;
}

std::string ModelFolderRules::firstExisting(const std::vector<std::string>& folders, const std::string& id)
{
    // Checked before any join, since the identifier becomes a path component. When two folders
    // hold the same identifier, the one earlier in the list wins.
    if (!PH::isSafeName(id))
        return "";
    for (const std::string& folder : folders)
    {
        // An empty entry is no folder (joined, it would name one at the root).
        const std::string candidate = folder.empty() ? "" : PH::pathConcat(folder, id);
        if (PH::fileExistsAtPath(candidate))
            return candidate;
    }
    return "";
}

std::vector<std::string> ModelFolderRules::subfolders(const std::string& folder)
{
    std::vector<std::string> paths;
    if (folder.empty())
        return paths;
    for (const std::string& name : subfolderNames(folder))
        paths.push_back(PH::pathConcat(folder, name));
    return paths;
}

bool ModelFolderRules::holdsFile(const std::string& folder, const std::string& name)
{
    // An empty folder is an identifier that resolved to nothing, so it answers false before a path
    // is built.
    return !folder.empty() && PH::isSafeName(name) && PH::fileExistsAtPath(PH::pathConcat(folder, name));
}

Json::Value ModelFolderRules::metaOfPack(const std::string& modelFolder)
{
    // A default Json::Value is null, which is what the early return hands back when the meta file
    // is missing or is not a regular file.
    Json::Value meta;
    const std::string path = fileInModel(modelFolder, "meta.json");
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error))
        return meta;
    JsonInput::parseObject(PH::dataWithContentsOfFile(path), meta, path.c_str());
    return meta;
}

std::string ModelFolderRules::metaText(const std::string& modelFolder, const char* member)
{
    // Reads and parses the file anew, so asking for a name and then a version costs two reads.
    return JsonInput::text(JsonInput::member(metaOfPack(modelFolder), member));
}

std::string ModelFolderRules::listedIdOf(const std::string& modelFolder)
{
    const std::string id = metaText(modelFolder, "id");
    // A missing identifier passes silently; one that is present but cannot name a folder is
    // logged. Callers see "" for both.
    if (id.empty() || PH::isSafeName(id))
        return id;
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] model folder %s: refused identifier \"%s\"",
                         modelFolder.c_str(), id.c_str());
    return "";
}

std::string ModelFolderRules::idOfFirstIn(const std::string& folder)
{
    const std::vector<std::string> models = subfolders(folder);
    // Only the first sub-folder is asked: when its identifier is missing or refused the result is
    // "", whatever the second one holds.
    return models.empty() ? "" : listedIdOf(models.front());
}

bool ModelFolderRules::idOfFirstMarkedIn(const std::string& folder, std::string& id)
{
    for (const std::string& model : subfolders(folder))
        if (holdsFile(model, kUserMarker) || holdsFile(model, kDownloadMarker))
        {
            // True means that a marked folder was found, not that its identifier is usable: `id`
            // may be "" here. When none is marked, `id` is left untouched.
            id = listedIdOf(model);
            return true;
        }
    return false;
}

std::string ModelFolderRules::localPresetFolder(const std::string& docPath, const std::string& blockId)
{
    if (!PH::isSafeName(blockId))
        return "";
    return PH::pathConcat(PH::pathConcat(docPath, "ModulePresets"), blockId);
}

std::string ModelFolderRules::localPresetJson(const std::string& docPath, const std::string& blockId,
                                              const std::string& presetName)
{
    const std::string folder = localPresetFolder(docPath, blockId);
    if (folder.empty() || !PH::isSafeName(presetName))
        return "";
    // The name is checked before the extension is added; block "reverb" with preset "Hall" gives
    // ModulePresets/reverb/Hall.json.
    return PH::pathConcat(folder, presetName + ".json");
}

std::string ModelFolderRules::projectPath(const std::string& docPath, const std::string& id)
{
    return PH::isSafeName(id) ? PH::pathConcat(docPath, "appModel_" + id + ".json") : "";
}

std::string ModelFolderRules::fileInModel(const std::string& modelFolder, const char* fileName)
{
    return modelFolder.empty() ? "" : PH::pathConcat(modelFolder, fileName);
}

void ModelFolderRules::installFactoryDefaults(const std::string& docPath, bool overwrite)
{
    PH::copySubfolders(PH::folderOfFactoryDefaultLocalPresetsInBundle(),
                       PH::pathConcat(docPath, "ModulePresets"), overwrite);
    const std::string project = PH::pathConcat(docPath, "defaultAppModel.json");
    // The copy below takes no overwrite flag, so the old project is removed first when it is to be
    // replaced.
    if (overwrite)
        PH::removeItemAtPath(project);
    PH::copyItemAtPath(PH::defaultProjectInBundle(), project);
}
