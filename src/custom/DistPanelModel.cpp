/*
 * Turns a pedal's panel template into control models and back. Reading builds the controls first,
 * through a factory that joins each control's id array into one string, and sets the panel's
 * properties only if nothing was refused; writing splits those strings into arrays again. The
 * outcome of the latest read stays in readRefused until the next one.
 */
#include "custom/DistPanelModel.h"

#include "custom/ControlModel.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CVModelHelpers.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"

#include <memory>

// This one list drives the defaults, the reading and the writing, so a name added here takes part
// in all three.
const std::vector<std::string> DistPanelModel::lookNames = {
    "templateId", "showsKnobs", "font-family", "Texture", "Box", "panelStyle", "Control"};

CVModel* DistPanelModel::ControlModelFactory::operator()(const Json::Value& element)
{
    // The unique_ptr frees the control when a bad id ends the call early; the other exits release
    // it to the caller.
    auto control = std::make_unique<ControlModel>();
    control->init();
    const Json::Value& ids = JsonInput::member(element, "indexID");
    if (!ids.isArray())
        return control.release();
    std::string joined;
    for (Json::ArrayIndex i = 0; i < ids.size(); ++i)
    {
        if (!ids[i].isString())
        {
            // Nothing resets this flag, so one bad id refuses the whole template whatever the
            // later elements hold. Each read therefore starts with a fresh factory.
            refused = true;
            return nullptr;
        }
        // The comma goes before every id but the first: ["a","b"] becomes "a,b", and an empty
        // array gives an empty string.
        joined += (i > 0 ? "," : "") + ids[i].asString();
    }
    control->set("indexID", __CVValue__(joined));
    return control.release();
}

CVPropertyMap DistPanelModel::defaults()
{
    CVPropertyMap values;
    for (const std::string& name : lookNames)
        values[name] = name == "showsKnobs" ? __CVValue__(0) : __CVValue__(std::string());
    values["elements"] = __CVValue__<CVCollection>();
    return values;
}

DistPanelModel::~DistPanelModel() = default;

std::string DistPanelModel::description()
{
    return "DistPanelModel";
}

void DistPanelModel::deserializeJson(const Json::Value& json)
{
    // Assigned on every call, which also clears a refusal left by an earlier read.
    readRefused = !json.isNull() && !json.isObject();
    if (readRefused)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__,
                             "[ERROR] DistPanelModel: the template is not an object; the panel is kept");
        return;
    }
    ControlModelFactory factory;
    // Held in a local until the refusal check has passed, so returning early leaves the old
    // controls in place.
    std::shared_ptr<CVVariant> controls =
        ControlModel::controlsFromJson(JsonInput::member(json, "elements"), factory);
    readRefused = factory.refused;
    if (readRefused)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__,
                             "[ERROR] DistPanelModel: an indexID array holds a value that is not text; "
                             "the panel is kept");
        return;
    }
    set("elements", controls);
    deserializePropertiesFromJson(lookNames, json);
}

Json::Value DistPanelModel::serializeToJson() const
{
    std::vector<std::string> names = lookNames;
    names.push_back("elements");
    Json::Value json = serializeJsonProperties(names);
    if (!json["elements"].isObject() || !json["elements"]["items"].isArray())
        return json;
    // Items are changed in place through the reference, so "a,b" goes out as ["a","b"].
    for (Json::Value& item : json["elements"]["items"])
    {
        Json::Value ids(Json::arrayValue);
        for (const std::string& id : splitOfString(JsonInput::text(JsonInput::member(item, "indexID")), ','))
            ids.append(id);
        item["indexID"] = ids;
    }
    return json;
}
