/*
 * Finds amplifier folders by searching the registered product folders in order. The registrations
 * sit in static members behind one ProductFolderList, and each search works on an expanded copy
 * taken from it.
 */
#include "custom/VexaAmpHelper.h"

#include "custom/ModelFolderRules.h"
#include "model/PlatformPaths.h"
#include "model/ProductHelper.h"

std::vector<std::string> VexaAmpHelper::m_ampFolderNames;
std::vector<bool> VexaAmpHelper::m_ampFolderNameIsFullPath;
std::string VexaAmpHelper::m_ampSaveFolderName = "Vexa";

ProductFolderList& VexaAmpHelper::folderList()
{
    // Made on first use over the static members above. The "Vexa" here must equal the initial
    // m_ampSaveFolderName, or reset would not return to the starting state.
    static ProductFolderList list(m_ampFolderNames, m_ampFolderNameIsFullPath, m_ampSaveFolderName, "Vexa");
    return list;
}

std::string VexaAmpHelper::folderOfVexaAmp(const std::string& id)
{
    return ModelFolderRules::firstExisting(folderList().expanded(), id);
}

Json::Value VexaAmpHelper::getAllVexaAmps()
{
    Json::Value ids(Json::arrayValue);
    for (const std::string& folder : folderList().expanded())
        for (const std::string& model : ModelFolderRules::subfolders(folder))
        {
            const std::string id = ModelFolderRules::listedIdOf(model);
            if (!id.empty())
                ids.append(id);
        }
    return ids;
}

std::string VexaAmpHelper::getAmpSavingFolder(const std::string& id)
{
    if (!ProductHelper::isSafeName(id))
        return "";
    // An existing folder wins over the save folder. A new "A1" under the initial save name gives
    // {documents}/Vexa/GlobalPresets/A1.
    const std::string folder = folderOfVexaAmp(id);
    return folder.empty() ? ProductHelper::pathConcat(ModelFolderRules::globalPresetsOf(saveFolderName()), id)
                          : folder;
}

std::string VexaAmpHelper::docPath()
{
    return ProductHelper::pathConcat(getUserDocumentsPath(), "Vexa");
}
