/*
 * Supplies the amplifier-specific steps of the shared custom model, mostly by forwarding to
 * VexaAmpHelper and the block.
 */
#include "custom/AmpModelTraits.h"

#include "custom/BlockModel.h"
#include "custom/PanelModel.h"
#include "custom/VexaAmpHelper.h"
#include "model/ProductHelper.h"

#include <cstdlib>

std::string AmpModelTraits::newFolderFor(const std::string& saveFolder, const std::string& id)
{
    // The name check precedes the join, so an identifier that fails it never becomes part of a
    // path.
    return ProductHelper::isSafeName(id) ? ProductHelper::pathConcat(saveFolder, id) : "";
}

void AmpModelTraits::registerSaved(const std::string&, const std::string&)
{
    // Both arguments are ignored: the fixed folder name is registered, whichever amplifier was
    // saved.
    VexaAmpHelper::registerSaveFolder("Vexa");
}

void AmpModelTraits::addToData(Json::Value&, const Panel&) {}

std::vector<std::string> AmpModelTraits::blockIdsOf(const std::string& indexID)
{
    return {indexID};
}

bool AmpModelTraits::paramIdOf(const std::string& text, int& id)
{
    // "12abc" gives 12 and "abc" gives 0; neither is reported as a failure.
    id = std::atoi(text.c_str());
    return true;
}

std::string AmpModelTraits::paramText(BlockModel& block, int id)
{
    return block.paramValueStringForIndex(id);
}

bool AmpModelTraits::renderIcon(const Json::Value& templateJson, const std::string& name,
                                juce::OutputStream& out)
{
    return VexaAmpHelper::createAmpIconStreamFromTemplateJson(templateJson, name, out);
}
