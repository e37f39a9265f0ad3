#pragma once

#include "model/CVCollection.h"

// The browse path: an ordered collection of browse items whose first item with an "ampId"
// names the project amplifier. Empty until its first read, and never empty after it.
class BrowsePathModel : public CVCollection
{
public:
    BrowsePathModel() = default;
    ~BrowsePathModel() override;

    std::string description() override;
    // Replaces every item; with no item read, one default item is added.
    void deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;

    // The item at `index`; null outside the path (logged).
    CVModel* item(int index) const;
};
