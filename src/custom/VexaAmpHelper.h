#pragma once

#include "custom/ModelFolderHelper.h"

#include <json/json.h>

#include <string>
#include <vector>

namespace juce
{
class OutputStream;
}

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

    // The pictures of an amplifier, drawn off screen from its panel template and display name
    // and appended to `out` as PNG: the 300 by 300 icon, and the 300 by 248 share image with the
    // amplifier's own background picture (`backgroundPath`, may be empty) and the cabinet
    // picture (`cabIndex` -1 for the impulse-response loader). False, with nothing written,
    // when the brand layout file cannot be read. Nothing is cached.
    static bool createAmpIconStreamFromTemplateJson(const Json::Value& templateJson, const std::string& name,
                                                    juce::OutputStream& out);
    static bool createMossHarborAmpIconStreamFromTemplateJson(const Json::Value& templateJson,
                                                              const std::string& name,
                                                              const std::string& backgroundPath, int cabIndex,
                                                              juce::OutputStream& out);

    static constexpr const char* PRODUCT_ID = "VexaAmp";
    static constexpr const char* kTempPackName = "tmp.vexaamp";

private:
    friend class ModelFolderHelper<VexaAmpHelper>;
    static ProductFolderList& folderList();

    static std::vector<std::string> m_ampFolderNames;
    static std::vector<bool> m_ampFolderNameIsFullPath;
    static std::string m_ampSaveFolderName;
};
