// Module presets: named snapshots of one block of the amplifier's chain, in
// {documents}/Vexa/ModulePresets/{block type}/{name}.json.
#include "appmodel/PresetManager.h"

#include "custom/AmpModel.h"
#include "custom/BlockModel.h"
#include "custom/SigPathModel.h"
#include "custom/VexaAmpHelper.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

#include <filesystem>
#include <system_error>

namespace
{
using PH = ProductHelper;

// The two slots of each paired equaliser share one folder.
std::string folderIdOf(const std::string& blockId)
{
    // Cuts the last digit, so "vexa.eq1" and "vexa.eq2" both give "vexa.eq", and a preset saved
    // from one slot can be loaded into the other. Ids are compared whole; any other id ending in a
    // digit keeps it.
    for (const char* paired : {"vexa.eq1", "vexa.eq2", "vexa.peaveyeq1", "vexa.peaveyeq2"})
        if (blockId == paired)
            return blockId.substr(0, blockId.size() - 1);
    return blockId;
}

// The preset's file; "" (logged) when the id or the name names no file.
std::string presetPath(const std::string& blockId, const std::string& name, const char* what)
{
    // An empty path is the sign of refusal. Callers test for it before they touch the disk or the
    // block.
    const std::string path = VexaAmpHelper::jsonPathOfVexaLocalPreset(folderIdOf(blockId), name);
    if (path.empty())
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s: refused block id \"%s\" or preset name \"%s\"",
                             what, blockId.c_str(), name.c_str());
    return path;
}
} // namespace

// Takes the full block id, not the shared folder id, because the two slots of a paired equaliser
// are separate blocks in the chain.
BlockModel* PresetManager::blockOf(const std::string& blockId, const char* what) const
{
    AmpModel* model = amp();
    BlockModel* block = model != nullptr ? model->sigPath()->block(blockId) : nullptr;
    if (block == nullptr)
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s: no block %s in the amplifier's chain", what,
                             blockId.c_str());
    return block;
}

Json::Value PresetManager::getLocalPresets(const std::string& blockId)
{
    Json::Value names(Json::arrayValue);
    const std::string folder = VexaAmpHelper::folderOfVexaLocalPreset(folderIdOf(blockId));
    std::error_code error;
    // A refused id and a type that has no presets yet both end here with an empty array, so the
    // caller needs no error case.
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        const std::filesystem::path file = entry.path();
        // Subfolders and the Finder's own file are left out. The stem drops the extension, so
        // "Lead.json" is listed as "Lead", the form the load, rename and delete calls take.
        if (entry.is_regular_file(error) && file.filename() != ".DS_Store")
            names.append(file.stem().string());
    }
    return names;
}

bool PresetManager::loadLocalPreset(const std::string& blockId, const std::string& name)
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "load local preset of %s from %s", blockId.c_str(),
                         name.c_str());
    const std::string path = presetPath(blockId, name, "loadLocalPreset");
    // The chain is searched only when the path was accepted, so a refused name logs one error, not
    // two.
    BlockModel* block = path.empty() ? nullptr : blockOf(blockId, "loadLocalPreset");
    if (block == nullptr)
        return false;
    std::string text;
    Json::Value preset;
    // Reading and parsing finish before the block is touched, which is what leaves it unchanged on
    // failure. The root must be an object because members are written into it below.
    if (!PH::readFileAsData(path, text) || !JsonInput::parseObject(text, preset, path.c_str()))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__,
                             "[ERROR] loadLocalPreset: %s missing or broken, block unchanged", path.c_str());
        return false;
    }
    // A module preset sets parameters only: the block keeps its power state and its id.
    preset["isActive"] = block->isActive();
    // Matters for paired slots: a preset saved from "vexa.eq1" and loaded into "vexa.eq2" would
    // otherwise bring the other slot's id with it.
    preset["id"] = block->getStr("id");
    block->deserializeJson(preset);
    // Set after the document is applied, so the requested name stands over any name inside it.
    // Renaming a preset moves the file without rewriting its content, so the two can differ.
    block->set("name", __CVValue__(name));
    return true;
}

bool PresetManager::saveLocalPreset(const std::string& blockId, const std::string& name)
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "save local preset of %s to %s", blockId.c_str(), name.c_str());
    const std::string path = presetPath(blockId, name, "saveLocalPreset");
    BlockModel* block = path.empty() ? nullptr : blockOf(blockId, "saveLocalPreset");
    if (block == nullptr)
        return false;
    // The first preset saved for a block type finds no folder yet, and the write below needs one.
    PH::createDirectoryAtPath(std::filesystem::path(path).parent_path().string());
    return PH::writeJsonToFile(block->serializeToJson(), path);
}

bool PresetManager::renameLocalPreset(const std::string& blockId, const std::string& oldName,
                                      const std::string& newName)
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "rename local preset of %s from %s to %s", blockId.c_str(),
                         oldName.c_str(), newName.c_str());
    const std::string from = presetPath(blockId, oldName, "renameLocalPreset");
    const std::string to = presetPath(blockId, newName, "renameLocalPreset");
    // The test on the target keeps a rename from replacing another preset. It also means that
    // renaming an existing preset to its own name returns false.
    if (from.empty() || to.empty() || PH::fileExistsAtPath(to))
        return false;
    return PH::fileRename(from, to);
}

// Works from the id and name alone, like the rename, so the block does not have to be in the
// amplifier's current chain.
bool PresetManager::deleteLocalPreset(const std::string& blockId, const std::string& name)
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "delete local preset of %s to %s", blockId.c_str(),
                         name.c_str());
    const std::string path = presetPath(blockId, name, "deleteLocalPreset");
    if (path.empty())
        return false;
    PH::removeItemAtPath(path);
    return true;
}
