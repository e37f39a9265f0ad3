/*
 * Restores and saves the application state, keeping the project amplifier in step with the browse
 * path. A read fills the sub-models first, then takes the first amplifier id on the browse path
 * and passes it to selectAmp, which goes to the amplifier's folder only when the project holds a
 * different one. Both load paths end in loadAmp, where load errors become a log line and false.
 * The sub-models come from defaults, so the accessors need init to have run.
 */
#include "appmodel/AppModel.h"

#include "appmodel/SubModel.h"

#include "appmodel/BottomBarModel.h"
#include "appmodel/BrowsePathModel.h"
#include "appmodel/ProjectModel.h"
#include "custom/AmpModel.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

#include <exception>

AppModel::AppModel()
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "AppModel::AppModel()");
}

AppModel::~AppModel() = default;

CVPropertyMap AppModel::defaults()
{
    return {{"project", __CVValue__<ProjectModel>()},
            {"browsePath", __CVValue__<BrowsePathModel>()},
            {"bottomBar", __CVValue__<BottomBarModel>()},
            {"previewing", __CVValue__(false)}};
}

std::string AppModel::description()
{
    return "Vexa Desktop";
}

// Narrower than what is read: "browsePath" is accepted by read but not written here, and
// "previewing" is in neither list.
Json::Value AppModel::serializeToJson() const
{
    return serializeJsonProperties({"bottomBar", "project"});
}

void AppModel::deserializeJson(const Json::Value& json)
{
    bool loaded = false;
    read(json, loaded);
}

// The id is looked up only after the properties are read, so selectAmp compares the new browse
// path with the amplifier the same JSON put in the project.
void AppModel::read(const Json::Value& json, bool& loaded)
{
    deserializePropertiesFromJson({"project", "bottomBar", "browsePath"}, json);
    const std::string id = ampIdOfBrowsePath();
    if (!id.empty())
        selectAmp(id, loaded);
}

std::string AppModel::ampIdOfBrowsePath() const
{
    BrowsePathModel* path = browsePath();
    for (int i = 0; path != nullptr && i < path->length(); ++i)
        if (CVModel* item = path->item(i))
            if (std::string id = item->getStr("ampId"); !id.empty())
                return id;
    return "";
}

// Sets `loaded` only after a successful folder load and never clears it, so the caller must start
// it at false. With an id the project already has, it returns true, `loaded` stays as it was, and
// the name and icon are still refreshed.
bool AppModel::selectAmp(const std::string& id, bool& loaded)
{
    AmpModel* amp = project()->amp();
    if (amp->getStr("ampId") != id)
    {
        if (!loadAmp(id))
            return false;
        loaded = true;
    }
    amp->set("ampId", __CVValue__(id));
    amp->panel()->set("iconImage", __CVValue__(amp->iconOfAmpWithId(id)));
    return true;
}

bool AppModel::loadAmp(const std::string& id)
{
    try
    {
        project()->amp()->loadWithId(id);
        return true;
    }
    catch (const AmpModelExceptionType& reason)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__,
                             "[ERROR] AppModel: amplifier %s did not load (reason %d); the project amplifier "
                             "is kept",
                             id.c_str(), static_cast<int>(reason));
        return false;
    }
    catch (const std::exception& e)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] AppModel: amplifier %s did not load: %s",
                             id.c_str(), e.what());
        return false;
    }
}

bool AppModel::loadDefault(const std::string& path)
{
    // The bundled default stands in only for a file that is absent; one that exists but cannot be
    // parsed makes the call fail.
    const std::string file =
        ProductHelper::fileExistsAtPath(path)
            ? path
            : ProductHelper::pathConcat(ProductHelper::bundlePath(), "/HTML/Config/defaultAppModel.json");
    std::string text;
    Json::Value json;
    if (!ProductHelper::readFileAsData(file, text) || !JsonInput::parseObject(text, json, file.c_str()))
        return false;
    const Json::Value& items = JsonInput::member(JsonInput::member(json, "browsePath"), "items");
    const std::string id =
        items.isArray() && !items.empty() ? JsonInput::text(JsonInput::member(items[0], "ampId")) : "";
    // Stays false when the project read from this JSON already names the amplifier, because
    // selectAmp then skips the folder; the loadAmp at the end loads it all the same.
    bool loaded = false;
    read(json, loaded);
    // Reading the browse path has just loaded it.
    if (loaded && project()->amp()->getStr("ampId") == id)
        return true;
    return loadAmp(id);
}

ProjectModel* AppModel::project() const
{
    return subModel<ProjectModel>(*this, "project");
}

BrowsePathModel* AppModel::browsePath() const
{
    return subModel<BrowsePathModel>(*this, "browsePath");
}

BottomBarModel* AppModel::bottomBar() const
{
    return subModel<BottomBarModel>(*this, "bottomBar");
}
