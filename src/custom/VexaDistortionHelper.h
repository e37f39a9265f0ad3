#pragma once

#include "custom/ModelFolderHelper.h"

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

namespace juce
{
class OutputStream;
}

// Where custom pedal folders lie: the amplifier helper's twin, over the pedal folders. A named
// entry's "GlobalPresets" holds groups ("factory", "custom", ...) of pedal folders; a full-path
// entry holds pedal folders directly. The pedal listing fills the identifier-to-folder table
// that resolution consults first. The designer's documents folder is {documents}/VEXA_Pedal.
class VexaDistortionHelper : public ModelFolderHelper<VexaDistortionHelper>
{
public:
    // Back to no folders, the first save folder name and an empty table.
    static void resetProductFolders();

    // The table's folder for `id` while it exists, else the first registered folder holding
    // {id} directly; "" when none does or `id` names no folder.
    static std::string folderOfVexaAmp(const std::string& id);
    // The identifiers of the pedals in the groups of every named entry (the full-path entries
    // are not listed), in order; replaces the table. Of several copies of an identifier the
    // last one outside the group "factory" is kept in the table, else the first one.
    static Json::Value getAllVexaDist();
    // Puts a pedal saved since the last listing into the table, so it resolves at once.
    static void rememberFolder(const std::string& id, const std::string& folder);
    // Always {documents}/{save folder}/GlobalPresets/custom/{id}; "" when `id` names no folder.
    static std::string getAmpSavingFolder(const std::string& id);

    static std::string docPath();

    // The pictures of a pedal, drawn off screen from its panel template and appended to `out`
    // as PNG. The icon: the face of the style's entry in "distcustompanel.json", 512 pixels
    // high, with the user's background picture laid into the face when `backgroundPath` is not
    // empty; false, with nothing written, when the layout file cannot be read or has no usable
    // face for the style. The share image: the amplifier's. The masked background: the picture
    // at `backgroundPath` cut by the style's face mask, at the picture's size; false, with
    // nothing written, when there is no picture. Nothing is cached.
    static bool createAmpIconStreamFromTemplateJson(const Json::Value& templateJson, const std::string& name,
                                                    juce::OutputStream& out,
                                                    const std::string& backgroundPath);
    static bool createMossHarborAmpIconStreamFromTemplateJson(const Json::Value& templateJson,
                                                              const std::string& name,
                                                              const std::string& backgroundPath, int cabIndex,
                                                              juce::OutputStream& out);
    static bool createMaskedBackgroundData(const Json::Value& templateJson, const std::string& backgroundPath,
                                           juce::OutputStream& out);

    static constexpr const char* PRODUCT_ID = "VexaDistortion";
    static constexpr const char* kTempPackName = "tmp.vexaDist";

private:
    friend class ModelFolderHelper<VexaDistortionHelper>;
    static ProductFolderList& folderList();
    static std::string tableFolderOf(const std::string& id);

    static std::vector<std::string> m_distFolderNames;
    static std::vector<bool> m_distFolderNameIsFullPath;
    static std::string m_distSaveFolderName;
    static std::map<std::string, std::string> m_IdMappingFullPathTable;
};
