/*
 * Answers the questions the shared custom model leaves to the pedal: where a new folder goes, how
 * it is registered, what extra data is stored and how a control names its blocks and parameter.
 * The functions keep no state here and mostly hand the work to the pedal helper.
 */
#include "custom/DistortionModelTraits.h"

#include "custom/BlockModel.h"
#include "custom/DistPanelModel.h"
#include "custom/VexaDistortionHelper.h"
#include "engine/preset/PresetNumber.h"
#include "model/CVModelHelpers.h"

// The save folder argument is ignored; only the id is passed on.
std::string DistortionModelTraits::newFolderFor(const std::string&, const std::string& id)
{
    return VexaDistortionHelper::getAmpSavingFolder(id);
}

void DistortionModelTraits::registerSaved(const std::string& id, const std::string& folder)
{
    VexaDistortionHelper::registerSaveFolder("VEXA_Pedal");
    VexaDistortionHelper::rememberFolder(id, folder);
}

void DistortionModelTraits::addToData(Json::Value& data, const Panel& panel)
{
    data["panelStyle"] = panel.getStr("panelStyle");
}

std::vector<std::string> DistortionModelTraits::blockIdsOf(const std::string& indexID)
{
    return splitOfString(indexID, ',');
}

bool DistortionModelTraits::paramIdOf(const std::string& text, int& id)
{
    // The return value tells whether the text was a number; the number itself comes back through
    // id.
    return PresetNumber::readInt(text.c_str(), id);
}

std::string DistortionModelTraits::paramText(BlockModel& block, int id)
{
    return block.paramValueString(id);
}

bool DistortionModelTraits::renderIcon(const Json::Value& templateJson, const std::string& name,
                                       juce::OutputStream& out)
{
    return VexaDistortionHelper::createAmpIconStreamFromTemplateJson(templateJson, name, out, "");
}
