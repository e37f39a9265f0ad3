/*
 * Keeps a bank's preset list and the preset files beside it in step. A file is named after its
 * entry, so presetPath() is the link between the two, and its empty result stops an unsafe name
 * before the disk is touched. Copying, renaming and removing order their steps so that stopping
 * halfway leaves a spare file, not an entry without one. add() stores only the entry and writes no
 * preset file.
 */
#include "state/KeltoPresetFileList.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

#include <filesystem>

KeltoPresetFileList::KeltoPresetFileList(std::string folder) : bankFolder(std::move(folder))
{
    // The folder is part of the list file name, which places preset.json inside the bank's folder
    // under Presets.
    setListFileName(bankFolder + "/preset.json");
    setJsonItemName("KeltoPresets");
}

std::string KeltoPresetFileList::presetPath(const std::string& name) const
{
    if (!ProductHelper::isSafeName(bankFolder) || !ProductHelper::isSafeName(name + ".Preset") ||
        !ProductHelper::isSafeName(name))
        return "";
    const std::string folder =
        ProductHelper::pathConcat(ProductHelper::pathConcat(ProductHelper::docPath(), "Presets"), bankFolder);
    return ProductHelper::pathConcat(folder, name + ".Preset");
}

int KeltoPresetFileList::add(Json::Value* item)
{
    if (item == nullptr)
        return -1;
    const std::string name = JsonInput::text(JsonInput::member(*item, "preset_name"));
    CVLogWithSrcLocation(__FILE__, __LINE__, "New preset file %s in %s", name.c_str(), bankFolder.c_str());
    const std::string path = presetPath(name);
    if (path.empty() || ProductHelper::fileExistsAtPath(path))
        return -1;
    return store(item);
}

// Overwrites any identifier and favourite mark the caller's item brought along. An entry made from
// another preset's would otherwise share its identifier, and getPresetIdByUuid() returns only the
// first match.
int KeltoPresetFileList::store(Json::Value* item)
{
    (*item)["preset_uuid"] = ProductHelper::getUUID();
    (*item)["is_favorite"] = false;
    return KeltoBasicPresetList::add(item) >= 1 ? 1 : -2;
}

int KeltoPresetFileList::addCopyOf(Json::Value* item, const std::string& sourcePath)
{
    if (item == nullptr)
        return -1;
    const std::string path = presetPath(JsonInput::text(JsonInput::member(*item, "preset_name")));
    if (path.empty() || ProductHelper::fileExistsAtPath(path))
        return -1;
    // The file lands whole (temporary name, then renamed) before the entry names it.
    if (!ProductHelper::copyItemAtPath(sourcePath, path))
        return -6;
    const int added = store(item);
    // The path was free before the copy, so this removes the file made above.
    if (added < 1)
        ProductHelper::removeItemAtPath(path);
    return added;
}

bool KeltoPresetFileList::remove(int index)
{
    if (!validIndex(index))
        return false;
    // Taken before the removal, since afterwards the index names another entry or none.
    const std::string path = presetPath(getPresetName(index));
    if (!KeltoBasicPresetList::remove(index))
        return false;
    // The file goes only once the list no longer names it.
    if (!path.empty())
        ProductHelper::removeItemAtPath(path);
    return true;
}

// Returns 1, -2 for a bad index, a missing file or a failed copy, -1 for an unsafe name or one
// whose file exists, and -3 when the list was not written.
int KeltoPresetFileList::rename(int index, std::string name)
{
    if (!validIndex(index))
        return -2;
    const std::string from = presetPath(getPresetName(index));
    const std::string to = presetPath(name);
    if (from.empty() || !ProductHelper::fileExistsAtPath(from))
        return -2;
    if (to.empty() || ProductHelper::fileExistsAtPath(to))
        return -1;
    // A second name first, so that whenever the process stops the entry has its file.
    std::error_code error;
    // A hard link needs no data copied; where the file system refuses one, a real copy takes its
    // place.
    std::filesystem::create_hard_link(from, to, error);
    if (error && !ProductHelper::copyItemAtPath(from, to))
        return -2;
    setMember(index, "preset_name", name);
    if (!commit())
    {
        // The old file has not been touched yet, so only the second name is taken back.
        ProductHelper::removeItemAtPath(to);
        return -3;
    }
    // If the two names are linked, the data stays reachable through the new one.
    ProductHelper::removeItemAtPath(from);
    return 1;
}

// Changes the mark in this list only; favorite.json is not touched here.
bool KeltoPresetFileList::setFavorite(int i, bool on)
{
    if (!validIndex(i))
        return false;
    setMember(i, "is_favorite", on);
    return commit();
}

bool KeltoPresetFileList::setAsFavorite(int i)
{
    return setFavorite(i, true);
}

bool KeltoPresetFileList::resetFavorite(int i)
{
    return setFavorite(i, false);
}

bool KeltoPresetFileList::isFavorite(int i) const
{
    return boolAt(i, "is_favorite");
}

std::string KeltoPresetFileList::getPresetName(int i) const
{
    return stringAt(i, "preset_name");
}

std::string KeltoPresetFileList::getPresetUuid(int i) const
{
    return stringAt(i, "preset_uuid");
}

int KeltoPresetFileList::getPresetIdByName(const std::string& name) const
{
    for (int i = 0; i < size(); ++i)
        if (getPresetName(i) == name)
            return i;
    return -1;
}

// A missing or non-text identifier reads as an empty string, so an empty uuid finds the first such
// entry.
int KeltoPresetFileList::getPresetIdByUuid(const std::string& uuid) const
{
    for (int i = 0; i < size(); ++i)
        if (getPresetUuid(i) == uuid)
            return i;
    return -1;
}
