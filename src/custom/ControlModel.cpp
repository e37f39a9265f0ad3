/*
 * Gives a panel control its text properties and builds a collection of controls from JSON.
 * propertyNames drives both the defaults and what is saved, so a name added there needs no further
 * code.
 */
#include "custom/ControlModel.h"

#include "model/CVValue.h"

const std::vector<std::string> ControlModel::propertyNames = {"type", "paramID", "indexID", "res",
                                                              "position"};

CVPropertyMap ControlModel::defaults()
{
    CVPropertyMap values;
    for (const std::string& name : propertyNames)
        values[name] = __CVValue__(std::string());
    return values;
}

ControlModel::~ControlModel() = default;

std::string ControlModel::description()
{
    return "ControlModel";
}

Json::Value ControlModel::serializeToJson() const
{
    return serializeJsonProperties(propertyNames);
}

std::shared_ptr<CVVariant> ControlModel::controlsFromJson(const Json::Value& elements,
                                                          CVCollection::ItemFactory& factory)
{
    std::shared_ptr<CVVariant> value = __CVValue__<CVCollection>();
    // A plain pointer into the model the variant holds, so value has to stay alive while it is
    // used.
    auto* controls = static_cast<CVCollection*>(static_cast<CVModel*>(*value));
    controls->setItemFactory(&factory);
    // The factory must be set before this call, since the items are made during the read.
    controls->deserializeJson(elements);
    controls->setItemFactory(nullptr); // the factory serves this read only
    return value;
}
