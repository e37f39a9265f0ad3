#pragma once

#include "model/CVCollection.h"
#include "model/CVModel.h"

#include <memory>
#include <string>
#include <vector>

// One control of a custom amplifier's or pedal's front panel, bound to parameter "paramID"
// of the chain block(s) "indexID". Every property is text; numbers in JSON read as their
// decimal text.
class ControlModel : public CVModel
{
public:
    static const std::vector<std::string> propertyNames;

    CVPropertyMap defaults() override;
    ~ControlModel() override;
    std::string description() override;
    Json::Value serializeToJson() const override;

    // A new collection of the controls `factory` makes from elements["items"], in order.
    static std::shared_ptr<CVVariant> controlsFromJson(const Json::Value& elements,
                                                       CVCollection::ItemFactory& factory);
};
