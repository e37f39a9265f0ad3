#pragma once

#include "custom/ModelFolderHelper.h"

#include <json/json.h>

#include <string>
#include <vector>

// Where custom amplifier folders lie: the product folders registered at start-up, in order,
// each a full path or the name of a documents folder whose "GlobalPresets" holds one folder per
// amplifier, named by its identifier. The designer's documents folder is {documents}/Vexa.
class VexaAmpHelper : public ModelFolderHelper<VexaAmpHelper>
{
public:
    // The first registered folder holding {id}; "" when none does or `id` names no folder.
    static std::string folderOfVexaAmp(const std::string& id);
    // The identifiers in every registered folder's models, in registration order, then name
    // order; an identifier in two folders is listed twice.
    static Json::Value getAllVexaAmps();
    // The amplifier's own folder, else {documents}/{save folder}/GlobalPresets/{id}; "" when
    // `id` names no folder. Nothing is created.
    static std::string getAmpSavingFolder(const std::string& id);

    static std::string docPath();

    static constexpr const char* PRODUCT_ID = "VexaAmp";
    static constexpr const char* kTempPackName = "tmp.vexaamp";

private:
    friend class ModelFolderHelper<VexaAmpHelper>;
    static ProductFolderList& folderList();

    static std::vector<std::string> m_ampFolderNames;
    static std::vector<bool> m_ampFolderNameIsFullPath;
    static std::string m_ampSaveFolderName;
};
