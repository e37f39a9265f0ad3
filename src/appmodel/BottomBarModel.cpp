/*
 * Builds the bottom bar's six controls and moves them to and from JSON through one shared list of
 * names. Reading offers the whole list to the base class, while writing first drops the names that
 * have no property yet. The typed accessors look the sub-models up by the keys used in defaults,
 * so a key must be changed in defaults, the name list and its accessor together.
 */
#include "appmodel/BottomBarModel.h"

#include "appmodel/SubModel.h"

#include "appmodel/EngineBlockModel.h"
#include "appmodel/LevelControlModel.h"
#include "appmodel/NoiseGateModel.h"
#include "appmodel/RoomControlModel.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

BottomBarModel::~BottomBarModel() = default;

CVPropertyMap BottomBarModel::defaults()
{
    // The engine owns the hum-reduction block as it owns the other two, so its model must not
    // delete it either.
    return {{"inputLevelLock", __CVValue__(true)},
            {"inputLevel", __CVValue__<LevelControlModel>()},
            {"outputLevel", __CVValue__<LevelControlModel>()},
            {"noisegate", __CVValue__<NoiseGateModel>()},
            {"roomControl", __CVValue__<RoomControlModel>()},
            {"humReduction", __CVValue__<EngineBlockModel>()}};
}

std::string BottomBarModel::description()
{
    return "BottomBarModel";
}

// Built once, on first use, and shared by every bar: the six fixed names followed by
// "quickPreset_1" to "quickPreset_8", 14 in all.
const std::vector<std::string>& BottomBarModel::jsonProperties()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> list = {"inputLevelLock", "inputLevel",  "outputLevel",
                                         "noisegate",      "roomControl", "humReduction"};
        for (int i = 1; i <= 8; ++i)
            list.push_back("quickPreset_" + std::to_string(i));
        return list;
    }();
    return names;
}

// Filters by hasProperty because defaults creates no quick presets. A fresh bar therefore writes 6
// names, and one on which "quickPreset_3" has been set writes 7.
Json::Value BottomBarModel::serializeToJson() const
{
    std::vector<std::string> present;
    for (const std::string& name : jsonProperties())
        if (hasProperty(name))
            present.push_back(name);
    return serializeJsonProperties(present);
}

void BottomBarModel::deserializeJson(const Json::Value& json)
{
    deserializePropertiesFromJson(jsonProperties(), json);
}

void BottomBarModel::loadDefault()
{
    // Looks under the documents folder, whereas AppModel::loadDefault falls back to the copy in
    // the bundle, so the two can read different files.
    const std::string path = ProductHelper::pathConcat(
        ProductHelper::pathConcat(ProductHelper::pathConcat(ProductHelper::docPath(), "Resources"),
                                  "HTML/Config"),
        "defaultAppModel.json");
    std::string text;
    Json::Value json;
    if (!ProductHelper::readFileAsData(path, text) || !JsonInput::parse(text, json, path.c_str()))
        return;
    deserializeJson(JsonInput::member(json, "bottomBar"));
}

LevelControlModel* BottomBarModel::inputLevel() const
{
    return subModel<LevelControlModel>(*this, "inputLevel");
}

LevelControlModel* BottomBarModel::outputLevel() const
{
    return subModel<LevelControlModel>(*this, "outputLevel");
}

NoiseGateModel* BottomBarModel::noisegate() const
{
    return subModel<NoiseGateModel>(*this, "noisegate");
}

RoomControlModel* BottomBarModel::roomControl() const
{
    return subModel<RoomControlModel>(*this, "roomControl");
}

// Looked up as a plain BlockModel although defaults stores an EngineBlockModel; callers need only
// the base type, and ownCore still answers false through it.
BlockModel* BottomBarModel::humReduction() const
{
    return subModel<BlockModel>(*this, "humReduction");
}
