/*
 * Fills a panel from its template and writes it back. The list of look names drives the defaults,
 * the reading and the writing alike, so a name added there takes part in all three; "elements" is
 * handled separately because it holds a collection of controls.
 */
#include "custom/PanelModel.h"

#include "custom/ControlModel.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"

#include <memory>

const std::vector<std::string> PanelModel::lookNames = {"templateId",    "panel",   "corner", "cover",
                                                        "case_material", "handler", "brand"};

CVModel* PanelModel::ControlModelFactory::operator()(const Json::Value&)
{
    // The element is not read here. The caller receives an initialised control and owns it.
    auto control = std::make_unique<ControlModel>();
    control->init();
    return control.release();
}

CVPropertyMap PanelModel::defaults()
{
    CVPropertyMap values;
    for (const std::string& name : lookNames)
        values[name] = __CVValue__(std::string());
    values["elements"] = __CVValue__<CVCollection>();
    return values;
}

PanelModel::~PanelModel() = default;

std::string PanelModel::description()
{
    return "PanelModel";
}

void PanelModel::deserializeJson(const Json::Value& json)
{
    // Set anew on each read, so an accepted template clears an earlier refusal. Null passes on and
    // is read as an empty template.
    readRefused = !json.isNull() && !json.isObject();
    if (readRefused)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__,
                             "[ERROR] PanelModel: the template is not an object; the panel is kept");
        return;
    }
    ControlModelFactory factory;
    set("elements", ControlModel::controlsFromJson(JsonInput::member(json, "elements"), factory));
    deserializePropertiesFromJson(lookNames, json);
}

Json::Value PanelModel::serializeToJson() const
{
    std::vector<std::string> names = lookNames;
    names.push_back("elements");
    return serializeJsonProperties(names);
}
