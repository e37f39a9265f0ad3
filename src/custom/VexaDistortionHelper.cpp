/*
 * Finds a pedal's folder from its identifier and lists the pedals on disk. A listing walks the
 * groups under each named entry, builds a new table from identifier to folder and swaps it in;
 * resolution asks that table first and falls back to searching the registered folders. The table
 * is static state shared by all callers, and its mutex is held just for reading or changing the
 * table, not while folders are walked.
 */
#include "custom/VexaDistortionHelper.h"

#include "custom/ModelFolderRules.h"
#include "model/PlatformPaths.h"
#include "model/ProductHelper.h"

#include <filesystem>
#include <mutex>

namespace
{
using PH = ProductHelper;

constexpr const char* kFirstSaveFolderName = "VEXA_Pedal";
constexpr const char* kFactoryGroup = "factory";

// Guards the table: a listing may replace it while another thread resolves a pedal.
std::mutex tableMutex;

// Adds one pedal copy to a listing's table: a copy outside the group "factory" replaces an
// earlier one, a factory copy only fills a gap.
void mapPedal(std::map<std::string, std::string>& table, const std::string& id, const std::string& folder,
              const std::string& group)
{
    // Copies met in the order factory A, custom B, factory C leave B in the table; custom B
    // followed by custom D leaves D.
    const auto found = table.find(id);
    if (found == table.end())
        table.emplace(id, folder);
    else if (group != kFactoryGroup)
        found->second = folder;
}
} // namespace

std::vector<std::string> VexaDistortionHelper::m_distFolderNames;
std::vector<bool> VexaDistortionHelper::m_distFolderNameIsFullPath;
std::string VexaDistortionHelper::m_distSaveFolderName = kFirstSaveFolderName;
std::map<std::string, std::string> VexaDistortionHelper::m_IdMappingFullPathTable;

ProductFolderList& VexaDistortionHelper::folderList()
{
    // Built once, on the first call, even when two threads arrive together; later calls return the
    // same object.
    static ProductFolderList list(m_distFolderNames, m_distFolderNameIsFullPath, m_distSaveFolderName,
                                  kFirstSaveFolderName);
    return list;
}

void VexaDistortionHelper::resetProductFolders()
{
    folderList().reset();
    const std::lock_guard<std::mutex> lock(tableMutex);
    // Without this, pedals of the dropped entries would still resolve for as long as their folders
    // exist on disk.
    m_IdMappingFullPathTable.clear();
}

std::string VexaDistortionHelper::tableFolderOf(const std::string& id)
{
    const std::lock_guard<std::mutex> lock(tableMutex);
    const auto found = m_IdMappingFullPathTable.find(id);
    // The text is copied out while the lock is held, so the caller's string stays valid when a
    // listing swaps the table afterwards.
    return found != m_IdMappingFullPathTable.end() ? found->second : "";
}

std::string VexaDistortionHelper::folderOfVexaAmp(const std::string& id)
{
    if (!PH::isSafeName(id))
        return "";
    // A pedal deleted or moved since the last listing is looked for afresh.
    const std::string mapped = tableFolderOf(id);
    if (!mapped.empty() && PH::fileExistsAtPath(mapped))
        return mapped;
    return ModelFolderRules::firstExisting(folderList().expanded(), id);
}

Json::Value VexaDistortionHelper::getAllVexaDist()
{
    Json::Value ids(Json::arrayValue);
    // Filled without the lock, so other threads keep resolving from the old table during the walk.
    std::map<std::string, std::string> table;
    for (const std::string& name : folderList().names())
        for (const std::string& group : ModelFolderRules::subfolders(ModelFolderRules::globalPresetsOf(name)))
        {
            const std::string groupName = std::filesystem::path(group).filename().string();
            for (const std::string& pedal : ModelFolderRules::subfolders(group))
            {
                const std::string id = ModelFolderRules::listedIdOf(pedal);
                if (id.empty())
                    continue;
                mapPedal(table, id, pedal, groupName);
                // Each copy is appended, so an identifier found in two groups appears twice in the
                // result although the table keeps one folder for it.
                ids.append(id);
            }
        }
    const std::lock_guard<std::mutex> lock(tableMutex);
    // Entries from rememberFolder last beyond this point only if the walk met them too. The old
    // map is now in `table`, which was declared before the lock and is therefore freed after its
    // release.
    m_IdMappingFullPathTable.swap(table);
    return ids;
}

void VexaDistortionHelper::rememberFolder(const std::string& id, const std::string& folder)
{
    if (!PH::isSafeName(id) || folder.empty())
        return;
    const std::lock_guard<std::mutex> lock(tableMutex);
    // Unlike mapPedal, this overwrites the folder already known for the identifier, whatever its
    // group.
    m_IdMappingFullPathTable[id] = folder;
}

std::string VexaDistortionHelper::getAmpSavingFolder(const std::string& id)
{
    if (!PH::isSafeName(id))
        return "";
    // Composed from names and not looked up, so the result may be a folder that does not exist
    // yet.
    return PH::pathConcat(PH::pathConcat(ModelFolderRules::globalPresetsOf(saveFolderName()), "custom"), id);
}

std::string VexaDistortionHelper::docPath()
{
    // Stays "VEXA_Pedal" when the save folder name changes.
    return PH::pathConcat(getUserDocumentsPath(), "VEXA_Pedal");
}
