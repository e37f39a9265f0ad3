#pragma once

#include "model/CVModel.h"

// One step of the browse path: "name", "type" and the "ampId" of the custom amplifier the user
// last loaded there (empty when none).
class BrowseItemModel : public CVModel
{
public:
    BrowseItemModel() = default;
    ~BrowseItemModel() override;

    CVPropertyMap defaults() override;
    std::string description() override;
    Json::Value serializeToJson() const override;
};
