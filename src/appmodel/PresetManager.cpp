/*
 * Connects the application model, its project's amplifier and the JSON files on disk. Saving and
 * restoring pass the whole application model through one status file, while amplifier calls are
 * handed on to the project's AmpModel, reached through amp(). Folder queries by id read only
 * files, whereas the query without an id mixes the live model with the meta file on disk. The
 * application model has to be set first: without it the calls that need it return false, null or
 * an empty result.
 */
#include "appmodel/PresetManager.h"

#include "appmodel/AppModel.h"
#include "appmodel/BottomBarModel.h"
#include "appmodel/ProjectModel.h"

#include "custom/AmpModel.h"
#include "custom/BlockModel.h"
#include "custom/PanelModel.h"
#include "custom/SigPathModel.h"
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

#include <cstdio>

namespace
{
using PH = ProductHelper;

// JUCE counts months from 0, so the second argument 0 is January. The date is a floor: a folder
// dated later counts as new on the first check.
juce::Time startOfStamps()
{
    return juce::Time(1980, 0, 1, 0, 0, 0, 0, true);
}

// The whole file parsed (comments allowed); null when it is missing or does not parse.
Json::Value parsedFile(const std::string& path)
{
    Json::Value json;
    std::string text;
    // The tests run left to right, so an empty path never reaches the disk and an unreadable file
    // never reaches the parser. Each failure gives the same null, which callers test for.
    if (path.empty() || !PH::readFileAsData(path, text) || !JsonInput::parse(text, json, path.c_str()))
        return Json::Value();
    return json;
}

// {"data", "template", "meta"} of a model folder, each only when its file parses.
Json::Value folderDocuments(const std::string& folder)
{
    Json::Value data(Json::objectValue);
    if (folder.empty())
        return data;
    for (const char* name : {"data", "template", "meta"})
    {
        Json::Value json = parsedFile(PH::pathConcat(folder, std::string(name) + ".json"));
        // A document that failed to load leaves no member behind, rather than a null one.
        if (!json.isNull())
            data[name] = json;
    }
    return data;
}

// "vexa.cab(0.250000)": the cabinet with its parameter 0.
std::string withCabinetValue(std::string text, const Json::Value& block)
{
    for (const Json::Value& param : JsonInput::member(block, "params"))
    {
        int id = -1;
        float value = 0.0f;
        if (JsonInput::toInt(JsonInput::member(param, "id"), id) && id == 0 &&
            JsonInput::toFloat(JsonInput::member(param, "value"), value))
        {
            // The longest finite float in this format takes 49 characters: two brackets, a sign,
            // 39 digits, the point and 6 decimals. With the closing zero that is 50, within the
            // 64.
            char formatted[64];
            std::snprintf(formatted, sizeof(formatted), "(%f)", static_cast<double>(value));
            text += formatted;
        }
    }
    return text;
}

} // namespace

PresetManager::PresetManager() : ampListStamp(startOfStamps()), pedalListStamp(startOfStamps()) {}

PresetManager::~PresetManager() = default;

AmpModel* PresetManager::amp() const
{
    return applicationModel != nullptr ? applicationModel->project()->amp() : nullptr;
}

// ---- application status

void PresetManager::restoreStatus()
{
    const std::string path = PH::defaultProjectPath(processorIdentifier);
    if (applicationModel == nullptr || path.empty() || !PH::fileExistsAtPath(path))
        return;
    const Json::Value status = parsedFile(path);
    if (!status.isNull())
        applicationModel->deserializeJson(status);
}

bool PresetManager::saveStatus()
{
    const std::string path = PH::defaultProjectPath(processorIdentifier);
    if (applicationModel == nullptr || path.empty())
        return false;
    return PH::writeJsonToFile(applicationModel->serializeToJson(), path);
}

// ---- the custom amplifier

void PresetManager::loadDefaultAmp()
{
    if (AmpModel* model = amp())
    {
        // Declared outside the try block so that the handler can still name the amplifier in its
        // log line.
        const std::string id = VexaAmpHelper::idOfFirstAmp();
        try
        {
            model->loadWithId(id);
        }
        catch (AmpModelExceptionType reason)
        {
            // Start-up goes on with an empty amplifier rather than aborting.
            CVLogWithSrcLocation(__FILE__, __LINE__,
                                 "[ERROR] loadDefaultAmp: amplifier \"%s\" not loaded (%d)", id.c_str(),
                                 static_cast<int>(reason));
        }
    }
    // Runs whether or not the amplifier loaded, because the handler above swallows the load error.
    if (applicationModel != nullptr)
        applicationModel->bottomBar()->loadDefault();
}

AmpModel* PresetManager::loadAmpWithId(const std::string& id)
{
    AmpModel* model = amp();
    return model != nullptr ? model->loadWithId(id) : nullptr;
}

bool PresetManager::saveAmp(const std::string& iconData)
{
    AmpModel* model = amp();
    return model != nullptr && model->save(iconData);
}

std::string PresetManager::saveAsAmp(const std::string& name, const std::string& iconData)
{
    AmpModel* model = amp();
    return model != nullptr ? model->saveAs(name, iconData) : std::string();
}

// ---- folder data

Json::Value PresetManager::getAmpData(const std::string& id)
{
    return folderDocuments(VexaAmpHelper::folderOfVexaAmp(id));
}

Json::Value PresetManager::getDistData(const std::string& id)
{
    return folderDocuments(VexaDistortionHelper::folderOfVexaAmp(id));
}

Json::Value PresetManager::getAmpData()
{
    AmpModel* model = amp();
    // The data and template parts come from the model in memory, so edits that have not been saved
    // are included.
    if (model == nullptr)
        return Json::Value(Json::objectValue);
    Json::Value meta = parsedFile(VexaAmpHelper::metaJsonPathOfVexaAmp(model->getStr("ampId")));
    // The next step writes a member by name, which JsonCpp allows only on an object or null.
    if (!meta.isObject())
        return Json::Value(Json::objectValue);
    // Changes the parsed copy only; the meta file keeps the name it was stored with.
    meta["displayName"] = model->getStr("ampName");
    Json::Value data(Json::objectValue);
    data["data"] = model->serializeToJson();
    data["template"] = model->panel()->serializeToJson();
    data["meta"] = meta;
    return data;
}

// ---- active blocks

std::string PresetManager::getActiveBlocks()
{
    std::string text;
    AmpModel* model = amp();
    SigPathModel* chain = model != nullptr ? model->sigPath() : nullptr;
    // The null test sits in the loop condition, so a missing amplifier or chain gives an empty
    // string.
    for (int i = 0; chain != nullptr && i < chain->blockCount(); ++i)
    {
        BlockModel* block = chain->nthBlock(i);
        if (block == nullptr || !block->isActive())
            continue;
        std::string entry = block->getStr("id");
        if (entry == "vexa.cab")
            entry = withCabinetValue(entry, block->serializeToJson());
        // The comma goes in front of each entry but the first, so skipped blocks leave no gaps: an
        // active "a", an inactive "b" and a cabinet at 0.25 give "a,vexa.cab(0.250000)".
        text += (text.empty() ? "" : ",") + entry;
    }
    return text;
}
